// Math library: vectors, planes, colour packing, matrix routines, quaternions, box tests and frusta.
#include "core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
const float kHalfSqrt2 = std::sqrt(0.5f);

void expectVec(const cVec3& expected, const cVec3& actual, float tol = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

void expectMatrix(const cMatrix& expected, const cMatrix& actual, float tol = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(expected.m[i][j], actual.m[i][j], tol) << "element " << i << "," << j;
}

void expectPlane(const cPlane& expected, const cPlane& actual, float tol = 1e-5f) {
    EXPECT_NEAR(expected.a, actual.a, tol);
    EXPECT_NEAR(expected.b, actual.b, tol);
    EXPECT_NEAR(expected.c, actual.c, tol);
    EXPECT_NEAR(expected.d, actual.d, tol);
}

const cBox kUnitBox(cVec3(-1, -1, -1), cVec3(1, 1, 1));

}  // namespace

// ---- vectors and planes ----------------------------------------------------------------------------------

TEST(MathVector, NormalizeScalesOrLeavesTinyVectors) {
    struct Case { cVec3 in, out; } cases[] = {
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{0, 0, 0.00005f}, {0, 0, 0.00005f}},  // below the threshold: unchanged
        {{0, 0, 0}, {0, 0, 0}},
        {{-2, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        cVec3 v = c.in;
        vec3Normalize(v);
        expectVec(c.out, v, 1e-7f);
    }
    cVec3 nan(std::nanf(""), 0, 0);
    vec3Normalize(nan);
    EXPECT_TRUE(std::isnan(nan.x));
    EXPECT_EQ(0.0f, nan.y);
}

TEST(MathPlane, FromPointsNormalizeAndDistance) {
    // Three points of the plane z = 2, wound so that the normal is (0, 0, 1).
    cPlane p = cPlane::fromPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    expectPlane(cPlane(0, 0, 1, -2), p);
    EXPECT_NEAR(3.0f, p.dotCoord({5, -7, 5}), 1e-6f);
    EXPECT_NEAR(-2.0f, p.dotCoord({0, 0, 0}), 1e-6f);

    cPlane scaled(0, 0, 4, 8);
    scaled.normalize();  // d is scaled with the normal
    expectPlane(cPlane(0, 0, 1, 2), scaled);

    cPlane tiny(0, 0, 0.00005f, 3);
    tiny.normalize();
    expectPlane(cPlane(0, 0, 0.00005f, 3), tiny, 0);
}

// ---- colours ---------------------------------------------------------------------------------------------

TEST(MathColor, ToArgbTruncatesAndClampsEachChannel) {
    const float nan = std::nanf("");
    struct Case { cColor c; u32 argb; } cases[] = {
        {{1, 0, 0, 1}, 0xFFFF0000u},
        {{0, 1, 0, 0}, 0x0000FF00u},
        {{0, 0, 1, 0.5f}, 0x7F0000FFu},  // 127.5 truncates to 127
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699u},
        {{1.5f, 0, 0, 1}, 0xFFFF0000u},  // above 1 clamps to 255 (no wrap to 126)
        {{-0.1f, 0, 0, 1}, 0xFF000000u},  // below 0 clamps to 0 (no wrap to 231)
        {{1000.0f, -1000.0f, nan, 2.0f}, 0xFFFF0000u},
        {{INFINITY, -INFINITY, 0, nan}, 0x00FF0000u},
    };
    for (const Case& c : cases) EXPECT_EQ(c.argb, c.c.toArgb()) << std::hex << c.argb;
}

TEST(MathColor, ArgbRoundTripsThroughFloats) {
    float a, r, g, b;
    argbToFloats(0x80FF4000u, a, r, g, b);
    EXPECT_FLOAT_EQ(128 / 255.0f, a);
    EXPECT_FLOAT_EQ(1.0f, r);
    EXPECT_FLOAT_EQ(64 / 255.0f, g);
    EXPECT_FLOAT_EQ(0.0f, b);
    // Every byte value survives unpacking and packing again in every channel position.
    for (u32 v = 0; v < 256; ++v) {
        const u32 argb = v << 24 | (255 - v) << 16 | v << 8 | (v ^ 0x5A);
        argbToFloats(argb, a, r, g, b);
        ASSERT_EQ(argb, cColor(r, g, b, a).toArgb()) << v;
    }
}

// ---- matrices --------------------------------------------------------------------------------------------

