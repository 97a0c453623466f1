// Tests of the INI tokenizer: token sequences, error codes with their positions, truncated input.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/cIniTokenizer.h"
#include "core/cStream.h"

namespace {

using Token = cIniTokenizer::Token;

// Tokenizes a copy in a heap block of exactly the text's size, so a read past the end is caught
// by the sanitizer build.
cIniTokenizer tokenizeExact(const std::string& text) {
    // A std::string keeps a zero byte after its text, so scanning the string's own buffer would
    // hide a read one byte too far. The copy has no such spare byte.
    std::unique_ptr<u8[]> bytes(new u8[text.size() ? text.size() : 1]);
    if (!text.empty()) std::memcpy(bytes.get(), text.data(), text.size());
    cIniTokenizer ini;
    // Empty text goes in as a null pointer with size 0, so the tokenizer must not read through the
    // pointer in that case. The copy is freed on return, so the returned tokens must hold their
    // own text and not point into it.
    ini.tokenize(text.empty() ? nullptr : bytes.get(), static_cast<u32>(text.size()));
    return ini;
}

// Used for failure messages: {2, "k"} becomes "2:<k> ". The angle brackets make blanks at the ends
// of a token and empty texts visible.
std::string describe(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) out += std::to_string(t.type) + ":<" + t.text + "> ";
    return out;
}

// The fatal size check returns before the loop can index past the shorter list. It leaves only
// this helper, so the calling test still runs its remaining checks.
void expectTokens(const cIniTokenizer& ini, const std::vector<Token>& expected) {
    ASSERT_EQ(ini.tokens.size(), expected.size()) << describe(ini.tokens);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ini.tokens[i].type, expected[i].type) << "token " << i << ": " << describe(ini.tokens);
        EXPECT_EQ(ini.tokens[i].text, expected[i].text) << "token " << i;
    }
}

// The UTF-8 byte order mark, three bytes long; the truncation test starts its cuts at 3 because of
// that length.
const std::string kBom = "\xEF\xBB\xBF";

// A text that uses every kind of item, CR LF and LF line ends, several items on one line and
// UTF-8 inside a value.
const std::string kSample =
    "; settings\r\n"
    "[main:sub part]\r\n"
    "name = Hello World ; trailing\n"
    "empty=\n"
    "  [x] a=b;c\n"
    "path\t= \"a=b\" [q] \xC3\xA9t\xC3\xA9\n"
    "[ spaced]\n"
    "last =  tail value  ";

// In the order of kSample, which the truncation test also relies on when it compares by index. A
// key with nothing after '=' still yields a value token with empty text, so keys and values stay
// paired. A ';' ends a value even without a blank before it ("a=b;c"), while quotes, '=' and '['
// inside a value are kept as they are.
const std::vector<Token> kSampleTokens = {
    {cIniTokenizer::kComment, "; settings"},
    {cIniTokenizer::kSection, "main:sub part"},
    {cIniTokenizer::kKey, "name"},
    {cIniTokenizer::kValue, "Hello World"},
    {cIniTokenizer::kComment, "; trailing"},
    {cIniTokenizer::kKey, "empty"},
    {cIniTokenizer::kValue, ""},
    {cIniTokenizer::kSection, "x"},
    {cIniTokenizer::kKey, "a"},
    {cIniTokenizer::kValue, "b"},
    {cIniTokenizer::kComment, ";c"},
    {cIniTokenizer::kKey, "path"},
    {cIniTokenizer::kValue, "\"a=b\" [q] \xC3\xA9t\xC3\xA9"},
    {cIniTokenizer::kSection, "spaced"},
    {cIniTokenizer::kKey, "last"},
    {cIniTokenizer::kValue, "tail value"},
};

