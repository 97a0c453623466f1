// Fuzz target of the INI tokenizer: arbitrary bytes must give either tokens or one clean error,
// and the same result with a byte order mark in front.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/cIniTokenizer.h"
#include "core/cStream.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkResult(const cIniTokenizer& ini) {
    check(ini.line >= 1 && ini.column >= 1);
    switch (ini.errorCode) {
        case cIniTokenizer::kNoError:
            check(ini.errorMessage.empty());
            break;
        case cIniTokenizer::kUnexpectedSymbol:
            check(ini.errorMessage == "Unexpacted symbol.");
            check(ini.tokens.empty());
            break;
        case cIniTokenizer::kUnexpectedEnd:
            check(ini.errorMessage == "Unexpacted end of file.");
            check(ini.tokens.empty());
            break;
        default:
            check(false);
    }
    for (const cIniTokenizer::Token& token : ini.tokens) {
        check(token.type <= cIniTokenizer::kValue);
        if (!token.text.empty()) {
            check(static_cast<unsigned char>(token.text.front()) > 32);
            check(static_cast<unsigned char>(token.text.back()) > 32);
        }
        if (token.type == cIniTokenizer::kComment) check(token.text[0] == ';');
    }
}

bool sameResult(const cIniTokenizer& a, const cIniTokenizer& b) {
    if (a.errorCode != b.errorCode || a.line != b.line || a.column != b.column) return false;
    if (a.tokens.size() != b.tokens.size()) return false;
    for (size_t i = 0; i < a.tokens.size(); ++i)
        if (a.tokens[i].type != b.tokens[i].type || a.tokens[i].text != b.tokens[i].text) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const u32 n = static_cast<u32>(size);

    // An exactly sized copy, so a read past the end is caught.
    std::vector<u8> bytes(data, data + size);
    cIniTokenizer ini;
    ini.tokenize(bytes.empty() ? nullptr : bytes.data(), n);
    checkResult(ini);

    // The stream constructor reads the same bytes.
    cMemoryStream stream;
    if (n) stream.write(data, n);
    const cIniTokenizer fromStream(static_cast<cStream&>(stream));
    check(sameResult(ini, fromStream) && ini.hasBom == fromStream.hasBom);

    // A byte order mark in front changes nothing but the flag.
    if (!ini.hasBom) {
        std::vector<u8> marked = {0xEF, 0xBB, 0xBF};
        marked.insert(marked.end(), data, data + size);
        cIniTokenizer withMark;
        withMark.tokenize(marked.data(), static_cast<u32>(marked.size()));
        check(withMark.hasBom);
        check(sameResult(ini, withMark));
    }
    return 0;
}