TEST(MathMatrix, IdentityAndMakers) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(i == j ? 1.0f : 0.0f, cMatrix::identity.m[i][j]);
    static_assert(sizeof(cMatrix) == 64 && sizeof(cColor) == 16 && sizeof(cOrientedBox) >= 64 + 24 + 84);

    cMatrix t;
    t.makeTranslation({1, 2, 3});
    expectMatrix({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}}, t, 0);

    cMatrix ts;
    ts.makeTranslationScale({1, 2, 3}, {4, 5, 6});
    expectMatrix({{{4, 0, 0, 0}, {0, 5, 0, 0}, {0, 0, 6, 0}, {1, 2, 3, 1}}}, ts, 0);
    expectVec({5, 7, 9}, vec3TransformPoint({1, 1, 1}, ts));

    cMatrix axes;
    axes.makeFromAxes({0, 1, 0}, {-1, 0, 0}, {0, 0, 2}, {7, 8, 9});
    expectMatrix({{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {7, 8, 9, 1}}}, axes, 0);

    cMatrix scaled = ts;
    matrixScaleAxes(scaled, {2, 3, 0.5f});
    expectMatrix({{{8, 0, 0, 0}, {0, 15, 0, 0}, {0, 0, 3, 0}, {1, 2, 3, 1}}}, scaled, 0);
}

TEST(MathMatrix, LookAt) {
    cMatrix m;
    m.makeLookAt({0, 0, -5}, {0, 0, 0});
    expectMatrix({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -5, 1}}}, m, 0);

    // Diagonal direction: row 2 is the unit direction, row 0 = (row2.z, 0, -row2.x), row 1 = row2 x row0.
    m.makeLookAt({1, 1, 1}, {3, 1, 3});
    const float h = kHalfSqrt2;
    expectMatrix({{{h, 0, -h, 0}, {0, 1, 0, 0}, {h, 0, h, 0}, {1, 1, 1, 1}}}, m);

    // Vertical direction: rows 0 and 1 vanish, row 0 is not normalized from a shorter direction.
    m.makeLookAt({0, 0, 0}, {0, 10, 0});
    expectMatrix({{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}}, m, 0);
}

TEST(MathMatrix, ProductAppliesLeftOperandFirst) {
    cMatrix t, s;
    t.makeTranslation({1, 2, 3});
    s = matrixScaling(2, 2, 2);
    expectVec({4, 6, 8}, vec3TransformPoint({1, 1, 1}, t * s));  // translate, then scale
    expectVec({3, 4, 5}, vec3TransformPoint({1, 1, 1}, s * t));  // scale, then translate

    // Hand-computed product of two general matrices.
    const cMatrix a = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    const cMatrix b = {{{2, 0, 1, 0}, {0, 1, 0, 3}, {1, 0, 0, 1}, {0, 2, 1, 0}}};
    const cMatrix ab = {{{5, 10, 5, 9}, {17, 22, 13, 25}, {29, 34, 21, 41}, {41, 46, 29, 57}}};
    expectMatrix(ab, a * b, 0);
    cMatrix alias = a;
    matrixMultiply(alias, alias, b);  // output may be an operand
    expectMatrix(ab, alias, 0);
    alias = b;
    matrixMultiply(alias, a, alias);
    expectMatrix(ab, alias, 0);
    expectMatrix(matrixTranspose(b), {{{2, 0, 1, 0}, {0, 1, 0, 2}, {1, 0, 0, 1}, {0, 3, 1, 0}}}, 0);
}

