// Parsing and writing of NamePair resource references.
#include "core/NamePair.h"

void NamePair::parse(const std::string& text) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos) {
        first.assign(text);
        // Built once, on the first text without a dot, then reused.
        static const NameId defaultName("default");
        second = defaultName;
        return;
    }
    // Later dots stay in the second name: "a.b.c" gives "a" and "b.c".
    first.assign(std::string_view(text).substr(0, dot));
    second.assign(std::string_view(text).substr(dot + 1));
}

void NamePair::toString(std::string& out) const {
    // Assignment drops whatever out held before.
    out = first.toString();
    out += '.';
    out += second.toString();
}
