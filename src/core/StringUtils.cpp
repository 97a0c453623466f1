// Text helpers: UTF conversion, formatting, trimming, command-line splitting and byte sums.
#include "core/StringUtils.h"

#include <cstdarg>
#include <cstdio>

#include "core/cStream.h"

// A surrogate pair becomes two three-byte sequences, six bytes in all, and decodeUtf8Char turns
// each of them back into the same unit.
void utf16ToUtf8(const std::u16string& in, std::string& out) {
    out.clear();
    // One byte per unit is exact for plain ASCII; other text makes the string grow further as it
    // is filled.
    out.reserve(in.size());
    for (char16_t c : in) {
        const u32 u = c;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            // Two bytes hold up to 11 bits. For 0x00E9 the top bits give 0xC0 | 0x03 = 0xC3 and
            // the low six give 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes cover the remaining 16-bit values: 0x20AC becomes 0xE2 0x82 0xAC.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
}

std::string toUtf8(const std::u16string& in) {
    std::string out;
    utf16ToUtf8(in, out);
    return out;
}

// The return value is the step to the next character. Zero means that decoding cannot go on, so a
// caller that loops must stop on it or it would stay at the same byte.
u32 decodeUtf8Char(const unsigned char* p, const unsigned char* end, u16& out) {
    if (p >= end) {
        out = 0xFFFD;
        return 0;
    }
    const unsigned char b = p[0];
    if (b < 0x80) {
        out = b;
        return 1;
    }
    // 0x80 to 0xBF are continuation bytes and cannot start a character.
    if (b < 0xC0) {
        out = 0xFFFD;
        return 0;
    }
    // A sequence cut short by the end of the text yields U+FFFD and ends the conversion.
    if (b < 0xE0) {
        if (end - p < 2) {
            out = 0xFFFD;
            return 0;
        }
        // The lead byte supplies five bits and the next byte six: 0xC3 0xA9 gives (0x03 << 6) |
        // 0x29 = 0x00E9.
        out = static_cast<u16>(((b & 0x1F) << 6) | (p[1] & 0x3F));
        return 2;
    }
    if (end - p < 3) {
        out = 0xFFFD;
        return 0;
    }
    // Four, six and six bits are joined: 0xE2 0x82 0xAC gives 0x2000 | 0x0080 | 0x002C = 0x20AC.
    out = static_cast<u16>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    return 3;
}

// The first zero byte is found before decoding starts and serves as the end. A multi-byte sequence
// interrupted by it therefore counts as cut short and does not read across it.
std::u16string& utf8ToWide(const std::string& in, std::u16string& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const unsigned char* end = p;
    const unsigned char* limit = p + in.size();
    while (end < limit && *end) ++end;
    while (p < end) {
        u16 unit = 0;
        const u32 used = decodeUtf8Char(p, end, unit);
        out += static_cast<char16_t>(unit);
        // The U+FFFD has been appended by now, so text that cannot be decoded further ends in
        // exactly one such mark, and the rest is dropped.
        if (used == 0) break;
        p += used;
    }
    return out;
}

std::u16string utf8ToWide(const std::string& in) {
    std::u16string out;
    return utf8ToWide(in, out);
}

// Bytes from 0x80 up are left alone, so multi-byte UTF-8 characters pass through intact.
std::string toLower(const std::string& text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

namespace {
// Ranges whose upper-case letters pair with their lower-case forms by a fixed rule.
struct FoldRange {
    char16_t first, last;  // the upper-case letters, inclusive
    u16 rule;              // kAlternate: every other unit from first; otherwise the distance to add
                           // (modulo 65536, so a letter may also move down)
};
// Zero is free to serve as the marker because adding a distance of zero would change nothing.
constexpr u16 kAlternate = 0;

// Sorted by first; the ranges do not overlap.
constexpr FoldRange kFoldRanges[] = {
    {0x0041, 0x005A, 0x20},         // Basic Latin
    {0x00C0, 0x00D6, 0x20},         // Latin-1, around the multiplication sign
    {0x00D8, 0x00DE, 0x20},
    {0x0100, 0x012F, kAlternate},   // Latin Extended-A
    {0x0132, 0x0137, kAlternate},
    {0x0139, 0x0148, kAlternate},
    {0x014A, 0x0177, kAlternate},
    {0x0179, 0x017E, kAlternate},
    {0x0370, 0x0373, kAlternate},   // Greek and Coptic
    {0x0376, 0x0377, kAlternate},
    {0x0388, 0x038A, 0x25},
    {0x038E, 0x038F, 0x3F},
    {0x0391, 0x03A1, 0x20},
    {0x03A3, 0x03AB, 0x20},
    {0x03D8, 0x03EF, kAlternate},
    {0x03FD, 0x03FF, u16(0x037B - 0x03FD)},
    {0x0400, 0x040F, 0x50},         // Cyrillic
    {0x0410, 0x042F, 0x20},
    {0x0460, 0x0481, kAlternate},
    {0x048A, 0x04BF, kAlternate},
    {0x04C1, 0x04CE, kAlternate},
    {0x04D0, 0x052F, kAlternate},   // and the Cyrillic Supplement
    {0x1E00, 0x1E95, kAlternate},   // Latin Extended Additional
    {0x1EA0, 0x1EFF, kAlternate},
};

// Single letters whose lower-case form follows no range's rule.
constexpr char16_t kFoldSingles[][2] = {
    {0x0130, 0x0069}, {0x0178, 0x00FF}, {0x037F, 0x03F3}, {0x0386, 0x03AC}, {0x038C, 0x03CC},
    {0x03CF, 0x03D7}, {0x03F4, 0x03B8}, {0x03F7, 0x03F8}, {0x03F9, 0x03F2}, {0x03FA, 0x03FB},
    {0x04C0, 0x04CF}, {0x1E9E, 0x00DF},
};
}  // namespace

// Looks the unit up in the ranges first, then among the single letters. Each single lies in a gap
// between ranges, so a new range must not cover one or its entry would no longer be reached.
char16_t toLowerUnit(char16_t unit) {
    if (unit < 0x80) return unit >= 'A' && unit <= 'Z' ? static_cast<char16_t>(unit + 0x20) : unit;
    for (const FoldRange& range : kFoldRanges) {
        // The table is sorted, so a unit below this range's start cannot be in a later one either.
        // This break relies on new rows being inserted in order.
        if (unit < range.first) break;
        if (unit > range.last) continue;
        // The cast wraps modulo 65536, which lets the 0x03FD row move down: 0x03FD becomes 0x037B.
        if (range.rule != kAlternate) return static_cast<char16_t>(unit + range.rule);
        // Parity is counted from the range's start because some ranges begin on an odd code:
        // 0x0139 is upper case and becomes 0x013A, while 0x013A is already lower case and stays.
        return (unit - range.first) % 2 == 0 ? static_cast<char16_t>(unit + 1) : unit;
    }
    for (const auto& single : kFoldSingles) {
        if (single[0] == unit) return single[1];
    }
    return unit;
}

std::string intToString(int value) { return formatString("%i", value); }

// The casts to unsigned matter where char is signed: bytes from 0x80 up would otherwise be
// negative, pass the test for 32 or less, and be cut off the ends of UTF-8 text.
void trim(std::string& text) {
    size_t start = 0;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32) ++start;
    // Stopping at start keeps the length from going negative when the text is all blanks; the
    // result is then empty.
    size_t end = text.size();
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    text = text.substr(start, end - start);
}

std::string formatString(const char* format, ...) {
    char buffer[1000];
    va_list args;
    va_start(args, format);
    // The count returned is the length the full text would have had, so it may exceed the buffer.
    // It serves only to detect an error, and the text is taken up to its terminator instead.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer);
}

// Walks the format itself, rebuilds each numeric conversion as a narrow printf specification, lets
// snprintf format that one value and widens the result. Arguments must match the conversions in
// type and order, since each va_arg trusts the format.
std::u16string formatWideString(const char16_t* format, ...) {
    std::u16string out;
    va_list args;
    va_start(args, format);
    const char16_t* f = format;
    // A null format gives an empty text. The length is tested between steps only, so one long
    // conversion can overshoot; the resize at the end cuts that back.
    while (f && *f && out.size() < 999) {
        if (*f != u'%') {
            out += *f++;
            continue;
        }
        // Collect one conversion: flags, width, precision, length, type.
        std::string spec = "%";
        ++f;
        while (*f && std::u16string_view(u"-+ #0").find(*f) != std::u16string_view::npos) spec += static_cast<char>(*f++);
        // A star takes its int from the arguments and is written out as digits, so snprintf needs
        // only the value itself: "%*d" with 5 and 42 becomes "%5d" with 42.
        auto digitsOrStar = [&] {
            if (*f == u'*') {
                spec += std::to_string(va_arg(args, int));
                ++f;
            } else {
                while (*f >= u'0' && *f <= u'9') spec += static_cast<char>(*f++);
            }
        };
        digitsOrStar();
        if (*f == u'.') {
            spec += '.';
            ++f;
            digitsOrStar();
        }
        // Kept apart from spec because it also decides which type is read from the argument list.
        std::string length;
        while (*f && std::u16string_view(u"hlLqjzt").find(*f) != std::u16string_view::npos) length += static_cast<char>(*f++);
        const char16_t type = *f;
        // The format ended inside a conversion; the unfinished piece is dropped.
        if (!type) break;
        ++f;
        char buf[512];
        buf[0] = 0;
        // Cases that write to out themselves leave with continue. Those that fill buf leave with
        // break, to reach the append below the switch.
        switch (type) {
            case u'%':
                out += u'%';
                continue;
            case u's': {
                const char16_t* s = va_arg(args, const char16_t*);
                out += s ? std::u16string(s) : std::u16string(u"(null)");
                continue;
            }
            case u'S': {
                const char* s = va_arg(args, const char*);
                out += utf8ToWide(s ? s : "(null)");
                continue;
            }
            case u'c':
                out += static_cast<char16_t>(va_arg(args, int));
                continue;
            case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
                spec += length + static_cast<char>(type);
                // The type read here must agree with the length put into spec. Arguments for h and
                // hh arrive promoted to int, so they take the last branch.
                if (length == "ll" || length == "q" || length == "j")
                    std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, long long));
                else if (length == "l" || length == "z" || length == "t")
                    std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, long));
                else
                    std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, int));
                break;
            case u'f': case u'F': case u'e': case u'E': case u'g': case u'G':
                // The length is left out because the value passed on is a plain double.
                spec += static_cast<char>(type);
                std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, double));
                break;
            case u'p':
                std::snprintf(buf, sizeof buf, "%p", va_arg(args, void*));
                break;
            // An unknown type is copied behind its percent sign and takes no argument for itself.
            default:
                out += u'%';
                out += type;
                continue;
        }
        out += utf8ToWide(buf);
    }
    va_end(args);
    if (out.size() > 999) out.resize(999);
    return out;
}

