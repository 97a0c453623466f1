// NamePair: two names written as "first.second", the value of resource-reference properties.
#pragma once

#include <string>

#include "core/cNameRegistry.h"

// A resource reference {resource name, part name}; both -1 when unset.
struct NamePair {
    NameId first;
    NameId second;

    NamePair() = default;
    NamePair(NameId a, NameId b) : first(a), second(b) {}
    explicit NamePair(const std::string& text) { parse(text); }

    // Splits at the first '.'; a text without a dot names the whole text and "default".
    void parse(const std::string& text);
    // The two names joined by '.'; a name that names nothing is written as the empty text.
    void toString(std::string& out) const;
    std::string toString() const {
        std::string out;
        toString(out);
        return out;
    }

    friend bool operator==(const NamePair& a, const NamePair& b) {
        return a.first == b.first && a.second == b.second;
    }
};