TEST(MathMatrix, InverseAndDeterminant) {
    // Hand-computed: the inverse of scale (2, 4, 8) then translation (1, 2, 3).
    cMatrix m;
    m.makeTranslationScale({1, 2, 3}, {2, 4, 8});
    cMatrix inv;
    float det = 0;
    ASSERT_TRUE(matrixInverse(inv, m, &det));
    EXPECT_FLOAT_EQ(64.0f, det);
    expectMatrix({{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {-0.5f, -0.5f, -0.375f, 1}}}, inv);

    // General matrices, projective ones included, times their inverse give the identity.
    const std::vector<cMatrix> cases = {
        matrixRotationAxis({1, 2, 3}, 0.7f) * matrixTranslation(4, -5, 6) * matrixScaling(1, 3, 0.5f),
        matrixPerspectiveFovLH(1.2f, 1.3333334f, 1.0f, 1000.0f),
        matrixTranslation(0, 0, 1800) * matrixOrthoOffCenterLH(0.5f, 1024.5f, -0.5f, 767.5f, 1, 2000),
        {{{2, 1, 0, 3}, {1, 3, 1, 0}, {0, 1, 4, 1}, {3, 0, 1, 5}}},
    };
    for (const cMatrix& c : cases) {
        ASSERT_TRUE(matrixInverse(inv, c));
        expectMatrix(cMatrix::identity, c * inv, 1e-4f);
        expectMatrix(cMatrix::identity, inv * c, 1e-4f);
    }
    cMatrix self = cases[0];
    ASSERT_TRUE(matrixInverse(inv, cases[0]));
    ASSERT_TRUE(matrixInverse(self, self));  // in place
    expectMatrix(inv, self, 0);

    // Singular: false, determinant 0, output untouched.
    const cMatrix singular = {{{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1}}};
    cMatrix out = cMatrix::identity;
    det = 5;
    EXPECT_FALSE(matrixInverse(out, singular, &det));
    EXPECT_EQ(0.0f, det);
    EXPECT_EQ(cMatrix::identity, out);
    EXPECT_FLOAT_EQ(-20.0f, matrixDeterminant({{{2, 1, 0, 3}, {1, 3, 1, 0}, {0, 1, 4, 1}, {3, 0, 1, 5}}}));
}

TEST(MathMatrix, Projections) {
    // 90 degrees, square: x and y scale 1; depth 0 at the near plane and 1 at the far plane.
    const cMatrix p = matrixPerspectiveFovLH(kPi / 2, 1.0f, 1.0f, 100.0f);
    const float q = 100.0f / 99.0f;
    expectMatrix({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, q, 1}, {0, 0, -q, 0}}}, p);
    expectVec({0, 0, 0}, vec3TransformCoord({0, 0, 1}, p));
    expectVec({1, -1, 1}, vec3TransformCoord({100, -100, 100}, p));
    EXPECT_NEAR(0.5f, matrixPerspectiveFovLH(kPi / 2, 2.0f, 1, 10).m[0][0], 1e-6f);  // x scale / aspect

    const cMatrix o = matrixOrthoOffCenterLH(0, 1024, 0, 768, 1, 2000);
    expectMatrix({{{2.0f / 1024, 0, 0, 0}, {0, 2.0f / 768, 0, 0}, {0, 0, 1.0f / 1999, 0}, {-1, -1, -1.0f / 1999, 1}}},
                 o);
    expectVec({-1, -1, 0}, vec3TransformCoord({0, 0, 1}, o));
    expectVec({1, 1, 1}, vec3TransformCoord({1024, 768, 2000}, o));
}

TEST(MathMatrix, ProjectAndUnprojectThroughTheViewport) {
    const cViewport vp = {0, 0, 1024, 768, 0.0f, 1.0f};
    // The scene's camera: orthographic, looking from z -1800 toward the origin.
    const cMatrix proj = matrixOrthoOffCenterLH(0.5f, 1024.5f, -0.5f, 767.5f, 1, 2000);
    const cMatrix view = matrixTranslation(0, 0, 1800);
    const cVec3 nearPoint = vec3Unproject({0, 0, 0}, vp, proj, view, cMatrix::identity);
    const cVec3 farPoint = vec3Unproject({0, 0, 1}, vp, proj, view, cMatrix::identity);
    expectVec({0.5f, 767.5f, -1799}, nearPoint, 1e-2f);  // top-left pixel, y grows upward in the world
    expectVec({0.5f, 767.5f, 200}, farPoint, 1e-2f);
    expectVec({1024.5f, -0.5f, -1799}, vec3Unproject({1024, 768, 0}, vp, proj, view, cMatrix::identity), 1e-2f);

    // Perspective: the viewport centre unprojects onto the view axis; projection inverts unprojection.
    const cMatrix persp = matrixPerspectiveFovLH(1.0f, 1024.0f / 768.0f, 1, 1000);
    const cVec3 n = vec3Unproject({512, 384, 0}, vp, persp, cMatrix::identity, cMatrix::identity);
    const cVec3 f = vec3Unproject({512, 384, 1}, vp, persp, cMatrix::identity, cMatrix::identity);
    expectVec({0, 0, 1}, n, 1e-4f);
    expectVec({0, 0, 1000}, f, 0.5f);
    const cMatrix world = matrixRotationY(0.3f) * matrixTranslation(5, 0, 40);
    const cVec3 screen(100, 600, 0.75f);
    const cVec3 back = vec3Project(vec3Unproject(screen, vp, persp, cMatrix::identity, world), vp, persp,
                                   cMatrix::identity, world);
    expectVec(screen, back, 1e-2f);
}

