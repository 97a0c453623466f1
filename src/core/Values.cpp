// Text forms of the basic value types: formatting with std::to_chars and our own scanners, so the
// results never depend on the C locale.
#include "core/Values.h"

#include <charconv>
#include <cstdio>

namespace {

// These are the six characters that isspace accepts in the "C" locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// Gives -1 for anything that is not a hexadecimal digit, so callers test the sign.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Returns text.size() when nothing but blanks is left, so the caller must check the index before
// reading there.
size_t skipBlanks(std::string_view text, size_t i = 0) {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

// Takes the characters from first up to but excluding last, and drops what exceeds
// kValueTextLimit.
std::string cut(const char* first, const char* last) {
    const size_t n = static_cast<size_t>(last - first);
    return std::string(first, n < kValueTextLimit ? n : kValueTextLimit);
}

template <class T>
std::string integerText(T value, int base = 10) {
    // The longest 64-bit decimal has 20 characters, sign included, and base 16 needs fewer. Base 2
    // could need 64 and would not fit.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof(buf), value, base);
    // to_chars writes no terminator, so the end comes from r.ptr.
    return std::string(buf, r.ptr);
}

template <class T>
std::string fixedText(T value) {
    // Large enough for the longest double in fixed notation with six decimals (about 317).
    char buf[400];
    // Widening a float to double is exact, so one path serves both types; 0.5 gives "0.500000".
    const auto r = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(value), std::chars_format::fixed, 6);
    return cut(buf, r.ptr);
}

// Leading decimal integer: white space, optional sign, digits. The magnitude saturates at the
// largest u64 (overflow is then set).
struct DecimalScan {
    bool negative = false;
    bool overflow = false;
    u64 magnitude = 0;
};
// Stops at the first character that is not a digit and ignores the rest, so "12abc" gives 12. Text
// without digits gives magnitude 0.
DecimalScan scanDecimal(std::string_view text) {
    DecimalScan s;
    size_t i = skipBlanks(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        s.negative = text[i] == '-';
        ++i;
    }
    constexpr u64 kMax = std::numeric_limits<u64>::max();
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const u64 d = static_cast<u64>(text[i] - '0');
        // Tests before multiplying, so the u64 cannot wrap. The largest value ends in 1615: with
        // ...161 read so far, a next digit 5 still fits and 6 sets overflow. The flag then stays
        // set while the other digits are skipped.
        if (s.overflow || s.magnitude > (kMax - d) / 10) {
            s.overflow = true;
            s.magnitude = kMax;
        } else {
            s.magnitude = s.magnitude * 10 + d;
        }
    }
    return s;
}

// The overflow flag needs no test here, because a saturated magnitude already lies beyond the
// limits of a signed type.
template <class T>
T clampSigned(const DecimalScan& s) {
    using U = std::make_unsigned_t<T>;
    const u64 maxPositive = static_cast<u64>(std::numeric_limits<T>::max());
    if (!s.negative) return s.magnitude > maxPositive ? std::numeric_limits<T>::max() : static_cast<T>(s.magnitude);
    // The negative side reaches one further than the positive: for i32, 2147483648 is still valid
    // after a minus sign.
    if (s.magnitude > maxPositive + 1) return std::numeric_limits<T>::min();
    // Negating as unsigned avoids signed overflow at the minimum: 0 - 0x80000000 is 0x80000000,
    // which converts to -2147483648.
    return static_cast<T>(static_cast<U>(0) - static_cast<U>(s.magnitude));
}

}  // namespace

// ---- Value to text -------------------------------------------------------------------------------

std::string toString(bool value) {
    return value ? "true" : "false";
}
std::string toString(float value) {
    return fixedText(value);
}
std::string toString(double value) {
    return fixedText(value);
}
std::string toString(i8 value) {
    return integerText(static_cast<int>(value));
}
std::string toString(i16 value) {
    return integerText(static_cast<int>(value));
}
std::string toString(i64 value) {
    return integerText(value);
}
std::string toString(u8 value) {
    return integerText(static_cast<unsigned>(value));
}
std::string toString(u16 value) {
    return integerText(static_cast<unsigned>(value));
}
// Unlike the other integer types, u32 is written in lower-case hexadecimal without a prefix: 255
// gives "ff". parseHex32 reads this form back.
std::string toString(u32 value) {
    return integerText(value, 16);
}
std::string toString(u64 value) {
    return integerText(value);
}

