// Axis-aligned and oriented boxes: expansion, corners, transforms, clamping, the slab ray test and the
// separating-axis tests of segments and of two oriented boxes.
#include "core/Math.h"

#include <cmath>

namespace {

// Box geometry built on per-axis minima and maxima. cBox grows by expand and is tested one axis at
// a time; its transform rebuilds an axis-aligned box from the eight moved corners. cOrientedBox
// instead keeps its box in local space together with a matrix, and marks itself dirty on each
// change made through its methods. Its update() turns both into a centre and half axes, which
// intersects() needs fresh for both boxes before it projects them on candidate separating axes.
inline float minOf(float a, float b) { return b < a ? b : a; }
inline float maxOf(float a, float b) { return b > a ? b : a; }

// Entry and exit of one slab along one axis. The sign bit chooses the order, so that a direction of -0
// behaves like +0 (both are parallel to the slab).
inline void slab(float lo, float hi, float o, float v, float& t0, float& t1) {
    // With lo 1, hi 3, o 5 and v -2, the far face is met first: t0 = (3 - 5) / -2 = 1 and t1 = (1
    // - 5) / -2 = 2.
    if (!std::signbit(v)) {
        t0 = (lo - o) / v;
        t1 = (hi - o) / v;
    } else {
        t0 = (hi - o) / v;
        t1 = (lo - o) / v;
    }
}

}  // namespace

// ---- cBox ------------------------------------------------------------------------------------------------

cBox::cBox(const cVec3& p0, const cVec3& p1)
    : min(minOf(p0.x, p1.x), minOf(p0.y, p1.y), minOf(p0.z, p1.z)),
      max(maxOf(p0.x, p1.x), maxOf(p0.y, p1.y), maxOf(p0.z, p1.z)) {}

void cBox::reset() { *this = cBox(); }

// Minimum and maximum are tested independently, without else, because the first point put into an
// inverted box must set both. A NaN coordinate fails both tests and changes nothing.
void cBox::expand(const cVec3& p) {
    if (p.x < min.x) min.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.x > max.x) max.x = p.x;
    if (p.y > max.y) max.y = p.y;
    if (p.z > max.z) max.z = p.z;
}

void cBox::expand(const cBox& o) {
    if (o.min.x < min.x) min.x = o.min.x;
    if (o.min.y < min.y) min.y = o.min.y;
    if (o.min.z < min.z) min.z = o.min.z;
    if (o.max.x > max.x) max.x = o.max.x;
    if (o.max.y > max.y) max.y = o.max.y;
    if (o.max.z > max.z) max.z = o.max.z;
}

// The index is not a bit mask of the axes: 3 is (min, max, min) and 4 is (max, max, min). Indices
// 0 to 7 give each corner once, which transform relies on; larger ones give the maximum corner.
cVec3 cBox::corner(u32 index) const {
    switch (index) {
        case 0: return {min.x, min.y, min.z};
        case 1: return {min.x, min.y, max.z};
        case 2: return {max.x, min.y, min.z};
        case 3: return {min.x, max.y, min.z};
        case 4: return {max.x, max.y, min.z};
        case 5: return {max.x, min.y, max.z};
        case 6: return {min.x, max.y, max.z};
        default: return {max.x, max.y, max.z};
    }
}

void cBox::transform(const cMatrix& m) {
    // Starts from a default box, so that only the moved corners should count. A rotated box gets
    // larger, and turning it back does not shrink it again.
    cBox out;
    for (u32 i = 0; i < 8; ++i) out.expand(vec3TransformPoint(corner(i), m));
    *this = out;
}

// Changes offset so that inner, once moved by it, lies within this box in x and y; z is ignored.
// If inner is the wider one, the later maximum test wins: 0..14 in 0..10 ends with offset -4.
void cBox::clampOffset(const cBox& inner, cVec2& offset) const {
    if (inner.min.x + offset.x < min.x) offset.x = min.x - inner.min.x;
    if (inner.max.x + offset.x > max.x) offset.x = max.x - inner.max.x;
    if (inner.min.y + offset.y < min.y) offset.y = min.y - inner.min.y;
    if (inner.max.y + offset.y > max.y) offset.y = max.y - inner.max.y;
}

void cBox::clampPoint(cVec2& p) const {
    if (p.x < min.x) p.x = min.x;
    if (p.x > max.x) p.x = max.x;
    if (p.y < min.y) p.y = min.y;
    if (p.y > max.y) p.y = max.y;
}