TEST(MathMatrix, RotationsAgree) {
    // Left-handed: a quarter turn about z takes +x to +y; about y takes +z to +x; about x takes +y to +z.
    expectVec({0, 1, 0}, vec3TransformNormal({1, 0, 0}, matrixRotationZ(kPi / 2)));
    expectVec({1, 0, 0}, vec3TransformNormal({0, 0, 1}, matrixRotationY(kPi / 2)));
    expectVec({0, 0, 1}, vec3TransformNormal({0, 1, 0}, matrixRotationX(kPi / 2)));

    const float angles[] = {0.0f, 0.4f, kPi / 2, 2.5f, kPi};
    const cVec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, -2}};
    for (const cVec3& axis : axes) {
        cVec3 u = axis;
        vec3Normalize(u);
        for (float angle : angles) {
            const float s = std::sin(angle / 2);
            const cQuat q(u.x * s, u.y * s, u.z * s, std::cos(angle / 2));
            const cMatrix fromAxis = matrixRotationAxis(axis, angle);
            expectMatrix(fromAxis, matrixRotationQuaternion(q));
            // Back from the matrix: the same rotation (q or -q).
            const cQuat back = quaternionRotationMatrix(fromAxis);
            EXPECT_NEAR(1.0f, std::fabs(quatDot(q, back)), 1e-5f) << angle;
        }
    }
    expectMatrix(matrixRotationZ(0.9f), matrixRotationAxis({0, 0, 3}, 0.9f));
}

TEST(MathQuaternion, Slerp) {
    const cQuat id(0, 0, 0, 1);
    const cQuat quarter(0, 0, kHalfSqrt2, kHalfSqrt2);  // quarter turn about z
    const float s8 = std::sin(kPi / 8), c8 = std::cos(kPi / 8);
    struct Case { cQuat a, b; float t; cQuat expected; } cases[] = {
        {id, quarter, 0.0f, id},
        {id, quarter, 1.0f, quarter},
        {id, quarter, 0.5f, {0, 0, s8, c8}},
        {id, {0, 0, -kHalfSqrt2, -kHalfSqrt2}, 0.5f, {0, 0, s8, c8}},  // -q is the same turn: shorter arc
        {quarter, quarter, 0.3f, quarter},                            // parallel: no division by sin 0
        {id, {0, 0, 0.0001f, 1}, 0.5f, {0, 0, 0.00005f, 1}},
    };
    for (const Case& c : cases) {
        const cQuat r = quaternionSlerp(c.a, c.b, c.t);
        EXPECT_NEAR(c.expected.x, r.x, 1e-5f);
        EXPECT_NEAR(c.expected.y, r.y, 1e-5f);
        EXPECT_NEAR(c.expected.z, r.z, 1e-5f);
        EXPECT_NEAR(c.expected.w, r.w, 1e-5f);
    }
}

// ---- axis-aligned boxes ----------------------------------------------------------------------------------

TEST(MathBox, EmptyExpandCornersTransform) {
    cBox box;
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(3.4028235e38f, box.min.x);
    EXPECT_EQ(-3.4028235e38f, box.max.z);
    box.expand(cVec3(1, 2, 3));
    EXPECT_EQ(cBox(cVec3(1, 2, 3)), box);

    cBox empty1, empty2;
    empty1.expand(empty2);
    EXPECT_TRUE(empty1.isEmpty());
    EXPECT_EQ(cBox(), empty1);

    const cBox b(cVec3(3, -1, 5), cVec3(1, 2, -5));  // components sorted
    expectVec({1, -1, -5}, b.min, 0);
    expectVec({3, 2, 5}, b.max, 0);
    const cVec3 corners[8] = {{1, -1, -5}, {1, -1, 5}, {3, -1, -5}, {1, 2, -5},
                              {3, 2, -5},  {3, -1, 5}, {1, 2, 5},   {3, 2, 5}};
    for (u32 i = 0; i < 8; ++i) expectVec(corners[i], b.corner(i), 0);
    expectVec(corners[7], b.corner(9), 0);

    cBox moved = b;
    moved.expand(cBox(cVec3(0, 0, 0), cVec3(4, 1, 1)));
    expectVec({0, -1, -5}, moved.min, 0);
    expectVec({4, 2, 5}, moved.max, 0);

    // Rotated a quarter turn about z and moved: the bounds of the turned corners.
    cBox turned(cVec3(0, 0, 0), cVec3(2, 1, 1));
    turned.transform(matrixRotationZ(kPi / 2) * matrixTranslation(10, 0, 0));
    expectVec({9, 0, 0}, turned.min);
    expectVec({10, 2, 1}, turned.max);
}

