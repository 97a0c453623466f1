// UTF conversions, formatting, trimming, the command-line splitter and the byte sum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StringUtils.h"
#include "core/cStream.h"

namespace {
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}
}  // namespace

TEST(Utf, Utf16ToUtf8) {
    struct Case {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"\u00E9", bytes({0xC3, 0xA9})},
        {u"\u20AC", bytes({0xE2, 0x82, 0xAC})},
        {u"\u007F", bytes({0x7F})},
        {u"\u0080", bytes({0xC2, 0x80})},
        {u"\u07FF", bytes({0xDF, 0xBF})},
        {u"\u0800", bytes({0xE0, 0xA0, 0x80})},
        {std::u16string{char16_t(0xD83D), char16_t(0xDE00)}, bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
        {u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(toUtf8(c.in), c.out);
}

TEST(Utf, Utf8ToWide) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {bytes({0xC3, 0xA9}), u"\u00E9"},
        {bytes({0xE2, 0x82, 0xAC}), u"\u20AC"},
        {bytes({0x41, 0x80, 0x42}), std::u16string{u'A', char16_t(0xFFFD)}},
        {bytes({0xF0, 0x9F, 0x98, 0x80}), std::u16string{char16_t(0x07D8), char16_t(0xFFFD)}},
        {std::string("ab\0cd", 5), u"ab"},
        // Sequences cut short by the end of the text end the conversion without reading past it.
        {bytes({0x41, 0xC3}), std::u16string{u'A', char16_t(0xFFFD)}},
        {bytes({0xE2, 0x82}), std::u16string{char16_t(0xFFFD)}},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToWide(c.in), c.out);
}

TEST(Utf, RoundTripOfTheBasicPlane) {
    std::u16string all;
    for (u32 u = 1; u < 0x10000; u += 7) all += static_cast<char16_t>(u);
    EXPECT_EQ(utf8ToWide(toUtf8(all)), all);
}

TEST(Strings, TrimLowerAndFormat) {
    std::string t = " \t\r\n ";
    trim(t);
    EXPECT_EQ(t, "");
    t = bytes({0xA0, 'x', ' '});
    trim(t);
    EXPECT_EQ(t, bytes({0xA0, 'x'}));
    t = "\x01 word \x1f";
    trim(t);
    EXPECT_EQ(t, "word");

    EXPECT_EQ(toLower("MiXeD.PNG \xC3\x89"), "mixed.png \xC3\x89");
    EXPECT_EQ(intToString(-42), "-42");
    EXPECT_EQ(formatString("%s-%03d", "a", 7), "a-007");
    EXPECT_EQ(formatString("%s", std::string(2000, 'x').c_str()).size(), 999u);
}

TEST(Strings, FormatWideString) {
    EXPECT_EQ(formatWideString(u"%s has %i of %u", u"Ann", -3, 5u), u"Ann has -3 of 5");
    EXPECT_EQ(formatWideString(u"%S|%c|%x|%.2f|%%", "utf8 \xC3\xA9", int(u'\u20AC'), 255, 1.5), u"utf8 \u00E9|\u20AC|ff|1.50|%");
    EXPECT_EQ(formatWideString(u"%05d|%lld", 42, 1LL << 40), u"00042|1099511627776");
    EXPECT_EQ(formatWideString(u"%s", std::u16string(2000, u'x').c_str()).size(), 999u);
}

TEST(Strings, SplitCommandLine) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"-location  loc_01", {"-location", "loc_01"}},
        {"\t-pack\t", {"-pack"}},
        {"", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"x \"quoted text\" y", {"x", "", "y"}},
        {"open \"never closed", {"open"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out;
        splitCommandLine(out, c.text);
        EXPECT_EQ(out, c.words) << c.text;
    }
    std::vector<std::string> out{"kept"};
    splitCommandLine(out, nullptr);
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

TEST(Strings, ChecksumOfRemainingBytes) {
    cMemoryStream s;
    const u8 data[] = {1, 2, 0xFF};
    s.write(data, 3);
    EXPECT_EQ(checksumRemaining(s), 0u);  // at the end
    s.seek(0, cStream::kBegin);
    EXPECT_EQ(checksumRemaining(s), 258u);
    EXPECT_EQ(s.position(), 0u);
    s.seek(1, cStream::kBegin);
    EXPECT_EQ(checksumRemaining(s), 257u);

    cMemoryStream big;
    std::vector<u8> block(100001, 0xFF);
    big.write(block.data(), static_cast<u32>(block.size()));
    big.seek(0, cStream::kBegin);
    EXPECT_EQ(checksumRemaining(big), 100001u * 255u);
}
