// View frusta: the six inward planes of a view x projection matrix and the conservative box test.
#include "core/Math.h"

void cFrustum::extract(const cMatrix& vp) {
    const float(*m)[4] = vp.m;
    // Column j of the matrix is (m[0][j], m[1][j], m[2][j], m[3][j]).
    planes[Left] = cPlane(m[0][3] + m[0][0], m[1][3] + m[1][0], m[2][3] + m[2][0], m[3][3] + m[3][0]);
    planes[Right] = cPlane(m[0][3] - m[0][0], m[1][3] - m[1][0], m[2][3] - m[2][0], m[3][3] - m[3][0]);
    planes[Top] = cPlane(m[0][3] - m[0][1], m[1][3] - m[1][1], m[2][3] - m[2][1], m[3][3] - m[3][1]);
    planes[Bottom] = cPlane(m[0][3] + m[0][1], m[1][3] + m[1][1], m[2][3] + m[2][1], m[3][3] + m[3][1]);
    planes[Far] = cPlane(m[0][3] - m[0][2], m[1][3] - m[1][2], m[2][3] - m[2][2], m[3][3] - m[3][2]);
    planes[Near] = cPlane(m[0][2], m[1][2], m[2][2], m[3][2]);  // depth starts at 0
    for (cPlane& p : planes) p.normalize();
}

bool cFrustum::intersects(const cBox& box) const {
    for (const cPlane& p : planes) {
        // The box vertex furthest along the plane's normal.
        const cVec3 v(p.a >= 0.0f ? box.max.x : box.min.x, p.b >= 0.0f ? box.max.y : box.min.y,
                      p.c >= 0.0f ? box.max.z : box.min.z);
        if (p.dotCoord(v) < 0.0f) return false;
    }
    return true;
}
