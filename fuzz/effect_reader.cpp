// Fuzz target of the binary effect reader: a technique list is read inside its bytes or rejected,
// every pair names entries of the table, and what is read writes back into bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/cEffectResource.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void put32(std::string& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
}

std::string write(const cEffectBinary& binary) {
    std::string b;
    put32(b, u32(binary.names.size()));
    for (const std::string& name : binary.names) {
        put32(b, u32(name.size()));
        b += name;
    }
    put32(b, u32(binary.pairs.size()));
    for (const auto& [t, s] : binary.pairs) put32(b, t), put32(b, s);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cEffectBinary binary;
    std::string why;
    if (!readEffectBinary(data, size, binary, &why)) {
        check(!why.empty() && binary.names.empty() && binary.pairs.empty());
        return 0;
    }
    for (const auto& [t, s] : binary.pairs) check(t < binary.names.size() && s < binary.names.size());
    const std::string again = write(binary);
    check(again.size() <= size);
    cEffectBinary reread;
    check(readEffectBinary(reinterpret_cast<const u8*>(again.data()), again.size(), reread, &why));
    check(reread.names == binary.names && reread.pairs == binary.pairs);
    return 0;
}