TEST(MathBox, ClampOffsetAndPoint) {
    const cBox outer(cVec3(0, 0, 0), cVec3(4, 4, 0));
    struct Case { cBox inner; cVec2 offset, expected; } cases[] = {
        {cBox(cVec3(0, 0, 0), cVec3(1, 1, 0)), {1, 1}, {1, 1}},        // already inside
        {cBox(cVec3(0, 0, 0), cVec3(1, 1, 0)), {-2, 9}, {0, 3}},       // pushed back from min x and max y
        {cBox(cVec3(0, 0, 0), cVec3(10, 1, 0)), {-3, 0}, {-6, 0}},     // wider than outer: max side aligned
        {cBox(cVec3(0, 0, 0), cVec3(10, 1, 0)), {5, 0}, {-6, 0}},
        {cBox(cVec3(0, 0, -50), cVec3(1, 1, 50)), {0, 0}, {0, 0}},     // z is ignored
    };
    for (const Case& c : cases) {
        cVec2 off = c.offset;
        outer.clampOffset(c.inner, off);
        EXPECT_EQ(c.expected, off) << c.offset.x << "," << c.offset.y;
    }
    cVec2 p(-1, 7);
    outer.clampPoint(p);
    EXPECT_EQ(cVec2(0, 4), p);
    p = {2, 3};
    outer.clampPoint(p);
    EXPECT_EQ(cVec2(2, 3), p);
}

TEST(MathBox, IntersectRaySlabs) {
    struct Case { cVec3 origin, direction; bool hit; float t; } cases[] = {
        {{0, 0, -10}, {0, 0, 1}, true, 9},
        {{0, 0, -10}, {0, 0, 2}, true, 4.5f},   // t in multiples of the direction
        {{0, 0, 0}, {0, 0, 1}, true, 1},        // from inside: the exit
        {{0, 5, -10}, {0, 0, 1}, false, 0},
        {{0, 0, 10}, {0, 0, 1}, true, -9},      // box behind: negative t, the caller compares
        {{1, 0, -10}, {0, 0, 1}, true, 9},      // origin on the x = 1 face plane (0 / 0 in that slab)
        {{0, 2, 0}, {1, -1, 0}, true, 1},       // grazes the edge x = 1, y = 1
        {{0, 2.001f, 0}, {1, -1, 0}, false, 0},
        {{-10, -10, -10}, {1, 1, 1}, true, 9},  // through the corner diagonal
        {{0, 0, -10}, {-0.0f, 0, 1}, true, 9},  // a negative zero component is still parallel
        {{0, 0, -10}, {0, -0.0f, -1}, true, -9},
    };
    for (const Case& c : cases) {
        float t = 12345;
        EXPECT_EQ(c.hit, kUnitBox.intersectRay({c.origin, c.direction}, t))
            << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        if (c.hit) {
            EXPECT_NEAR(c.t, t, 1e-5f);
        }
    }
}

