// UTF conversions, formatting, trimming, the command-line splitter and the byte sum.
#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "core/ShellServices.h"
#include "core/StringUtils.h"
#include "core/cStream.h"

namespace {
// Takes ints so that values above 0x7F can be listed without a narrowing error where char is
// signed. Each one is appended singly, so a zero would be kept as a byte.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}
}  // namespace

// Each 16-bit unit is encoded by itself, with the length changing between 0x7F and 0x80 and
// between 0x7FF and 0x800. A surrogate pair therefore becomes two three-byte sequences, six bytes
// in all, where standard UTF-8 has one of four.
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

// A stray continuation byte yields U+FFFD and ends the conversion, so the B after 0x80 is lost.
// 0xF0 is decoded as a three-byte lead: F0 9F 98 gives (0 << 12) | (0x1F << 6) | 0x18 = 0x07D8,
// and the leftover 0x80 then ends the text. A zero byte ends it too, without U+FFFD.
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
    // Starts at 1 because a zero would end the conversion back. The steps of 7 also land on lone
    // surrogates such as 0xD805, which survive because units are converted one by one.
    for (u32 u = 1; u < 0x10000; u += 7) all += static_cast<char16_t>(u);
    EXPECT_EQ(utf8ToWide(toUtf8(all)), all);
}

TEST(Strings, TrimLowerAndFormat) {
    std::string t = " \t\r\n ";
    trim(t);
    EXPECT_EQ(t, "");
    // 0xA0 is negative where char is signed, so a plain signed comparison with the space would
    // trim it. Control bytes such as 0x01 and 0x1F do go, as the next case shows.
    t = bytes({0xA0, 'x', ' '});
    trim(t);
    EXPECT_EQ(t, bytes({0xA0, 'x'}));
    t = "\x01 word \x1f";
    trim(t);
    EXPECT_EQ(t, "word");

    EXPECT_EQ(toLower("MiXeD.PNG \xC3\x89"), "mixed.png \xC3\x89");
    EXPECT_EQ(intToString(-42), "-42");
    EXPECT_EQ(formatString("%s-%03d", "a", 7), "a-007");
    // Output is cut at 999 characters; longer text is shortened rather than refused.
    EXPECT_EQ(formatString("%s", std::string(2000, 'x').c_str()).size(), 999u);
}

TEST(Strings, WideCaseFoldingNeedsNoLocale) {
    // The state of a process (or a tool) that never called setlocale: the "C" locale.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    // Besides plain letters, the rows hold units that must stay, such as U+00D7 between two ranges
    // of capitals, and capitals whose lower case lies far away: U+0178 gives U+00FF and U+1E9E
    // gives U+00DF. U+FF21 and U+0531 stay as they are.
    struct Case {
        std::u16string in, lowered;
    } cases[] = {
        {u"ABC xyz 09.", u"abc xyz 09."},
        {u"\u00C0\u00C9\u00D6\u00D7\u00D8\u00DE\u00DF\u00FF", u"\u00E0\u00E9\u00F6\u00D7\u00F8\u00FE\u00DF\u00FF"},
        {u"\u0100\u0101\u0130\u0131\u0141\u0152\u0160\u0178\u017D\u017F",
         u"\u0101\u0101\u0069\u0131\u0142\u0153\u0161\u00FF\u017E\u017F"},
        {u"\u0386\u0388\u038C\u038F\u0391\u03A3\u03A9\u03AB\u03C2",
         u"\u03AC\u03AD\u03CC\u03CE\u03B1\u03C3\u03C9\u03CB\u03C2"},
        {u"\u0401\u0404\u0410\u042F\u0462\u04C0\u04C1\u04D0\u0451",
         u"\u0451\u0454\u0430\u044F\u0463\u04CF\u04C2\u04D1\u0451"},
        {u"\u1EA0\u1E9E\u20AC\uFF21\u0531", u"\u1EA1\u00DF\u20AC\uFF21\u0531"},
    };
    for (const Case& c : cases) EXPECT_EQ(toLowerWide(c.in), c.lowered) << toUtf8(c.in);

    // Across the ranges of the table, the result is what the C library gives in a UTF-8 locale.
    if (std::setlocale(LC_CTYPE, "C.UTF-8")) {
        // Both ends are inclusive. U+0531 and U+FF21 lie outside these blocks, since towlower may
        // lower them while toLowerWide does not. Without the C.UTF-8 locale only the rows above
        // are checked.
        const std::pair<u32, u32> blocks[] = {{0x0000, 0x017F}, {0x0370, 0x052F}, {0x1E00, 0x1EFF}};
        for (const auto& [first, last] : blocks) {
            for (u32 unit = first; unit <= last; ++unit) {
                const auto expected = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
                EXPECT_EQ(u32(toLowerUnit(static_cast<char16_t>(unit))), u32(expected)) << std::hex << unit;
            }
        }
    }
    // The locale belongs to the whole process, so later tests would inherit the change. The name
    // was copied into a string because later setlocale calls may overwrite the returned buffer.
    std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(Strings, FormatWideString) {
    EXPECT_EQ(formatWideString(u"%s has %i of %u", u"Ann", -3, 5u), u"Ann has -3 of 5");
    // %S takes a narrow UTF-8 string, whereas %s takes a UTF-16 one; %c takes a single UTF-16 unit
    // passed as int.
    EXPECT_EQ(formatWideString(u"%S|%c|%x|%.2f|%%", "utf8 \xC3\xA9", int(u'\u20AC'), 255, 1.5), u"utf8 \u00E9|\u20AC|ff|1.50|%");
    EXPECT_EQ(formatWideString(u"%05d|%lld", 42, 1LL << 40), u"00042|1099511627776");
    EXPECT_EQ(formatWideString(u"%s", std::u16string(2000, u'x').c_str()).size(), 999u);
}

TEST(Strings, SplitCommandLine) {
    // A quoted part leaves an empty word in place of its text, and an unclosed quote adds no word
    // at all.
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
    // Null text leaves the list as it was, earlier words included.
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
    // 1 + 2 + 255 = 258: bytes count as unsigned. The sum runs from the current position to the
    // end, and the position is put back afterwards.
    EXPECT_EQ(checksumRemaining(s), 258u);
    EXPECT_EQ(s.position(), 0u);
    s.seek(1, cStream::kBegin);
    EXPECT_EQ(checksumRemaining(s), 257u);

    cMemoryStream big;
    // The sum, 25500255, needs more than 16 bits, and the odd length is no multiple of an even
    // block size.
    std::vector<u8> block(100001, 0xFF);
    big.write(block.data(), static_cast<u32>(block.size()));
    big.seek(0, cStream::kBegin);
    EXPECT_EQ(checksumRemaining(big), 100001u * 255u);
}
