// The checked filling of the collection screens' count patterns.
#include "screens/CountText.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads a run of at most two digits at pattern[i]; false when there are more.
bool skipDigits(const std::string& pattern, size_t& i) {
    size_t digits = 0;
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
        ++i;
        // Having no digits is fine, as in "%d". The limit of two keeps a width or precision at 99
        // or less, which fits the caller's buffer.
        if (++digits > 2) return false;
    }
    return true;
}

std::string plain(int first, int second) { return std::to_string(first) + "/" + std::to_string(second); }

}  // namespace

std::string formatCountText(const std::string& pattern, int first, int second) {
    if (pattern.empty()) return plain(first, second);
    std::string out;
    const int values[2] = {first, second};
    int used = 0;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '%') {
            out += pattern[i++];
            continue;
        }
        // Remembers the '%' so that the whole conversion can be cut out once it has been checked.
        const size_t start = i++;
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        while (i < pattern.size() && std::strchr("-+ 0#", pattern[i]) != nullptr) ++i;
        if (!skipDigits(pattern, i)) return plain(first, second);
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            if (!skipDigits(pattern, i)) return plain(first, second);
        }
        // The end of the pattern is tested before the character is read. In "%ld" the 'l' stands
        // where d, i or u must be, so the plain form is returned.
        if (i >= pattern.size() || std::strchr("diu", pattern[i]) == nullptr || used == 2) {
            return plain(first, second);
        }
        const std::string conversion = pattern.substr(start, i - start + 1);
        ++i;
        char buffer[128];
        // Only the checked piece reaches snprintf, with one int each time: "%3d of %d" with 12 and
        // 30 gives " 12 of 30".
        const int written = std::snprintf(buffer, sizeof(buffer), conversion.c_str(), values[used++]);
        if (written < 0 || written >= static_cast<int>(sizeof(buffer))) return plain(first, second);
        out += buffer;
    }
    // A pattern with one conversion shows only the first number, and one with none comes back as
    // its literal text.
    return out;
}
