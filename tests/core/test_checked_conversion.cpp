// The checked conversion of content numbers to integers: truncation inside the range, the nearer
// bound beyond it, the stated value for NaN, for each width and signedness the callers use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/CheckedConversion.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr i32 kI32Max = std::numeric_limits<i32>::max();
constexpr i32 kI32Min = std::numeric_limits<i32>::min();
constexpr i64 kI64Max = std::numeric_limits<i64>::max();
constexpr i64 kI64Min = std::numeric_limits<i64>::min();

}  // namespace

TEST(CheckedConversion, TruncatesInsideTheRangeAndClampsBeyondIt) {
    struct Case {
        double x;
        i32 fromFloat, fromDouble;  // the float form of x, and x itself
    };
    const Case cases[] = {
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {2.9, 2, 2},
        {-2.9, -2, -2},  // toward zero, as a cast
        {-0.5, 0, 0},
        {16777217.0, 16777216, 16777217},  // the float nearest first
        {2147483520.0, 2147483520, 2147483520},  // the last float below 2^31
        {2147483647.0, kI32Max, kI32Max},  // rounds to 2^31 as a float
        {2147483647.75, kI32Max, kI32Max},
        {2147483648.0, kI32Max, kI32Max},
        {3e9, kI32Max, kI32Max},
        {1e39, kI32Max, kI32Max},  // infinite as a float
        {-2147483648.0, kI32Min, kI32Min},
        {-2147483648.5, kI32Min, kI32Min},  // still truncates to the lowest value
        {-2147483649.0, kI32Min, kI32Min},
        {-3e9, kI32Min, kI32Min},
        {kInf, kI32Max, kI32Max},
        {-kInf, kI32Min, kI32Min},
        {kNaN, 0, 0},
        {-kNaN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(clampToInt(float(c.x)), c.fromFloat);
        EXPECT_EQ(clampToInt(c.x), c.fromDouble);
    }
    // NaN gives the value the caller names.
    EXPECT_EQ(clampToInt(std::nanf(""), -1), -1);
    EXPECT_EQ(clampToInt<i64>(kNaN, i64(7)), 7);
    static_assert(clampToInt(2.5f) == 2 && clampToInt(-1e30) == kI32Min, "usable in constant expressions");
}

TEST(CheckedConversion, OtherWidthsAndUnsignedTargetsKeepTheirOwnBounds) {
    // 64 bits: every float of the int range converts exactly, beyond it the bounds.
    EXPECT_EQ(clampToInt<i64>(3e9f), 3000000000);
    EXPECT_EQ(clampToInt<i64>(-4294967296.0), -4294967296);
    EXPECT_EQ(clampToInt<i64>(std::ldexp(1.0f, 63)), kI64Max);
    EXPECT_EQ(clampToInt<i64>(9.2233720368547748e18), 9223372036854774784);  // the last double below 2^63
    EXPECT_EQ(clampToInt<i64>(-9.2233720368547758e18), kI64Min);
    EXPECT_EQ(clampToInt<i64>(1e300), kI64Max);
    EXPECT_EQ(clampToInt<i64>(-kInf), kI64Min);
    // Unsigned: below zero is 0 (a fraction above -1 truncates to 0 all the same).
    EXPECT_EQ(clampToInt<u32>(-0.9f), 0u);
    EXPECT_EQ(clampToInt<u32>(-5.0f), 0u);
    EXPECT_EQ(clampToInt<u32>(4294967295.0), 4294967295u);
    EXPECT_EQ(clampToInt<u32>(5e9f), 4294967295u);
    EXPECT_EQ(clampToInt<u32>(4294967040.0f), 4294967040u);  // the last float below 2^32
    // Narrow targets.
    EXPECT_EQ(clampToInt<i16>(40000.0f), i16(32767));
    EXPECT_EQ(clampToInt<i16>(-32768.9f), i16(-32768));
    EXPECT_EQ(clampToInt<u8>(255.9f), u8(255));
    EXPECT_EQ(clampToInt<u8>(300.0f), u8(255));
    EXPECT_EQ(clampToInt<u64>(1e20), std::numeric_limits<u64>::max());
}