TEST(IniTokenizer, WellFormedTextGivesTokensInOrder) {
    const cIniTokenizer ini = tokenizeExact(kSample);
    EXPECT_EQ(ini.errorCode, cIniTokenizer::kNoError);
    EXPECT_EQ(ini.errorMessage, "");
    EXPECT_FALSE(ini.hasBom);
    expectTokens(ini, kSampleTokens);
    // Eight lines (the CR LF pairs count once); the scan ends after "last =  tail value  ".
    EXPECT_EQ(ini.line, 8u);
    // The last line has 20 characters, so the scan stops at column 21, one past the end. The two
    // trailing blanks are counted here although they are trimmed from the value.
    EXPECT_EQ(ini.column, 21u);
}

TEST(IniTokenizer, ByteOrderMarkIsSkippedAndRecorded) {
    const cIniTokenizer ini = tokenizeExact(kBom + kSample);
    EXPECT_TRUE(ini.hasBom);
    EXPECT_EQ(ini.errorCode, cIniTokenizer::kNoError);
    expectTokens(ini, kSampleTokens);
    EXPECT_EQ(ini.line, 8u);
    EXPECT_EQ(ini.column, 21u);

    // A partial mark is not one: its first byte is an unexpected symbol.
    const cIniTokenizer partial = tokenizeExact("\xEF\xBB");
    EXPECT_FALSE(partial.hasBom);
    EXPECT_EQ(partial.errorCode, cIniTokenizer::kUnexpectedSymbol);
    EXPECT_EQ(partial.column, 1u);
}