bool cBox::intersectRay(const cRay& ray, float& t) const {
    const cVec3& o = ray.origin;
    const cVec3& v = ray.direction;
    float t0, t1, s0, s1;
    // The running interval t0..t1 is where the line is inside all slabs so far. Times are in
    // multiples of the direction's length, which need not be 1.
    slab(min.x, max.x, o.x, v.x, t0, t1);

    slab(min.y, max.y, o.y, v.y, s0, s1);
    if (s1 < t0 || t1 < s0) return false;
    if (s0 > t0) t0 = s0;
    if (s1 < t1) t1 = s1;

    slab(min.z, max.z, o.z, v.z, s0, s1);
    if (s1 < t0 || t1 < s0) return false;
    if (s0 > t0) t0 = s0;
    if (s1 < t1) t1 = s1;

    // An origin inside the box has a negative entry time, so the exit is reported instead: an
    // interval of -2..3 gives 3.
    t = t0 >= 0.0f ? t0 : t1;
    return true;
}

bool cBox::intersectsSegment(const cRay& segment) const {
    const cVec3 mid = segment.origin + segment.direction * 0.5f;
    cVec3 u = segment.direction;
    vec3Normalize(u);
    // Half the segment's length: the segment runs from mid - u * h to mid + u * h.
    const float h = vec3Length(segment.direction) * 0.5f;

    const cVec3 e = (max - min) * 0.5f;
    const cVec3 T = (min + max) * 0.5f - mid;
    const float ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);

    // The box's three face axes: the centre distance is compared with the box's half size plus the
    // segment's half length projected on that axis.
    if (std::fabs(T.x) > e.x + h * ax) return false;
    if (std::fabs(T.y) > e.y + h * ay) return false;
    if (std::fabs(T.z) > e.z + h * az) return false;

    // The cross products of the segment with the box axes. The segment projects to a single point
    // on these, so h does not appear. For a segment along x the first test is 0 > 0, which never
    // separates.
    if (std::fabs(u.y * T.z - u.z * T.y) > e.y * az + e.z * ay) return false;
    if (std::fabs(u.z * T.x - u.x * T.z) > e.x * az + e.z * ax) return false;
    if (std::fabs(u.x * T.y - u.y * T.x) > e.x * ay + e.y * ax) return false;
    return true;
}

// ---- cOrientedBox ----------------------------------------------------------------------------------------

cOrientedBox::cOrientedBox() : transform(cMatrix::identity), dirty(true) {}

cOrientedBox::cOrientedBox(const cVec3& p) : transform(cMatrix::identity), localBox(p), dirty(true) {}

cOrientedBox::cOrientedBox(const cVec3& p0, const cVec3& p1)
    : transform(cMatrix::identity), localBox(p0, p1), dirty(true) {}

void cOrientedBox::setTransform(const cMatrix& m) {
    transform = m;
    dirty = true;
}

void cOrientedBox::reset() {
    localBox.reset();
    dirty = true;
}

// The point is in the box's local space, before the matrix is applied.
void cOrientedBox::expand(const cVec3& p) {
    localBox.expand(p);
    dirty = true;
}

// Const, yet it refreshes the cached centre and axes; code that reads those fields directly must
// call it first.
void cOrientedBox::update() const {
    if (!dirty) return;
    dirty = false;
    const cVec3 e = (localBox.max - localBox.min) * 0.5f;
    const cVec3 c = (localBox.max + localBox.min) * 0.5f;
    centre = vec3TransformPoint(c, transform);
    const float ext[3] = {e.x, e.y, e.z};
    for (int k = 0; k < 3; ++k) {
        // The first three matrix rows are the images of the local axes. Their scale stays in
        // halfAxes, while axes holds the directions only.
        const float* row = transform.m[k];
        halfAxes[k] = cVec3(row[0], row[1], row[2]) * ext[k];
        vec3Normalized(axes[k], halfAxes[k]);
    }
}

namespace {

// True when the projections of the two boxes on axis L are disjoint (touching does not separate).
inline bool separates(const cOrientedBox& a, const cOrientedBox& b, const cVec3& L) {
    // L need not have unit length, as both sides scale with it. Parallel edges give a zero L,
    // where every projection is 0 and nothing is separated.
    const float ca = vec3Dot(a.centre, L);
    const float ra = std::fabs(vec3Dot(a.halfAxes[0], L)) + std::fabs(vec3Dot(a.halfAxes[1], L)) +
                     std::fabs(vec3Dot(a.halfAxes[2], L));
    const float cb = vec3Dot(b.centre, L);
    const float rb = std::fabs(vec3Dot(b.halfAxes[0], L)) + std::fabs(vec3Dot(b.halfAxes[1], L)) +
                     std::fabs(vec3Dot(b.halfAxes[2], L));
    return cb + rb < ca - ra || cb - rb > ca + ra;
}

}  // namespace

bool cOrientedBox::intersects(const cOrientedBox& other) const {
    update();
    other.update();
    // Fifteen axes decide for two boxes: three face normals of each and the nine cross products of
    // their edges.
    for (int i = 0; i < 3; ++i)
        if (separates(*this, other, axes[i])) return false;
    for (int j = 0; j < 3; ++j)
        if (separates(*this, other, other.axes[j])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separates(*this, other, vec3Cross(axes[i], other.axes[j]))) return false;
    return true;
}