// Taking the array by reference fixes its size at compile time. Longer text is cut to 255
// characters plus the terminator, and the returned pointer is the caller's own buffer.
char* formatBuffer(char (&buffer)[256], const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0) buffer[0] = 0;
    return buffer;
}

// ---- Text to value -------------------------------------------------------------------------------

bool parseBool(std::string_view text) {
    // The match is exact: "TRUE" and " true" both give false.
    return text == "1" || text == "true";
}

// Out-of-range text goes to the nearest limit: "99999999999" gives 2147483647.
i32 parseInt32(std::string_view text) {
    return clampSigned<i32>(scanDecimal(text));
}

i64 parseInt64(std::string_view text) {
    return clampSigned<i64>(scanDecimal(text));
}

u64 parseUInt64(std::string_view text) {
    const DecimalScan s = scanDecimal(text);
    if (s.overflow) return std::numeric_limits<u64>::max();
    // A minus sign wraps modulo 2^64, so "-1" gives the largest u64.
    return s.negative ? u64(0) - s.magnitude : s.magnitude;
}

namespace {
// Finds the extent of the number by hand and leaves the digits to from_chars. Returns the index
// just past the number, counted from the start of text with blanks and sign included, or 0 when
// there is no digit.
template <class F>
size_t scanNumber(std::string_view text, F& out) {
    size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign stays outside the range because from_chars does not accept a leading plus.
    const size_t numberStart = i;
    // Mantissa: digits with an optional decimal point; e10 tracks the decimal exponent of its
    // first significant digit, to tell overflow from underflow below.
    size_t digits = 0;
    long long firstSignificant = -1;  // index among the mantissa digits
    size_t intDigits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            if (firstSignificant < 0 && c != '0') firstSignificant = static_cast<long long>(digits);
            ++digits;
            if (!point) ++intDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        out = F(0);
        return 0;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A separate index lets an exponent without digits be left unread: "2e" gives 2 and ends
        // before the e.
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            for (; j < text.size() && isDigit(text[j]); ++j) {
                // The cap holds the exponent below a billion, however many digits follow, while
                // the loop still consumes them all.
                if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
            }
            if (expNegative) exponent = -exponent;
            i = j;
        }
    }
    F value = F(0);
    const char* first = text.data() + numberStart;
    const char* last = text.data() + i;
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow with the same code, so the size of the first
        // significant digit decides. "1e400" gives 1 - 0 - 1 + 400 = 400, hence infinity;
        // "0.001e-400" gives 1 - 3 - 1 - 400 = -403, hence zero.
        const long long e10 = static_cast<long long>(intDigits) - firstSignificant - 1 + exponent;
        value = e10 > 0 ? std::numeric_limits<F>::infinity() : F(0);
    } else if (r.ec != std::errc()) {
        value = F(0);
    }
    out = negative ? -value : value;
    return i;
}
}  // namespace

size_t scanDouble(std::string_view text, double& out) {
    return scanNumber(text, out);
}

// Parses straight to float, so the value is rounded once and float's own range applies: "1e39"
// gives infinity.
size_t scanFloat(std::string_view text, float& out) {
    return scanNumber(text, out);
}

// Drops the consumed length, so trailing text is ignored and text without a number gives 0.
double parseDouble(std::string_view text) {
    double v = 0.0;
    scanDouble(text, v);
    return v;
}

// When it returns false, out keeps its old value.
bool parseHex32(std::string_view text, u32& out) {
    size_t i = skipBlanks(text);
    // The prefix is skipped only if a hexadecimal digit follows. Otherwise the 0 itself is the
    // number, so "0x" alone gives 0 and true.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    if (i >= text.size() || hexDigit(text[i]) < 0) return false;
    u64 value = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0) break;
        value = value * 16 + static_cast<u64>(d);
        // One past the limit marks the overflow: the next step multiplies it by 16, which still
        // fits in a u64, and resets it here. "123456789" thus ends as 0xFFFFFFFF.
        if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // saturate, keep scanning the digits
    }
    out = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(value);
    return true;
}
