// clampToInt: the one conversion of a floating-point number taken from content (a position, a size, a
// frame number) to an integer, defined for every input: kept inside the integer's range, NaN stated.
#pragma once

#include <limits>
#include <type_traits>

#include "core/Types.h"

// x truncated toward zero, as a cast does for a value inside the range of Int. A value beyond the
// range (an infinity too) gives the nearer bound of Int; NaN gives `whenNaN`, 0 unless the caller
// names another value.
template <class Int = i32, class Float>
constexpr Int clampToInt(Float x, Int whenNaN = 0) {
    static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
    static_assert(std::is_floating_point_v<Float>);
    if (!(x == x)) return whenNaN;
    using limits = std::numeric_limits<Int>;
    // The lowest value of Int is 0 or a power of two, exact in any floating type. The highest one
    // rounds up to the next power of two where the floating type is too narrow to hold it; either
    // way every x below it truncates to a value of Int.
    if (x <= static_cast<Float>(limits::lowest())) return limits::lowest();
    if (x >= static_cast<Float>(limits::max())) return limits::max();
    return static_cast<Int>(x);
}
