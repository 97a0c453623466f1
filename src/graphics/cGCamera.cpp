// cGCamera: view, projection and frustum of a graphics camera.
#include "graphics/cGCamera.h"

cGCamera::cGCamera() : m_world(cMatrix::identity), m_view(cMatrix::identity), m_projection(cMatrix::identity) {
    updateFrustum();
}

void cGCamera::setTransform(const cMatrix& world) {
    m_world = world;
    if (!matrixInverse(m_view, world)) m_view = cMatrix::identity;
    updateFrustum();
}

void cGCamera::setPerspective(float fov, float aspect, float zNear, float zFar) {
    m_projection = matrixPerspectiveFovLH(fov, aspect, zNear, zFar);
    updateFrustum();
}

void cGCamera::setOrthoOffCenter(float left, float bottom, float width, float height, float zNear, float zFar) {
    m_projection = matrixOrthoOffCenterLH(left, left + width, bottom, bottom + height, zNear, zFar);
    updateFrustum();
}

void cGCamera::updateFrustum() {
    m_frustum.extract(m_view * m_projection);
}
