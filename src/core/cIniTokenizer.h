// INI text scanner: cuts settings text into comment, section, key and value tokens, or reports the
// first syntax error with its code, message, line and column.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

class cStream;
class cMemoryStream;

class cIniTokenizer {
public:
    enum TokenType : u32 { kComment = 0, kSection = 1, kKey = 2, kValue = 3 };
    enum ErrorCode : u8 { kNoError = 0, kUnexpectedSymbol = 1, kUnexpectedEnd = 2 };

    static constexpr const char* kUnexpectedSymbolMessage = "Unexpacted symbol.";
    static constexpr const char* kUnexpectedEndMessage = "Unexpacted end of file.";

    struct Token {
        u32 type = kComment;
        std::string text;
    };

    cIniTokenizer() = default;
    // Tokenizes the stream's whole buffer, from its first byte whatever its position.
    explicit cIniTokenizer(const cMemoryStream& bytes);
    // Copies the whole source into memory and tokenizes that.
    explicit cIniTokenizer(cStream& source);
    virtual ~cIniTokenizer() = default;

    // Resets, then scans size bytes at data. After an error the token list is empty.
    void tokenize(const u8* data, u32 size);
    void reset();
    void setError(u8 code, const std::string& message);
    static bool isIdentifierChar(char c);

    bool hasBom = false;
    std::vector<Token> tokens;
    u32 line = 0;
    u32 column = 0;
    u8 errorCode = kNoError;
    std::string errorMessage;

private:
    void emit(u32 type, const u8* data, u32 start, u32 end);
};
