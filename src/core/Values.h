// Text forms of the twelve basic value types and the numeric conversions between them.
// Nothing here depends on the C locale's settings: numbers are always written and read with '.'.
#pragma once

#include <cstdarg>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/StringUtils.h"
#include "core/Types.h"

// ---- Value to text ---------------------------------------------------------------------------
// Every text form is at most 255 characters long (longer output is cut there).
constexpr size_t kValueTextLimit = 255;

std::string toString(bool value);        // "true" / "false"
std::string toString(float value);       // "%f": six decimals, no exponent
std::string toString(double value);      // "%f"
std::string toString(i8 value);          // "%i"
std::string toString(i16 value);         // "%i"
std::string toString(i64 value);         // "%lli"
std::string toString(u8 value);          // "%u"
std::string toString(u16 value);         // "%u"
std::string toString(u32 value);         // "%x": lower-case hexadecimal, no prefix
std::string toString(u64 value);         // "%llu"
// The signed 32-bit form is intToString (core/StringUtils.h), "%i".

// printf-style formatting into a caller's 256-byte buffer; longer output is cut at 255 characters
// and the text is always terminated. Returns buffer. This is the C library's formatting, so numbers
// in it depend on LC_NUMERIC, which the program never changes from "C"; the toString forms above
// never depend on it.
char* formatBuffer(char (&buffer)[256], const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- Text to value ---------------------------------------------------------------------------
// True exactly when the whole text is "1" or "true".
bool parseBool(std::string_view text);
// Leading signed decimal, read as 32 bits: white space skipped, optional sign, digits up to the
// first other character. No digits give 0; values beyond the range are clamped.
i32 parseInt32(std::string_view text);
// The same, read as 64 bits and clamped to the signed 64-bit range.
i64 parseInt64(std::string_view text);
// The same, read as unsigned 64 bits: magnitudes beyond the range give the largest value; a minus
// sign negates modulo 2^64 (so "-1" has all bits set).
u64 parseUInt64(std::string_view text);
// Leading decimal number (white space skipped; optional sign, digits with an optional decimal point,
// optional exponent). No number gives 0.0. Too large magnitudes give infinity, too small zero.
double parseDouble(std::string_view text);
// Leading decimal number as above; returns the index just past it (0 when there is no number,
// and out is then 0.0).
size_t scanDouble(std::string_view text, double& out);
// The same, rounded once, straight to a float.
size_t scanFloat(std::string_view text, float& out);
// Hexadecimal: white space skipped, optional 0x / 0X prefix, hexadecimal digits; values beyond
// 32 bits give ffffffff. Returns false (out untouched) when no digit can be read.
bool parseHex32(std::string_view text, u32& out);

// ---- Number to number ------------------------------------------------------------------------
namespace values {

// Float to float without overflow: beyond the float range gives the signed infinity.
inline float toFloat(double v) {
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    // Half an ulp above the largest float: from here on, rounding gives infinity.
    constexpr double kRoundsToInf = kMax + 0x1p103;
    if (v >= kRoundsToInf) return std::numeric_limits<float>::infinity();
    if (v <= -kRoundsToInf) return -std::numeric_limits<float>::infinity();
    if (v > kMax) return std::numeric_limits<float>::max();
    if (v < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(v);
}

// Truncation toward zero; NaN and values outside the range give the lowest value of the range, as
// the processor's own conversion does.
inline i32 truncToInt32(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<i32>::min();
    return static_cast<i32>(v);
}
inline i64 truncToInt64(double v) {
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return std::numeric_limits<i64>::min();
    return static_cast<i64>(v);
}

// The numeric conversion rule between the basic number types: integers keep the low bits when
// narrowing and are sign- or zero-extended when widening; floating values are truncated toward
// zero, to 32 bits for the 8-, 16- and signed 32-bit targets, to 64 bits for the others.
template <class To, class From>
To convertNumber(From v) {
    static_assert(std::is_arithmetic_v<To> && std::is_arithmetic_v<From>);
    static_assert(!std::is_same_v<To, bool> && !std::is_same_v<From, bool>);
    if constexpr (std::is_floating_point_v<To>) {
        if constexpr (std::is_same_v<To, float> && std::is_same_v<From, double>) {
            return toFloat(v);
        } else {
            return static_cast<To>(v);
        }
    } else if constexpr (std::is_integral_v<From>) {
        return static_cast<To>(v);
    } else if constexpr (sizeof(To) < 4 || std::is_same_v<To, i32>) {
        return static_cast<To>(truncToInt32(static_cast<double>(v)));
    } else if constexpr (std::is_same_v<To, u64>) {
        // Values from 2^63 up to 2^64 fit the unsigned target as they are.
        const double d = static_cast<double>(v);
        if (d >= 9223372036854775808.0 && d < 18446744073709551616.0) return static_cast<u64>(d);
        return static_cast<u64>(truncToInt64(d));
    } else {
        return static_cast<To>(truncToInt64(static_cast<double>(v)));
    }
}

// Number to bool: true when not zero (NaN gives true).
template <class From>
bool isNonZero(From v) {
    return !(v == From(0));
}

// Reads text into a basic type by the text-to-value rules. The unsigned 32-bit target is read in
// hexadecimal and keeps its value when the text holds no hexadecimal digit.
template <class X>
void parseInto(std::string_view text, X& out) {
    if constexpr (std::is_same_v<X, bool>) {
        out = parseBool(text);
    } else if constexpr (std::is_same_v<X, std::string>) {
        out.assign(text);
    } else if constexpr (std::is_floating_point_v<X>) {
        out = convertNumber<X>(parseDouble(text));
    } else if constexpr (std::is_same_v<X, u32>) {
        parseHex32(text, out);
    } else if constexpr (std::is_same_v<X, i64>) {
        out = parseInt64(text);
    } else if constexpr (std::is_same_v<X, u64>) {
        out = parseUInt64(text);
    } else {
        out = convertNumber<X>(parseInt32(text));
    }
}

// The text form of a basic type.
template <class X>
std::string formatValue(const X& v) {
    if constexpr (std::is_same_v<X, std::string>) {
        return v;
    } else if constexpr (std::is_same_v<X, i32>) {
        return intToString(v);
    } else {
        return toString(v);
    }
}

}  // namespace values
