// Integer arithmetic that stops at the ends of the type instead of overflowing, for counts that
// scripts, content and saves can drive to the limit.
#pragma once

#include <cmath>
#include <limits>

// a + b, held at the type's lowest or highest value when the sum lies beyond it.
template <typename T>
constexpr T saturatingAdd(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b < T(0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

// value held within [low, high]; NaN gives nanValue.
inline float clampedFloat(float value, float low, float high, float nanValue) {
    if (std::isnan(value)) return nanValue;
    return value < low ? low : (value > high ? high : value);
}