TEST(MathBox, IntersectsSegmentCoversOnlyTheSegment) {
    struct Case { const char* what; cVec3 origin, direction; bool hit; } cases[] = {
        {"through the box", {0, 0, -10}, {0, 0, 20}, true},
        {"inside the box", {0.1f, 0.2f, -0.5f}, {0, 0, 0.5f}, true},
        {"ends on the near face", {0, 0, -3}, {0, 0, 2}, true},
        {"starts on the far face", {0, 0, 1}, {0, 0, 5}, true},
        // Would hit when reaching past the ends by half the segment's length.
        {"stops short of the box", {0, 0, -10}, {0, 0, 8}, false},
        {"starts beyond the box", {0, 0, 2}, {0, 0, 3}, false},
        {"beside the box", {2.5f, 0, -10}, {0, 0, 20}, false},
        {"touching the side face", {1, 0, -10}, {0, 0, 20}, true},
        // Diagonal past the x-max, z-min edge: only a cross-product axis separates.
        {"past an edge", {0, 0, -2.2f}, {2.2f, 0, 2.2f}, false},
        {"across an edge", {0, 0, -1.9f}, {1.9f, 0, 1.9f}, true},
        {"degenerate point inside", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, true},
        {"degenerate point outside", {1.5f, 0.5f, 0.5f}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.hit, kUnitBox.intersectsSegment({c.origin, c.direction})) << c.what;
}

TEST(MathBox, PickSegmentOfTheSceneCamera) {
    // The scene's pick segment runs from the near plane (z -1799) to the far plane (z 200).
    const cViewport vp = {0, 0, 1024, 768, 0.0f, 1.0f};
    const cMatrix proj = matrixOrthoOffCenterLH(0.5f, 1024.5f, -0.5f, 767.5f, 1, 2000);
    const cMatrix view = matrixTranslation(0, 0, 1800);
    const cVec3 a = vec3Unproject({300, 300, 0}, vp, proj, view, cMatrix::identity);
    const cVec3 b = vec3Unproject({300, 300, 1}, vp, proj, view, cMatrix::identity);
    const cRay pick{a, b - a};
    struct Case { float z; bool hit; } cases[] = {{0, true}, {-1500, true}, {150, true}, {-1790, true},
                                                 {300, false}, {-2000, false}};
    for (const Case& c : cases) {
        const cBox flat(cVec3(250, 400, c.z), cVec3(350, 500, c.z));  // covers the picked point
        EXPECT_EQ(c.hit, flat.intersectsSegment(pick)) << c.z;
    }
    const cBox aside(cVec3(400, 400, 0), cVec3(500, 500, 0));
    EXPECT_FALSE(aside.intersectsSegment(pick));
}

// ---- oriented boxes --------------------------------------------------------------------------------------

TEST(MathOrientedBox, OverlapTouchAndSeparation) {
    cOrientedBox a(cVec3(-1, -1, -1), cVec3(1, 1, 1));
    cOrientedBox b(cVec3(-1, -1, -1), cVec3(1, 1, 1));
    EXPECT_TRUE(a.intersects(b));  // equal boxes

    b.setTransform(matrixTranslation(2, 0, 0));
    EXPECT_TRUE(a.intersects(b));  // face to face
    b.setTransform(matrixTranslation(2.01f, 0, 0));
    EXPECT_FALSE(a.intersects(b));  // the cached placement follows setTransform
    EXPECT_FALSE(b.intersects(a));

    // A box turned 45 degrees about z reaches sqrt(2) from its centre along x.
    b.setTransform(matrixRotationZ(kPi / 4) * matrixTranslation(2.3f, 0, 0));
    EXPECT_TRUE(a.intersects(b));
    b.setTransform(matrixRotationZ(kPi / 4) * matrixTranslation(2.5f, 0, 0));
    EXPECT_FALSE(a.intersects(b));

    // Scale in the transform counts: half extents 1 * 3 along x.
    b.setTransform(matrixScaling(3, 1, 1) * matrixTranslation(3.9f, 0, 0));
    EXPECT_TRUE(a.intersects(b));

    cOrientedBox grown;
    EXPECT_TRUE(grown.dirty);
    grown.expand({4, 4, 4});
    grown.expand({5, 5, 5});
    EXPECT_FALSE(a.intersects(grown));
    grown.expand({0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(a.intersects(grown));
    EXPECT_FALSE(grown.dirty);
    expectVec({2.75f, 2.75f, 2.75f}, grown.centre);
    grown.reset();
    grown.expand({1.5f, 0, 0});
    EXPECT_TRUE(grown.dirty);
    EXPECT_FALSE(a.intersects(grown));
}

TEST(MathOrientedBox, SkewRodsSeparatedOnlyByAnEdgeAxis) {
    // A thin rod along x, and a thin rod along (0, 1, 1) turned about its own length, whose centre lies
    // along the common perpendicular g = (0, -1, 1) / sqrt 2: no face axis separates them.
    cOrientedBox a(cVec3(-5, -0.1f, -0.1f), cVec3(5, 0.1f, 0.1f));
    cOrientedBox b(cVec3(-0.1f, -5, -0.1f), cVec3(0.1f, 5, 0.1f));
    const float h = kHalfSqrt2;
    const cVec3 g(0, -h, h);
    const cVec3 length(0, h, h);
    const cVec3 side1 = (cVec3(1, 0, 0) + g) * h;
    const cVec3 side2 = (cVec3(1, 0, 0) - g) * h;
    cMatrix place;
    b.setTransform(place.makeFromAxes(side1, length, side2, g * 1.0f));
    EXPECT_FALSE(a.intersects(b));
    b.setTransform(place.makeFromAxes(side1, length, side2, g * 0.2f));  // within 0.283 they cross
    EXPECT_TRUE(a.intersects(b));
}

// ---- frusta ----------------------------------------------------------------------------------------------

TEST(MathFrustum, PlanesFromAPerspectiveViewProjection) {
    // Camera at z -10 looking down +z, 90 degrees, square, depth 1 to 100.
    const cMatrix view = matrixTranslation(0, 0, 10);
    const cFrustum f(view * matrixPerspectiveFovLH(kPi / 2, 1.0f, 1.0f, 100.0f));
    const float h = kHalfSqrt2;
    // Left, right, top, bottom, far, near; every normal faces inward.
    expectPlane({h, 0, h, 10 * h}, f.planes[cFrustum::Left]);
    expectPlane({-h, 0, h, 10 * h}, f.planes[cFrustum::Right]);
    expectPlane({0, -h, h, 10 * h}, f.planes[cFrustum::Top]);
    expectPlane({0, h, h, 10 * h}, f.planes[cFrustum::Bottom]);
    expectPlane({0, 0, -1, 90}, f.planes[cFrustum::Far], 1e-3f);
    expectPlane({0, 0, 1, 9}, f.planes[cFrustum::Near], 1e-4f);

    struct Case { const char* what; cBox box; bool visible; } cases[] = {
        {"inside", cBox(cVec3(-1, -1, 10), cVec3(1, 1, 12)), true},
        {"straddles the near plane", cBox(cVec3(-1, -1, -9.5f), cVec3(1, 1, -8)), true},
        {"behind the camera", cBox(cVec3(-1, -1, -20), cVec3(1, 1, -12)), false},
        {"beyond the far plane", cBox(cVec3(-1, -1, 95), cVec3(1, 1, 120)), false},
        {"straddles the far plane", cBox(cVec3(-1, -1, 85), cVec3(1, 1, 95)), true},
        {"left of the volume", cBox(cVec3(-30, -1, 10), cVec3(-25, 1, 12)), false},
        {"above the volume", cBox(cVec3(-1, 30, 10), cVec3(1, 35, 12)), false},
        {"touching the right plane", cBox(cVec3(20, 0, 10), cVec3(21, 1, 11)), true},
        {"contains the whole volume", cBox(cVec3(-500, -500, -500), cVec3(500, 500, 500)), true},
        // Outside, past the edge where the left and far planes meet, but no single plane has the whole
        // box behind it.
        {"outside near an edge (conservative)", cBox(cVec3(-102, -1, 89), cVec3(-100.5f, 1, 92)), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.visible, f.intersects(c.box)) << c.what;
}

TEST(MathFrustum, OrthographicSceneCamera) {
    const cFrustum f(matrixTranslation(0, 0, 1800) * matrixOrthoOffCenterLH(0.5f, 1024.5f, -0.5f, 767.5f, 1, 2000));
    expectPlane({1, 0, 0, -0.5f}, f.planes[cFrustum::Left], 1e-4f);
    expectPlane({-1, 0, 0, 1024.5f}, f.planes[cFrustum::Right], 1e-3f);
    expectPlane({0, -1, 0, 767.5f}, f.planes[cFrustum::Top], 1e-3f);
    expectPlane({0, 1, 0, 0.5f}, f.planes[cFrustum::Bottom], 1e-4f);
    expectPlane({0, 0, -1, 200}, f.planes[cFrustum::Far], 1e-2f);
    expectPlane({0, 0, 1, 1799}, f.planes[cFrustum::Near], 1e-2f);
    EXPECT_TRUE(f.intersects(cBox(cVec3(100, 100, 0), cVec3(200, 200, 0))));
    EXPECT_FALSE(f.intersects(cBox(cVec3(1100, 100, 0), cVec3(1200, 200, 0))));
    EXPECT_FALSE(f.intersects(cBox(cVec3(100, 100, 250), cVec3(200, 200, 300))));
}
