// The game core's small operations: a random number in a range, clamping, the component-wise
// minimum, the scale of a matrix and a child by path text.
#include <gtest/gtest.h>

#include "core/Random.h"
#include "game/GameUtilities.h"
#include "scene/cGameObject.h"

TEST(GameUtilities, RandomInRangeStaysInItsRangeAndAnEmptyRangeGivesItsBound) {
    EXPECT_EQ(randomInRange(5, 5), 5u);
    randomSeed(11);
    bool seen[4] = {};
    for (int i = 0; i < 400; ++i) {
        const u32 value = randomInRange(3, 7);
        ASSERT_GE(value, 3u);
        ASSERT_LT(value, 7u);
        seen[value - 3] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s) << "every value of the range comes up";
}

TEST(GameUtilities, ClampFloatIsTheMedianOfItsThreeValues) {
    struct Case {
        float lo, hi, value, expected;
    } cases[] = {
        {0.0f, 1.0f, -0.5f, 0.0f}, {0.0f, 1.0f, 1.5f, 1.0f}, {0.0f, 1.0f, 0.25f, 0.25f},
        {2.0f, 2.0f, 9.0f, 2.0f},  {1.0f, 0.0f, 0.75f, 0.75f},  // lo above hi: still the median
        {1.0f, 0.0f, 5.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(clampFloat(c.lo, c.hi, c.value), c.expected) << c.lo << " " << c.hi << " " << c.value;
}

TEST(GameUtilities, Vec4MinAndTheAxisScaleOfAMatrix) {
    EXPECT_EQ(vec4Min({1.0f, 0.2f, 3.0f, 0.5f}, {0.5f, 0.4f, 3.0f, 1.0f}), cVec4(0.5f, 0.2f, 3.0f, 0.5f));
    cMatrix m = cMatrix::identity;
    m.m[0][0] = 3.0f;                   // x scaled by 3
    m.m[1][0] = 3.0f, m.m[1][1] = 4.0f;  // y row of length 5
    m.m[2][2] = -2.0f;                  // z mirrored, length 2
    m.m[3][0] = 100.0f;                 // the translation does not count
    const cVec3 scale = matrixAxisScale(m);
    EXPECT_FLOAT_EQ(scale.x, 3.0f);
    EXPECT_FLOAT_EQ(scale.y, 5.0f);
    EXPECT_FLOAT_EQ(scale.z, 2.0f);
}

TEST(GameUtilities, ChildByPathText) {
    cGameObject root(NameId("root"), nullptr);
    auto* a = new cGameObject(NameId("a"), &root);
    auto* b = new cGameObject(NameId("b"), a);
    EXPECT_EQ(findChildByPathText(&root, "a\\b"), b);
    EXPECT_EQ(findChildByPathText(&root, "a"), a);
    EXPECT_EQ(findChildByPathText(&root, "a\\c"), nullptr);
    EXPECT_EQ(findChildByPathText(nullptr, "a"), nullptr);
}