// Blanks separate words, and a quote or equals sign opens a span. The word before a span is held
// until the span closes: a b"c d"e yields a, b and e. A closing mark pushes the word even when it
// is empty, so "x" alone yields one empty word.
void splitCommandLine(std::vector<std::string>& out, const char* text) {
    if (!text) return;
    std::string word;
    bool inSpan = false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (inSpan) {
            // A span's text is dropped; its closing quote or equals sign ends the current word.
            if (c == '"' || c == '=') {
                inSpan = false;
                out.push_back(word);
                word.clear();
            }
            continue;
        }
        if (c == '"' || c == '=') {
            inSpan = true;
        } else if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                // Removes control bytes at the ends, such as a line feed, which are not separators
                // here.
                trim(word);
                out.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    // Stores the last word, including one held back by a span that was never closed.
    if (!word.empty()) out.push_back(word);
}

u64 checksumRemaining(const cMemoryStream& stream) {
    const u8* data = stream.data();
    const u64 size = stream.size();
    const u64 pos = stream.position();
    // Covers a stream without a buffer and one already read to its end; both give 0.
    if (!data || pos >= size) return 0;
    u64 even = 0, odd = 0;
    u64 i = pos;
    // Adds bytes in pairs to two separate sums; testing i + 1 keeps the second read inside the
    // data. Bytes 1, 2, 3 give even = 4 and odd = 2, so 6.
    for (; i + 1 < size; i += 2) {
        even += data[i];
        odd += data[i + 1];
    }
    // With an odd number of bytes one is left over after the pairs.
    if (i < size) even += data[i];
    return even + odd;
}
