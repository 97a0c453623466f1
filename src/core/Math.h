// The engine's geometric value types: vectors, planes, colours, 4x4 matrices, rays, boxes, oriented boxes
// and view frusta, with the matrix and quaternion routines that cameras, picking and animation use.
#pragma once

#include "core/Types.h"

// All types here are plain values: no virtual operations, copies are bitwise, single-precision arithmetic.
// Matrices use row vectors: a point p is transformed as (p.x, p.y, p.z, 1) * M, translation is in row 3,
// and in a product A * B the transform A applies first.

struct cVec2 {
    float x, y;

    cVec2() = default;
    constexpr cVec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr cVec2 operator+(const cVec2& o) const { return {x + o.x, y + o.y}; }
    constexpr cVec2 operator-(const cVec2& o) const { return {x - o.x, y - o.y}; }
    constexpr cVec2 operator*(float s) const { return {x * s, y * s}; }
    cVec2& operator+=(const cVec2& o) { x += o.x; y += o.y; return *this; }
    cVec2& operator-=(const cVec2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const cVec2& o) const { return x == o.x && y == o.y; }
};

struct cVec3 {
    float x, y, z;

    cVec3() = default;
    constexpr cVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr cVec3 operator+(const cVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr cVec3 operator-(const cVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr cVec3 operator-() const { return {-x, -y, -z}; }
    constexpr cVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    cVec3& operator+=(const cVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    cVec3& operator-=(const cVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    cVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const cVec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Homogeneous 4-component vector (results of full transforms).
struct cVec4 {
    float x, y, z, w;

    cVec4() = default;
    constexpr cVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const cVec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// Rotation quaternion (x, y, z, w), w the scalar part.
struct cQuat {
    float x, y, z, w;

    cQuat() = default;
    constexpr cQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const cQuat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// The plane a*x + b*y + c*z + d = 0; (a, b, c) is the normal, of unit length once normalized.
struct cPlane {
    float a, b, c, d;

    cPlane() = default;
    constexpr cPlane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}

    // Scales all four by 1 / |(a, b, c)|; unchanged when that length is at most 0.0001 (or NaN).
    void normalize();
    // Signed distance a*x + b*y + c*z + d of a point.
    float dotCoord(const cVec3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    // The normalized plane through three points, normal (p1 - p0) x (p2 - p0).
    static cPlane fromPoints(const cVec3& p0, const cVec3& p1, const cVec3& p2);
};

// A colour of four floats, channels nominally 0 to 1.
struct cColor {
    float r, g, b, a;

    cColor() = default;
    constexpr cColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const cColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    // Packs to alpha << 24 | red << 16 | green << 8 | blue; each channel is clamped to [0, 1]
    // (NaN counts as 0), multiplied by 255 and truncated.
    u32 toArgb() const;
};

// Unpacks a 32-bit ARGB value into four floats, each byte divided by 255.
void argbToFloats(u32 argb, float& a, float& r, float& g, float& b);

// 4x4 matrix, row-major (element 4 * row + column), row-vector convention.
struct cMatrix {
    float m[4][4];

    static const cMatrix identity;

    float* data() { return &m[0][0]; }
    const float* data() const { return &m[0][0]; }
    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    // Each "make" sets the whole matrix and returns it.
    // The identity with row 3 = (t, 1).
    cMatrix& makeTranslation(const cVec3& t);
    // The identity with the diagonal (s.x, s.y, s.z) and row 3 = (t, 1).
    cMatrix& makeTranslationScale(const cVec3& t, const cVec3& s);
    // Rows 0, 1, 2 = (x, 0), (y, 0), (z, 0); row 3 = (t, 1).
    cMatrix& makeFromAxes(const cVec3& x, const cVec3& y, const cVec3& z, const cVec3& t);
    // A placement at `from` facing `to`: row 2 the unit direction, row 0 = (0, 1, 0) x row 2 (not
    // normalized), row 1 = row 2 x row 0, row 3 = (from, 1). Rows 0 and 1 are zero for a vertical direction.
    cMatrix& makeLookAt(const cVec3& from, const cVec3& to);

    cVec3 row3() const { return {m[3][0], m[3][1], m[3][2]}; }

    cMatrix operator*(const cMatrix& o) const;
    cMatrix& operator*=(const cMatrix& o);
    bool operator==(const cMatrix& o) const;
};

inline const cMatrix cMatrix::identity = {{{1.0f, 0.0f, 0.0f, 0.0f},
                                           {0.0f, 1.0f, 0.0f, 0.0f},
                                           {0.0f, 0.0f, 1.0f, 0.0f},
                                           {0.0f, 0.0f, 0.0f, 1.0f}}};

// A ray, or the segment from origin to origin + direction; the direction need not be of unit length.
struct cRay {
    cVec3 origin;
    cVec3 direction;
};

// Axis-aligned box; the empty box has min = +FLT_MAX and max = -FLT_MAX so that any expansion replaces both.
struct cBox {
    cVec3 min;
    cVec3 max;

    static constexpr float kLargest = 3.4028235e38f;

    cBox() : min(kLargest, kLargest, kLargest), max(-kLargest, -kLargest, -kLargest) {}
    explicit cBox(const cVec3& p) : min(p), max(p) {}
    cBox(const cVec3& p0, const cVec3& p1);

    void reset();
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void expand(const cVec3& p);
    void expand(const cBox& other);
    cVec3 centre() const { return (min + max) * 0.5f; }
    // Corner 0..7: (min), (min.xy, max.z), (max.x, min.yz), (min.x, max.y, min.z), (max.xy, min.z),
    // (max.x, min.y, max.z), (min.x, max.yz), (max); an index above 7 gives corner 7.
    cVec3 corner(u32 index) const;
    // Replaces the box by the bounds of its eight corners transformed by m (no division by w).
    void transform(const cMatrix& m);
    // Moves offset (x then y) so that inner shifted by it lies inside this box; the max side wins.
    void clampOffset(const cBox& inner, cVec2& offset) const;
    // Limits the point to the box in x then y.
    void clampPoint(cVec2& p) const;
    // Slab test; t is in multiples of the direction: the entry, or the exit when the origin is inside.
    // A box wholly behind the origin also returns true, with a negative t.
    bool intersectRay(const cRay& ray, float& t) const;
    // Separating-axis test of the segment from origin to origin + direction against the box.
    bool intersectsSegment(const cRay& segment) const;

    bool operator==(const cBox& o) const { return min == o.min && max == o.max; }
};

// A box given in a local frame and placed in the world by its transform, with a cached centre and axes.
struct cOrientedBox {
    cMatrix transform;
    cBox localBox;
    mutable cVec3 centre;        // world centre (cache)
    mutable cVec3 axes[3];       // unit world axes (cache)
    mutable cVec3 halfAxes[3];   // world half axes (cache)
    mutable bool dirty;

    cOrientedBox();
    explicit cOrientedBox(const cVec3& p);
    cOrientedBox(const cVec3& p0, const cVec3& p1);

    void setTransform(const cMatrix& m);
    void reset();
    void expand(const cVec3& p);
    // Recomputes the cache when dirty.
    void update() const;
    // Separating-axis test over fifteen axes; touching boxes intersect.
    bool intersects(const cOrientedBox& other) const;
};

// Six inward planes of a view volume.
struct cFrustum {
    enum : u32 { Left = 0, Right, Top, Bottom, Far, Near, PlaneCount };

    cPlane planes[PlaneCount];

    cFrustum() = default;
    explicit cFrustum(const cMatrix& viewProjection) { extract(viewProjection); }

    // Planes from a view x projection matrix (depth range 0 to 1), each normalized.
    void extract(const cMatrix& viewProjection);
    // False when the box lies wholly behind one plane (conservative near the edges).
    bool intersects(const cBox& box) const;
};

// Viewport in pixels with its depth range.
struct cViewport {
    u32 x, y, width, height;
    float minZ, maxZ;
};

// ---- vector helpers --------------------------------------------------------------------------------------

inline float vec3Dot(const cVec3& a, const cVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline cVec3 vec3Cross(const cVec3& a, const cVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float vec3Length(const cVec3& v);
// Scales v to unit length; leaves it unchanged when its length is at most 0.0001 (or NaN).
void vec3Normalize(cVec3& v);
// out = in, then vec3Normalize(out).
cVec3& vec3Normalized(cVec3& out, const cVec3& in);

// (p, 1) * m, keeping x, y, z (no division by w).
cVec3 vec3TransformPoint(const cVec3& p, const cMatrix& m);
// (p, 1) * m, divided by the resulting w.
cVec3 vec3TransformCoord(const cVec3& p, const cMatrix& m);
// (v, 0) * m: directions and normals (rotation and scale only).
cVec3 vec3TransformNormal(const cVec3& v, const cMatrix& m);
// (p, 1) * m with all four components.
cVec4 vec3Transform(const cVec3& p, const cMatrix& m);
// Object space to viewport pixels (depth mapped into the viewport's depth range).
cVec3 vec3Project(const cVec3& p, const cViewport& viewport, const cMatrix& projection, const cMatrix& view,
                  const cMatrix& world);
// Viewport pixels (x, y, depth) back to object space through the inverse of world * view * projection.
cVec3 vec3Unproject(const cVec3& p, const cViewport& viewport, const cMatrix& projection, const cMatrix& view,
                    const cMatrix& world);

// ---- matrix routines -------------------------------------------------------------------------------------

// out = a * b (a applies first); out may alias a or b.
void matrixMultiply(cMatrix& out, const cMatrix& a, const cMatrix& b);
cMatrix matrixTranspose(const cMatrix& m);
float matrixDeterminant(const cMatrix& m);
// The general inverse; returns false and leaves out unchanged when m is singular (determinant 0 or not
// finite). determinant, when given, receives m's determinant either way. out may alias m.
bool matrixInverse(cMatrix& out, const cMatrix& m, float* determinant = nullptr);
// Left-handed perspective projection: fovY in radians, aspect = width / height, depth 0 at zNear, 1 at zFar.
cMatrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Left-handed orthographic projection of [left, right] x [bottom, top] x [zNear, zFar] onto
// [-1, 1] x [-1, 1] x [0, 1].
cMatrix matrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
cMatrix matrixScaling(float sx, float sy, float sz);
cMatrix matrixTranslation(float tx, float ty, float tz);
// Rotations by angle (radians), clockwise when looking along the axis toward the origin (left-handed).
cMatrix matrixRotationX(float angle);
cMatrix matrixRotationY(float angle);
cMatrix matrixRotationZ(float angle);
// Rotation about an arbitrary axis (normalized here).
cMatrix matrixRotationAxis(const cVec3& axis, float angle);
// Rotation matrix of a quaternion (taken as given, not normalized).
cMatrix matrixRotationQuaternion(const cQuat& q);
// Multiplies rows 0, 1 and 2 by s.x, s.y and s.z.
void matrixScaleAxes(cMatrix& m, const cVec3& s);

// ---- quaternions -----------------------------------------------------------------------------------------

inline float quatDot(const cQuat& a, const cQuat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Unit quaternion q (unchanged when its length is zero).
cQuat quaternionNormalize(const cQuat& q);
// The unit quaternion of the rotation part of m (rows assumed orthonormal).
cQuat quaternionRotationMatrix(const cMatrix& m);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; linear weights when the two
// are nearly parallel. The inputs are not normalized.
cQuat quaternionSlerp(const cQuat& a, const cQuat& b, float t);
