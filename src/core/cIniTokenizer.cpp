// INI text scanner: a single pass over the bytes with a five-state machine (idle, comment, section
// header, key, value).
#include "core/cIniTokenizer.h"

#include "core/StringUtils.h"
#include "core/cStream.h"

namespace {

// Splits INI bytes into a flat list of section, key, value and comment tokens. Both constructors
// run tokenize, which resets the object, walks the bytes once and calls emit whenever a token
// ends. A bad byte, or an end of input inside a header or key, records an error and empties the
// list, so the result is either all tokens or none. After an error, line and column stay where the
// scan stopped.
enum class State { kIdle, kComment, kSection, kKey, kValue };

bool isBlank(u8 c) { return c == ' ' || c == '\t'; }
bool isLineEnd(u8 c) { return c == '\r' || c == '\n'; }

}  // namespace

cIniTokenizer::cIniTokenizer(const cMemoryStream& bytes) {
    tokenize(bytes.data(), static_cast<u32>(bytes.size()));
}

cIniTokenizer::cIniTokenizer(cStream& source) {
    // The scanner needs the bytes in one block. The copy may end with the constructor because emit
    // copies each token's text.
    cMemoryStream copy(source);
    tokenize(copy.data(), static_cast<u32>(copy.size()));
}

void cIniTokenizer::reset() {
    tokens.clear();
    hasBom = false;
    line = 0;
    column = 0;
    errorCode = kNoError;
    errorMessage.clear();
}

void cIniTokenizer::setError(u8 code, const std::string& message) {
    errorCode = code;
    errorMessage = message;
}

// Plain ASCII ranges, independent of the locale. Bytes from 0x80 up are refused, so such text can
// appear only in values and comments.
bool cIniTokenizer::isIdentifierChar(char c) {
    const u8 b = static_cast<u8>(c);
    if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return true;
    switch (b) {
        case '_': case '-': case '+': case '#': case '@': case '$': case '.':
            return true;
        default:
            return false;
    }
}

void cIniTokenizer::emit(u32 type, const u8* data, u32 start, u32 end) {
    Token token;
    token.type = type;
    // An empty range still adds a token with empty text, so "key=" yields a key and an empty value
    // and the pairs stay matched.
    if (end > start) token.text.assign(reinterpret_cast<const char*>(data) + start, end - start);
    trim(token.text);
    tokens.push_back(std::move(token));
}

void cIniTokenizer::tokenize(const u8* data, u32 size) {
    reset();
    if (!data) size = 0;

    u32 pos = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        hasBom = true;
        pos = 3;
    }

    line = 1;
    column = 1;
    State state = State::kIdle;
    // start: first byte of the pending token; wordEnd: the blank that ended a key's or a header's
    // first word (start while none has); colonMark: the header's ':' (start while none has).
    u32 start = pos;
    u32 wordEnd = pos;
    u32 colonMark = pos;
    bool previousWasCr = false;

    while (pos < size) {
        const u8 c = data[pos];
        bool consumed = true;
        u8 error = kNoError;

        switch (state) {
            case State::kIdle:
                if (c == ' ' || isLineEnd(c)) {
                } else if (c == ';') {
                    state = State::kComment;
                    // A comment keeps its ';' in the token, while a header starts after its '['.
                    start = pos;
                } else if (c == '[') {
                    state = State::kSection;
                    start = wordEnd = colonMark = pos + 1;
                } else if (isIdentifierChar(static_cast<char>(c))) {
                    state = State::kKey;
                    start = wordEnd = pos;
                } else {
                    error = kUnexpectedSymbol;
                }
                break;

            case State::kComment:
                if (isLineEnd(c)) {
                    emit(kComment, data, start, pos);
                    state = State::kIdle;
                }
                break;

            case State::kSection:
                // colonMark and wordEnd never pass pos here, so data[colonMark] is inside the buffer.
                if (isBlank(c)) {
                    // colonMark rests on the first byte until a ':' is found, and that byte cannot
                    // be ':' itself. So this test means "colon seen, or first word not ended": "[a
                    // : b]" passes, "[a b]" fails at b.
                    if (data[colonMark] == ':' || wordEnd == start) wordEnd = pos;
                } else if (c == '.') {
                    if (pos == start) error = kUnexpectedSymbol;
                } else if (c == ':') {
                    if (colonMark != start || pos == start)
                        error = kUnexpectedSymbol;
                    else
                        colonMark = pos;
                } else if (c == ']') {
                    // The whole header becomes one token, colon included; "[a : b]" gives "a : b".
                    emit(kSection, data, start, pos);
                    state = State::kIdle;
                } else if (isIdentifierChar(static_cast<char>(c))) {
                    if (!(data[colonMark] == ':' || wordEnd == start)) error = kUnexpectedSymbol;
                } else {
                    error = kUnexpectedSymbol;
                }
                break;

            case State::kKey:
                if (c == '=') {
                    // In "name = 1" the key ends at the blank recorded in wordEnd; in "name=1" it
                    // ends at the '='.
                    emit(kKey, data, start, wordEnd != start ? wordEnd : pos);
                    state = State::kValue;
                    start = wordEnd = pos + 1;
                } else if (isBlank(c)) {
                    if (wordEnd == start) wordEnd = pos;
                } else if (isIdentifierChar(static_cast<char>(c))) {
                    if (wordEnd != start) error = kUnexpectedSymbol;
                } else {
                    // A line end also lands here, so a key without '=' is an error on its own
                    // line.
                    error = kUnexpectedSymbol;
                }
                break;

            case State::kValue:
                if (isLineEnd(c) || c == ';') {
                    emit(kValue, data, start, pos);
                    state = State::kIdle;
                    // The ';' is left for the idle state, which opens a comment with it: "a=1 ;
                    // note" gives "a", "1" and "; note".
                    consumed = c != ';';
                }
                break;
        }

        if (error != kNoError) {
            setError(error, kUnexpectedSymbolMessage);
            tokens.clear();
            return;
        }
        // Skips the position update so that the ';' is counted once. The idle state consumes it
        // next round, so the loop still advances.
        if (!consumed) continue;

        if (isLineEnd(c)) {
            // CR LF counts as one line end: the CR advances the line and the LF after it does not.
            // A lone CR or LF counts by itself.
            if (!(c == '\n' && previousWasCr)) {
                ++line;
                column = 1;
            }
        } else {
            ++column;
        }
        previousWasCr = c == '\r';
        ++pos;
    }

    // A comment or value may end with the input, without a final line end; a header still needs
    // its ']' and a key its '='.
    switch (state) {
        case State::kComment:
            emit(kComment, data, start, size);
            break;
        case State::kValue:
            emit(kValue, data, start, size);
            break;
        case State::kSection:
        case State::kKey:
            setError(kUnexpectedEnd, kUnexpectedEndMessage);
            tokens.clear();
            break;
        case State::kIdle:
            break;
    }
}