TEST(IniTokenizer, SmallTextsAtTheEdges) {
    struct Case {
        const char* name;
        std::string text;
        // Types are written as numbers: 0 comment, 1 section, 2 key, 3 value.
        std::vector<Token> tokens;
    };
    // The case with control bytes passes its length, 7, because a string built from the bare
    // literal would end at the embedded zero and lose the final blank too.
    const std::vector<Case> cases = {
        {"empty data", "", {}},
        {"blank lines only", " \r\n\n\r  ", {}},
        {"value to end of data", "k=v", {{2, "k"}, {3, "v"}}},
        {"'=' at end of data", "k=", {{2, "k"}, {3, ""}}},
        {"comment to end of data", "; end", {{0, "; end"}}},
        {"blanks around key and value", "key \t =  \t value \t \n", {{2, "key"}, {3, "value"}}},
        {"value then comment", "k=v;rest = x", {{2, "k"}, {3, "v"}, {0, ";rest = x"}}},
        {"header, key, value, comment on one line", "[s] k=v ;c", {{1, "s"}, {2, "k"}, {3, "v"}, {0, ";c"}}},
        {"items separated by blanks", "[a] [b]", {{1, "a"}, {1, "b"}}},
        {"empty header", "[]", {{1, ""}}},
        {"blank and word after ':'", "[a :b c d]", {{1, "a :b c d"}}},
        {"'.' inside and after a header word", "[a.b .]", {{1, "a.b ."}}},
        {"every identifier character", "_-+#@$.09azAZ=1", {{2, "_-+#@$.09azAZ"}, {3, "1"}}},
        {"trailing control bytes trimmed", std::string("k= v\x01\x00 ", 7), {{2, "k"}, {3, "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cIniTokenizer ini = tokenizeExact(c.text);
        EXPECT_EQ(ini.errorCode, cIniTokenizer::kNoError);
        EXPECT_EQ(ini.errorMessage, "");
        expectTokens(ini, c.tokens);
    }
    const cIniTokenizer empty = tokenizeExact("");
    EXPECT_EQ(empty.line, 1u);
    EXPECT_EQ(empty.column, 1u);
}

TEST(IniTokenizer, ErrorsCarryCodeMessageAndPosition) {
    struct Case {
        const char* name;
        std::string text;
        // 1 is kUnexpectedSymbol, 2 is kUnexpectedEnd.
        u8 code;
        u32 line;
        // Counted from 1. For code 1 it is the column of the refused byte, which may be the line
        // end itself: "key" and a line feed give 4. For code 2 it is one past the last byte:
        // "[abc" gives 5.
        u32 column;
    };
    const std::vector<Case> cases = {
        {"second word in a key", "key word=1", 1, 1, 5},
        {"key without '=' before line end", "[s]\nkey\nx=1", 1, 2, 4},
        {"key without '=' at end of data", "[s]\nkey", 2, 2, 4},
        {"key then blank at end of data", "key  ", 2, 1, 6},
        {"';' inside a key", "key ;c", 1, 1, 5},
        {"header starting with '.'", "[.a]", 1, 1, 2},
        {"header starting with ':'", "[:a]", 1, 1, 2},
        {"second ':' in a header", "[a:b:c]", 1, 1, 5},
        {"header not closed before line end", "[abc\n]", 1, 1, 5},
        {"header not closed at end of data", "[abc", 2, 1, 5},
        {"'[' at end of data", "[", 2, 1, 2},
        {"second word in a header", "[ab c]", 1, 1, 5},
        {"two blanks after '['", "[  a]", 1, 1, 4},
        {"'[' inside a header", "[a[b]", 1, 1, 3},
        {"tab at start of a line", "a=1\n\tb=2", 1, 2, 1},
        {"tab as first byte", "\tkey=1", 1, 1, 1},
        {"'=' with no key", "=x", 1, 1, 1},
        {"']' outside a header", "[a]]", 1, 1, 4},
        {"byte above 0x7F outside a value", "\xC3\xA9=1", 1, 1, 1},
        {"CR LF counts one line", "a=1\r\nb=2\r\n c d", 1, 3, 4},
        {"lone CR and lone LF count one line each", "a=1\rb=2\n\r\n\r!", 1, 5, 1},
        {"line ends inside comments count", ";x\r\n;y\n;z\r?", 1, 4, 1},
        {"mark bytes do not count as columns", kBom + "x y", 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cIniTokenizer ini = tokenizeExact(c.text);
        EXPECT_EQ(ini.errorCode, c.code);
        EXPECT_EQ(ini.errorMessage, c.code == 1 ? "Unexpacted symbol." : "Unexpacted end of file.");
        EXPECT_EQ(ini.line, c.line);
        EXPECT_EQ(ini.column, c.column);
        // An error discards the whole list, including items completed before it: "[s]\nkey" has a
        // finished header, yet no token remains.
        EXPECT_TRUE(ini.tokens.empty()) << describe(ini.tokens);
    }
}

// Every prefix of a valid text scans exactly like the full text up to its end: it succeeds with a
// prefix of the full token list (the last token possibly cut short), or stops with code 2 inside a
// header or a key.
TEST(IniTokenizer, TruncatedInputNeverFailsEarlyOrOverreads) {
    // With the mark, the cuts start after it (a cut inside the mark is a stray byte, tested above).
    for (const std::string& full : {kSample, kBom + kSample}) {
        // Only the text with the mark is longer than kSample, so only it starts at 3. The upper
        // bound is inclusive, so the uncut text is scanned as well.
        for (size_t n = full.size() > kSample.size() ? 3 : 0; n <= full.size(); ++n) {
            SCOPED_TRACE("prefix length " + std::to_string(n) + " of " + std::to_string(full.size()));
            const cIniTokenizer ini = tokenizeExact(full.substr(0, n));
            // Either outcome is accepted at each length, so the loop alone does not settle which
            // cuts must fail; the fixed texts after it do.
            if (ini.errorCode != cIniTokenizer::kNoError) {
                EXPECT_EQ(ini.errorCode, cIniTokenizer::kUnexpectedEnd);
                EXPECT_EQ(ini.errorMessage, "Unexpacted end of file.");
                EXPECT_TRUE(ini.tokens.empty());
                continue;
            }
            // Fatal, because the loop below indexes kSampleTokens by the position in the scanned
            // list.
            ASSERT_LE(ini.tokens.size(), kSampleTokens.size());
            for (size_t i = 0; i < ini.tokens.size(); ++i) {
                EXPECT_EQ(ini.tokens[i].type, kSampleTokens[i].type) << "token " << i;
                // Only the last token can be cut short, so earlier ones must match in full. The
                // last must be a leading part of its full text: a cut after "name = Hel" leaves
                // "Hel" of "Hello World", and a cut right after '=' leaves an empty value.
                if (i + 1 < ini.tokens.size())
                    EXPECT_EQ(ini.tokens[i].text, kSampleTokens[i].text) << "token " << i;
                else
                    EXPECT_EQ(kSampleTokens[i].text.rfind(ini.tokens[i].text, 0), 0u)
                        << "last token <" << ini.tokens[i].text << "> is not a prefix";
            }
        }
    }
    // The cuts that end inside a header or a key are errors, the others are not.
    EXPECT_EQ(tokenizeExact("[main:su").errorCode, cIniTokenizer::kUnexpectedEnd);
    EXPECT_EQ(tokenizeExact("[s]\nna").errorCode, cIniTokenizer::kUnexpectedEnd);
    EXPECT_EQ(tokenizeExact("[s]\nname = Hel").errorCode, cIniTokenizer::kNoError);
}

TEST(IniTokenizer, ReusedTokenizerStartsAfresh) {
    cIniTokenizer ini;
    EXPECT_EQ(ini.line, 0u);
    EXPECT_EQ(ini.column, 0u);
    // Chosen to set both the mark flag and the error state, so anything the next call fails to
    // clear shows up.
    const std::string bad = kBom + "[unclosed";
    ini.tokenize(reinterpret_cast<const u8*>(bad.data()), static_cast<u32>(bad.size()));
    EXPECT_TRUE(ini.hasBom);
    EXPECT_EQ(ini.errorCode, cIniTokenizer::kUnexpectedEnd);

    const std::string good = "k=v";
    ini.tokenize(reinterpret_cast<const u8*>(good.data()), static_cast<u32>(good.size()));
    // The second text has no mark, so the flag must be cleared by the call and not merely set when
    // a mark is found.
    EXPECT_FALSE(ini.hasBom);
    EXPECT_EQ(ini.errorCode, cIniTokenizer::kNoError);
    EXPECT_EQ(ini.errorMessage, "");
    expectTokens(ini, {{2, "k"}, {3, "v"}});

    ini.reset();
    EXPECT_TRUE(ini.tokens.empty());
    EXPECT_EQ(ini.line, 0u);
}

TEST(IniTokenizer, StreamConstructorsReadTheWholeBuffer) {
    const std::string text = "[s]\nk = v\n";
    cMemoryStream bytes;
    bytes.write(text.data(), static_cast<u32>(text.size()));
    ASSERT_EQ(bytes.position(), text.size());  // the position does not matter

    // The cast here and the cStream reference further down present the same object under two
    // static types, which is what overload resolution goes by.
    const cIniTokenizer fromMemory(static_cast<const cMemoryStream&>(bytes));
    expectTokens(fromMemory, {{1, "s"}, {2, "k"}, {3, "v"}});

    // Offset 5 lies just after 'k'. Reading from there would begin at " = v", a '=' with no key,
    // and give an error instead of the three tokens.
    bytes.seek(5, cStream::kBegin);
    cStream& stream = bytes;
    const cIniTokenizer fromStream(stream);
    expectTokens(fromStream, {{1, "s"}, {2, "k"}, {3, "v"}});

    // A stream that was never written to counts as empty data, not as a failure.
    cMemoryStream none;
    const cIniTokenizer fromEmpty(static_cast<const cMemoryStream&>(none));
    EXPECT_TRUE(fromEmpty.tokens.empty());
    EXPECT_EQ(fromEmpty.errorCode, cIniTokenizer::kNoError);
}

}  // namespace
