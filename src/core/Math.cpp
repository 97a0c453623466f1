// Vectors, planes, colours, matrices and quaternions: the engine's own versions of the projection,
// inverse, product, unproject and rotation routines, in the row-vector, left-handed convention.
#include "core/Math.h"

#include <cmath>

namespace {

// Both vec3Normalize and cPlane::normalize compare this with the length itself, not its square.
// Input at or below it stays as it was, so their callers cannot count on a unit result.
constexpr float kNormalizeEpsilon = 0.0001f;

// Channel in [0, 1] -> 0..255 by truncation of channel * 255; NaN gives 0.
u32 packChannel(float v) {
    // The negated test is also true for NaN, which must not reach the cast below: converting NaN,
    // a negative or a too large float to an unsigned integer is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // Truncation sends 0.5 (127.5) to 127, and 255 is reached only through the test above.
    return static_cast<u32>(v * 255.0f);
}

}  // namespace

// ---- vectors and planes ----------------------------------------------------------------------------------

float vec3Length(const cVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void vec3Normalize(cVec3& v) {
    float len = vec3Length(v);
    // Written as a negation so that a NaN length returns here too. A zero vector stays zero
    // instead of turning into NaN.
    if (!(len > kNormalizeEpsilon)) return;
    float inv = 1.0f / len;
    v.x *= inv;
    v.y *= inv;
    v.z *= inv;
}

cVec3& vec3Normalized(cVec3& out, const cVec3& in) {
    // Copying first lets out and in be the same vector, and a too short input comes back as a
    // plain copy.
    out = in;
    vec3Normalize(out);
    return out;
}

void cPlane::normalize() {
    float len = std::sqrt(a * a + b * b + c * c);
    if (!(len > kNormalizeEpsilon)) return;
    float inv = 1.0f / len;
    a *= inv;
    b *= inv;
    c *= inv;
    // d takes the same factor as the normal, so the plane keeps its points: (0, 0, 2, -6) becomes
    // (0, 0, 1, -3), and both describe z = 3.
    d *= inv;
}

cPlane cPlane::fromPoints(const cVec3& p0, const cVec3& p1, const cVec3& p2) {
    // The order of the points picks the positive side: (0,0,0), (1,0,0), (0,1,0) gives the normal
    // (0, 0, 1), and swapping the last two flips it. Points on one line give a zero normal, which
    // normalize leaves alone.
    cVec3 n = vec3Cross(p1 - p0, p2 - p0);
    cPlane plane(n.x, n.y, n.z, -vec3Dot(n, p0));
    plane.normalize();
    return plane;
}

// Column 3 of m is ignored, which is exact only while that column is (0, 0, 0, 1). Matrices with a
// projection in them need vec3TransformCoord.
cVec3 vec3TransformPoint(const cVec3& p, const cMatrix& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

cVec4 vec3Transform(const cVec3& p, const cMatrix& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
            p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}

cVec3 vec3TransformCoord(const cVec3& p, const cMatrix& m) {
    cVec4 v = vec3Transform(p, m);
    // The point must not map to w = 0. With matrixPerspectiveFovLH, w is the view-space z, so
    // points in the camera's own plane are excluded, and points behind it get a negative w that
    // mirrors x and y.
    float inv = 1.0f / v.w;
    return {v.x * inv, v.y * inv, v.z * inv};
}

// Row 3 is left out, so translation has no effect. The result is not renormalized: a scale in m
// changes its length.
cVec3 vec3TransformNormal(const cVec3& v, const cMatrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

cVec3 vec3Project(const cVec3& p, const cViewport& vp, const cMatrix& projection, const cMatrix& view,
                  const cMatrix& world) {
    cMatrix wvp = world * view * projection;
    cVec3 ndc = vec3TransformCoord(p, wvp);
    // Maps -1..1 to pixels, with y flipped because pixel rows grow downwards. In an 800 x 600
    // viewport at (0, 0), ndc (0.5, 0.5) lands on x = 1.5 * 400 = 600 and y = 0.5 * 300 = 150.
    return {static_cast<float>(vp.x) + (1.0f + ndc.x) * static_cast<float>(vp.width) * 0.5f,
            static_cast<float>(vp.y) + (1.0f - ndc.y) * static_cast<float>(vp.height) * 0.5f,
            vp.minZ + ndc.z * (vp.maxZ - vp.minZ)};
}

cVec3 vec3Unproject(const cVec3& p, const cViewport& vp, const cMatrix& projection, const cMatrix& view,
                    const cMatrix& world) {
    cMatrix inverse;
    // A product without an inverse yields the origin, which the caller cannot tell from a genuine
    // result there.
    if (!matrixInverse(inverse, world * view * projection)) return {0.0f, 0.0f, 0.0f};
    // Undoes the mapping of vec3Project step by step: x = 600 in a width of 800 gives 1200 / 800 -
    // 1 = 0.5. Width, height and the depth range must not be zero.
    cVec3 ndc((p.x - static_cast<float>(vp.x)) * 2.0f / static_cast<float>(vp.width) - 1.0f,
              1.0f - (p.y - static_cast<float>(vp.y)) * 2.0f / static_cast<float>(vp.height),
              (p.z - vp.minZ) / (vp.maxZ - vp.minZ));
    return vec3TransformCoord(ndc, inverse);
}

// ---- colours ---------------------------------------------------------------------------------------------

u32 cColor::toArgb() const {
    return packChannel(a) << 24 | packChannel(r) << 16 | packChannel(g) << 8 | packChannel(b);
}

void argbToFloats(u32 argb, float& a, float& r, float& g, float& b) {
    a = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(argb & 0xFF) / 255.0f;
}

// ---- matrices --------------------------------------------------------------------------------------------

cMatrix& cMatrix::makeTranslation(const cVec3& t) {
    *this = identity;
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    return *this;
}

cMatrix& cMatrix::makeTranslationScale(const cVec3& t, const cVec3& s) {
    // This call also resets the other elements, so it has to come before the diagonal is written.
    // Points are scaled first and then moved: with s.x = 2 and t.x = 5, x = 1 goes to 7.
    makeTranslation(t);
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
    return *this;
}

cMatrix& cMatrix::makeFromAxes(const cVec3& x, const cVec3& y, const cVec3& z, const cVec3& t) {
    *this = {{{x.x, x.y, x.z, 0.0f}, {y.x, y.y, y.z, 0.0f}, {z.x, z.y, z.z, 0.0f}, {t.x, t.y, t.z, 1.0f}}};
    return *this;
}

// The result takes local points into the world. A view matrix for the same pose would be its
// inverse.
cMatrix& cMatrix::makeLookAt(const cVec3& from, const cVec3& to) {
    cVec3 forward = to - from;
    vec3Normalize(forward);
    // The length of right is the horizontal share of forward, and up inherits it. For forward (0,
    // 0.6, 0.8), right is (0.8, 0, 0) and up is (0, 0.64, -0.48), both of length 0.8.
    cVec3 right(forward.z, 0.0f, -forward.x);  // (0, 1, 0) x forward
    cVec3 up = vec3Cross(forward, right);
    return makeFromAxes(right, up, forward, from);
}

void matrixMultiply(cMatrix& out, const cMatrix& a, const cMatrix& b) {
    // The product is built in a local because out may be a or b; operator*= passes *this as both
    // out and a.
    cMatrix r;
    for (int i = 0; i < 4; ++i) {
        const float a0 = a.m[i][0], a1 = a.m[i][1], a2 = a.m[i][2], a3 = a.m[i][3];
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a0 * b.m[0][j] + a1 * b.m[1][j] + a2 * b.m[2][j] + a3 * b.m[3][j];
    }
    out = r;
}

cMatrix cMatrix::operator*(const cMatrix& o) const {
    cMatrix r;
    matrixMultiply(r, *this, o);
    return r;
}

cMatrix& cMatrix::operator*=(const cMatrix& o) {
    matrixMultiply(*this, *this, o);
    return *this;
}

// Exact comparison without a tolerance: 0 equals -0, and a matrix holding a NaN is not even equal
// to itself.
bool cMatrix::operator==(const cMatrix& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

cMatrix matrixTranspose(const cMatrix& m) {
    cMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
    return r;
}

namespace {

// The 2x2 minors of rows 0-1 (s) and rows 2-3 (c) that both the determinant and the inverse use.
struct Minors {
    // The indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, in s and c alike.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;

    explicit Minors(const cMatrix& x) {
        const float(*m)[4] = x.m;
        s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
        s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
        s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
        s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
        s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
        s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
        c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
        c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
        c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
        c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
        c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
        c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    }
    // Expands along rows 0 and 1: each s is paired with the c of the two other columns, so the
    // indices of a pair add up to 5.
    float determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float matrixDeterminant(const cMatrix& m) { return Minors(m).determinant(); }

bool matrixInverse(cMatrix& out, const cMatrix& x, float* determinant) {
    const Minors k(x);
    const float det = k.determinant();
    if (determinant) *determinant = det;
    // Only an exact zero counts as singular. A nearly singular matrix passes and gives very large
    // elements.
    if (det == 0.0f || !std::isfinite(det)) return false;
    const float inv = 1.0f / det;
    const float(*m)[4] = x.m;
    cMatrix r;
    // Each element is a signed 3x3 cofactor, taken from the transposed position, over the
    // determinant. Columns 0 and 1 use the c minors, columns 2 and 3 the s minors. For the
    // diagonal (2, 4, 5, 1), det is 40 and this element is 4 * 5 / 40 = 0.5.
    r.m[0][0] = (m[1][1] * k.c5 - m[1][2] * k.c4 + m[1][3] * k.c3) * inv;
    r.m[0][1] = (-m[0][1] * k.c5 + m[0][2] * k.c4 - m[0][3] * k.c3) * inv;
    r.m[0][2] = (m[3][1] * k.s5 - m[3][2] * k.s4 + m[3][3] * k.s3) * inv;
    r.m[0][3] = (-m[2][1] * k.s5 + m[2][2] * k.s4 - m[2][3] * k.s3) * inv;
    r.m[1][0] = (-m[1][0] * k.c5 + m[1][2] * k.c2 - m[1][3] * k.c1) * inv;
    r.m[1][1] = (m[0][0] * k.c5 - m[0][2] * k.c2 + m[0][3] * k.c1) * inv;
    r.m[1][2] = (-m[3][0] * k.s5 + m[3][2] * k.s2 - m[3][3] * k.s1) * inv;
    r.m[1][3] = (m[2][0] * k.s5 - m[2][2] * k.s2 + m[2][3] * k.s1) * inv;
    r.m[2][0] = (m[1][0] * k.c4 - m[1][1] * k.c2 + m[1][3] * k.c0) * inv;
    r.m[2][1] = (-m[0][0] * k.c4 + m[0][1] * k.c2 - m[0][3] * k.c0) * inv;
    r.m[2][2] = (m[3][0] * k.s4 - m[3][1] * k.s2 + m[3][3] * k.s0) * inv;
    r.m[2][3] = (-m[2][0] * k.s4 + m[2][1] * k.s2 - m[2][3] * k.s0) * inv;
    r.m[3][0] = (-m[1][0] * k.c3 + m[1][1] * k.c1 - m[1][2] * k.c0) * inv;
    r.m[3][1] = (m[0][0] * k.c3 - m[0][1] * k.c1 + m[0][2] * k.c0) * inv;
    r.m[3][2] = (-m[3][0] * k.s3 + m[3][1] * k.s1 - m[3][2] * k.s0) * inv;
    r.m[3][3] = (m[2][0] * k.s3 - m[2][1] * k.s1 + m[2][2] * k.s0) * inv;
    // Stored only now because m still points into x, which may be the same matrix as out.
    out = r;
    return true;
}

cMatrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    // With zNear = 1 and zFar = 5, q is 1.25. The 1 in row 2 copies view z into w, so z = 1 gives
    // 0 and z = 5 gives (5 - 1) * 1.25 / 5 = 1. The two distances must differ.
    const float q = zFar / (zFar - zNear);
    return {{{xScale, 0.0f, 0.0f, 0.0f},
             {0.0f, yScale, 0.0f, 0.0f},
             {0.0f, 0.0f, q, 1.0f},
             {0.0f, 0.0f, -zNear * q, 0.0f}}};
}

cMatrix matrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Opposite bounds must differ but may be reversed: bottom = 600 and top = 0 send y = 0 to 1
    // and y = 600 to -1, which suits coordinates that grow downwards.
    return {{{2.0f / (right - left), 0.0f, 0.0f, 0.0f},
             {0.0f, 2.0f / (top - bottom), 0.0f, 0.0f},
             {0.0f, 0.0f, 1.0f / (zFar - zNear), 0.0f},
             {(left + right) / (left - right), (top + bottom) / (bottom - top), zNear / (zNear - zFar), 1.0f}}};
}

cMatrix matrixScaling(float sx, float sy, float sz) {
    cMatrix r = cMatrix::identity;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

cMatrix matrixTranslation(float tx, float ty, float tz) {
    // Left uninitialized here, since makeTranslation starts by assigning the identity.
    cMatrix r;
    return r.makeTranslation({tx, ty, tz});
}

// A positive angle turns +y towards +z; matrixRotationY turns +z towards +x, and matrixRotationZ
// turns +x towards +y.
cMatrix matrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, c, s, 0.0f}, {0.0f, -s, c, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
}

cMatrix matrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
}

cMatrix matrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, s, 0.0f, 0.0f}, {-s, c, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
}

cMatrix matrixRotationAxis(const cVec3& axis, float angle) {
    // An axis too short for vec3Normalize is used as it is, and the result is then no rotation.
    // For the axis (1, 0, 0) the formula reduces to matrixRotationX.
    cVec3 v = axis;
    vec3Normalize(v);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    return {{{t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0.0f},
             {t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0.0f},
             {t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0.0f},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
}

// Needs a unit quaternion to give a pure rotation. With z = w = 0.7071, zz and wz are 0.5 and row
// 0 becomes (0, 1, 0), a quarter turn as from matrixRotationZ.
cMatrix matrixRotationQuaternion(const cQuat& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f},
             {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f},
             {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
}

// Equals multiplying by a scaling matrix on the left, so the scale acts before m's own transform
// and the translation in row 3 stays.
void matrixScaleAxes(cMatrix& m, const cVec3& s) {
    const float f[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m.m[i][j] *= f[i];
}

// ---- quaternions -----------------------------------------------------------------------------------------

cQuat quaternionNormalize(const cQuat& q) {
    const float len = std::sqrt(quatDot(q, q));
    if (!(len > 0.0f)) return q;
    const float inv = 1.0f / len;
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

cQuat quaternionRotationMatrix(const cMatrix& x) {
    const float(*m)[4] = x.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    cQuat q;
    // For a rotation the trace is 4w² - 1, so a positive one means |w| > 0.5. Otherwise the
    // largest diagonal element picks the largest of x, y and z. Either way s is about 2 or more,
    // which keeps the divisions stable. A half turn about x has the diagonal (1, -1, -1), so s =
    // 4, x = 1 and w = 0.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        q = {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s};
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;  // 4x
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] - m[2][1]) / s};
    } else if (m[1][1] >= m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;  // 4y
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;  // 4z
        q = {(m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
    }
    return quaternionNormalize(q);
}

cQuat quaternionSlerp(const cQuat& a, const cQuat& b, float t) {
    float cosTheta = quatDot(a, b);
    float sign = 1.0f;
    // q and -q are the same rotation, so negating one input changes only the path taken.
    if (cosTheta < 0.0f) {  // take the shorter arc
        cosTheta = -cosTheta;
        sign = -1.0f;
    }
    float wa = 1.0f - t, wb = t;
    // The limit is an angle of about 2.6 degrees. It also keeps a cosine that rounding pushed
    // above 1 away from acos, which would return NaN.
    if (cosTheta < 0.999f) {  // far enough apart for a stable sine; otherwise linear weights
        const float theta = std::acos(cosTheta);
        const float invSin = 1.0f / std::sin(theta);
        wa = std::sin((1.0f - t) * theta) * invSin;
        wb = std::sin(t * theta) * invSin;
    }
    // Applied after both ways of choosing the weights, so the linear case takes the shorter arc as
    // well.
    wb *= sign;
    // Not renormalized: the linear weights leave unit inputs very slightly short of unit length
    // between the ends.
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}
