// Tests of the basic value text forms, the numeric conversions and cVarValue.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "core/Values.h"
#include "core/cPropertyAccessor.h"

namespace {

TEST(ValueText, WritesEachBasicType) {
    struct Case {
        std::string got;
        const char* want;
    };
    // The u32 type is the odd one out: it is written as lowercase hex without a prefix, so 255
    // gives "ff", while the other integers are decimal. Floating-point values get six decimals,
    // which turns 1e-7 into zero.
    const Case cases[] = {
        {toString(true), "true"},
        {toString(false), "false"},
        {toString(0.5f), "0.500000"},
        {toString(-2.25), "-2.250000"},
        {toString(1e-7), "0.000000"},
        {toString(static_cast<i8>(-5)), "-5"},
        {toString(static_cast<i16>(-32768)), "-32768"},
        {intToString(-2147483647 - 1), "-2147483648"},
        {toString(std::numeric_limits<i64>::min()), "-9223372036854775808"},
        {toString(std::numeric_limits<i64>::max()), "9223372036854775807"},
        {toString(static_cast<u8>(200)), "200"},
        {toString(static_cast<u16>(65535)), "65535"},
        {toString(static_cast<u32>(255)), "ff"},
        {toString(static_cast<u32>(0xDEADBEEF)), "deadbeef"},
        {toString(static_cast<u32>(0)), "0"},
        {toString(std::numeric_limits<u64>::max()), "18446744073709551615"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ValueText, LongNumbersAreCutAt255Characters) {
    const std::string text = toString(1e300);
    // In full the text would have 301 digits, a point and six decimals, 308 characters. The cut
    // drops the end, so the leading digits and a minus sign survive.
    ASSERT_EQ(text.size(), 255u);
    EXPECT_EQ(text.substr(0, 5), "10000");  // 1e300 is 1000000000000000052504760255204420248704...
    EXPECT_EQ(toString(-1e300).front(), '-');

    // Room for 255 characters and the terminating zero. The text formatted into it would need 301
    // characters.
    char buffer[256];
    const std::string longText(300, 'x');
    formatBuffer(buffer, "%s!", longText.c_str());
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
    formatBuffer(buffer, "%d-%s", 7, "ok");
    EXPECT_STREQ(buffer, "7-ok");
}

TEST(ValueText, ParseBoolAcceptsOnlyOneAndTrue) {
    EXPECT_TRUE(parseBool("1"));
    EXPECT_TRUE(parseBool("true"));
    // The match is exact: case, surrounding blanks, a leading zero and other non-zero numbers all
    // make the result false.
    for (const char* text : {"TRUE", "True", " true", "true ", "01", "yes", "", "0", "false", "2"}) {
        EXPECT_FALSE(parseBool(text)) << '"' << text << '"';
    }
}

TEST(ValueText, Int32ReadsLeadingDecimalAndClamps) {
    struct Case {
        const char* text;
        i32 want;
    };
    // Leading white space and one sign are accepted, and reading stops at the first character that
    // is not a decimal digit. So "0x10" gives 0 from its first digit, "ff" gives 0 for want of
    // digits, and values out of range stop at the nearest limit.
    const Case cases[] = {
        {"42", 42},           {"  -5x", -5},          {"+7", 7},
        {"12.7", 12},         {"abc", 0},             {"", 0},
        {"-", 0},             {"ff", 0},              {"\t\n 9", 9},
        {"2147483647", 2147483647},                   {"2147483648", 2147483647},
        {"5000000000", 2147483647},                   {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999999", -2147483647 - 1},
        {"0x10", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInt32(c.text), c.want) << '"' << c.text << '"';
}

TEST(ValueText, SixtyFourBitValuesReadBackAsSixtyFourBits) {
    EXPECT_EQ(parseInt64("9223372036854775807"), std::numeric_limits<i64>::max());
    EXPECT_EQ(parseInt64("-9223372036854775808"), std::numeric_limits<i64>::min());
    // One past either end of the range gives that end and does not wrap around.
    EXPECT_EQ(parseInt64("9223372036854775808"), std::numeric_limits<i64>::max());
    EXPECT_EQ(parseInt64("-9223372036854775809"), std::numeric_limits<i64>::min());
    EXPECT_EQ(parseInt64("5000000000"), 5000000000LL);
    EXPECT_EQ(parseInt64(" -12abc"), -12);
    EXPECT_EQ(parseInt64("x"), 0);

    EXPECT_EQ(parseUInt64("18446744073709551615"), std::numeric_limits<u64>::max());
    EXPECT_EQ(parseUInt64("18446744073709551616"), std::numeric_limits<u64>::max());
    EXPECT_EQ(parseUInt64("99999999999999999999999"), std::numeric_limits<u64>::max());
    EXPECT_EQ(parseUInt64("5000000000"), 5000000000ULL);
    // A minus sign is accepted for unsigned values and wraps modulo 2 to the power of 64, so "-1"
    // gives the maximum. Values too large are clamped instead.
    EXPECT_EQ(parseUInt64("-1"), std::numeric_limits<u64>::max());
    EXPECT_EQ(parseUInt64("-2"), std::numeric_limits<u64>::max() - 1);
    EXPECT_EQ(parseUInt64("junk"), 0u);

    // Everything the writers produce reads back unchanged.
    for (i64 v : {std::numeric_limits<i64>::min(), i64(-1), i64(0), i64(1) << 40, std::numeric_limits<i64>::max()}) {
        EXPECT_EQ(parseInt64(toString(v)), v);
    }
    // The value with only the top bit set would be lost if the text passed through a signed 64-bit
    // integer.
    for (u64 v : {u64(0), u64(1) << 63, std::numeric_limits<u64>::max()}) EXPECT_EQ(parseUInt64(toString(v)), v);
}

TEST(ValueText, DoubleReadsLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double want;
    };
    // The longest valid decimal prefix counts. An exponent without digits is dropped, so "1e+" is
    // 1; a comma ends the number, so "1,000" is 1; hex, "inf" and "nan" are not accepted as such.
    const Case cases[] = {
        {"12.7", 12.7},   {"  -1.5e3", -1500.0}, {"+2.5", 2.5},   {".5", 0.5},    {"5.", 5.0},
        {"1e", 1.0},      {"1e+", 1.0},          {"2E2x", 200.0}, {"abc", 0.0},   {"", 0.0},
        {"-", 0.0},       {".", 0.0},            {"1.2.3", 1.2},  {"0x10", 0.0},  {"1e-400", 0.0},
        {"inf", 0.0},     {"nan", 0.0},          {"3,5", 3.0},    {"007", 7.0},   {"1,000", 1.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(parseDouble(c.text), c.want) << '"' << c.text << '"';
    // Overflow gives infinity with the sign of the text, whereas the underflowing "1e-400" in the
    // table gives 0.
    EXPECT_EQ(parseDouble("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDouble("-1e400"), -std::numeric_limits<double>::infinity());
    // Negative zero compares equal to zero, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(parseDouble("-0")));

    double v = 9.0;
    // The result is the number of characters consumed, leading blank included: one blank and "1.5"
    // make 4. Zero means that no number was found.
    EXPECT_EQ(scanDouble(" 1.5 2", v), 4u);
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(scanDouble("x", v), 0u);
}

TEST(ValueText, Hex32ReadsDigitsOrKeepsTheTarget) {
    struct Case {
        const char* text;
        u32 want;  // 0x5EED: the target kept its value
    };
    // A prefix needs no digits behind it: "0xg" still yields 0, since the "0" itself is a digit.
    // Nine digits overflow to 0xffffffff, and a sign or a bare "x" makes the parse fail.
    const Case cases[] = {
        {"ff", 0xff},     {"FF", 0xff},         {"0x10", 0x10},         {"0X1f", 0x1f},
        {"  a0z", 0xa0},  {"0", 0},             {"0xg", 0},             {"deadbeef", 0xdeadbeef},
        {"123456789", 0xffffffff},              {"zz", 0x5EED},         {"", 0x5EED},
        {"x1", 0x5EED},   {"-1", 0x5EED},       {" ", 0x5EED},
    };
    for (const Case& c : cases) {
        // Reset for each case, so an untouched target can be told from one that was written.
        u32 out = 0x5EED;
        // Success is expected exactly when the target changes. This works because none of the
        // texts spells the marker value itself.
        EXPECT_EQ(parseHex32(c.text, out), c.want != 0x5EED) << '"' << c.text << '"';
        EXPECT_EQ(out, c.want) << '"' << c.text << '"';
    }
}

TEST(ValueText, NumberConversions) {
    using values::convertNumber;
    // The fraction goes first, then the low eight bits are kept: 300.7 becomes 300, and 300 - 256
    // = 44.
    EXPECT_EQ(convertNumber<u8>(300.7f), 44);
    EXPECT_EQ(convertNumber<i32>(-2.7), -2);
    EXPECT_EQ(convertNumber<u8>(300), 44);
    // Only the low 16 bits remain: 70000 - 65536 = 4464.
    EXPECT_EQ(convertNumber<i16>(70000), 4464);
    EXPECT_EQ(convertNumber<u64>(static_cast<i8>(-1)), std::numeric_limits<u64>::max());  // sign-extended
    EXPECT_EQ(convertNumber<i64>(static_cast<u8>(255)), 255);                            // zero-extended
    EXPECT_EQ(convertNumber<u32>(-1.0), 0xffffffffu);  // through a 64-bit integer
    EXPECT_EQ(convertNumber<u32>(4294967295.0), 0xffffffffu);
    // 1e19 is above the signed 64-bit maximum of about 9.2e18, so this target cannot go through a
    // signed intermediate alone.
    EXPECT_EQ(convertNumber<u64>(1e19), 10000000000000000000ULL);
    // A float has 24 significant bits, too few for this value, so it rounds up to 2 to the power
    // of 32. The double below rounds the largest u64 in the same way.
    EXPECT_EQ(convertNumber<float>(4294967295u), 4294967296.0f);
    EXPECT_EQ(convertNumber<double>(std::numeric_limits<u64>::max()), 18446744073709551616.0);
    EXPECT_EQ(convertNumber<float>(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(convertNumber<float>(-1e300), -std::numeric_limits<float>::infinity());
    // Out of range and NaN give the lowest value of the intermediate integer, never undefined.
    EXPECT_EQ(convertNumber<i32>(std::nan("")), std::numeric_limits<i32>::min());
    // 1e10 would fit a 64-bit integer, so this shows that the i32 target goes through a 32-bit one
    // and does not merely lose its upper bits.
    EXPECT_EQ(convertNumber<i32>(1e10), std::numeric_limits<i32>::min());
    EXPECT_EQ(convertNumber<i64>(1e30), std::numeric_limits<i64>::min());
    // NaN compares unequal to zero and therefore counts as non-zero, while negative zero compares
    // equal to it.
    EXPECT_TRUE(values::isNonZero(std::nan("")));
    EXPECT_FALSE(values::isNonZero(-0.0));
}

TEST(ValueText, NumbersIgnoreTheUserLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the string returned by setlocale may be overwritten by the calls that follow.
    const std::string saved = old ? old : "C";
    // Two languages that write a decimal comma, each under two spellings, because systems name
    // their locales differently.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    bool switched = false;
    for (const char* name : names) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    // If no name was accepted, the locale was not changed and there is nothing to restore.
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Both results are taken while the comma locale is active. It is restored before the checks,
    // so later tests do not run under it.
    const std::string written = toString(0.5f);
    const double read = parseDouble("0.25");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(written, "0.500000");
    EXPECT_EQ(read, 0.25);
}

// cVarValue: every typed write stores the text form, every typed read parses it back.
TEST(VarValue, ReadsItsText) {
    cVarValue v("12.7");
    // The starting values differ from the expected results, so a getter that left its target alone
    // would be noticed.
    i32 i = 99;
    float f = 0.0f;
    bool b = true;
    v.getInt32(i);
    v.getFloat(f);
    // "12.7" is neither "1" nor "true", so the boolean read gives false although the number is not
    // zero.
    v.getBool(b);
    EXPECT_EQ(i, 12);
    EXPECT_FLOAT_EQ(f, 12.7f);
    EXPECT_FALSE(b);

    u32 u = 7;
    cVarValue("ff").getUInt32(u);
    EXPECT_EQ(u, 255u);
    // The same text depends on the type asked for: "ff" is 255 as u32, which reads hex, but 0 as
    // i32, which reads decimal.
    cVarValue("ff").getInt32(i);
    EXPECT_EQ(i, 0);
    cVarValue("0x10").getUInt32(u);
    EXPECT_EQ(u, 16u);
    // Text without a hex digit leaves the target alone, so the 16 of the previous read is still
    // there.
    cVarValue("zz").getUInt32(u);
    EXPECT_EQ(u, 16u);

    u64 big = 0;
    cVarValue("5000000000").getUInt64(big);
    EXPECT_EQ(big, 5000000000ULL);
    cVarValue("-1").getUInt64(big);
    EXPECT_EQ(big, std::numeric_limits<u64>::max());
    u8 small = 0;
    // The number is parsed in a wider type and then cut to eight bits, 300 - 256 = 44, not clamped
    // to 255.
    cVarValue("300").getUInt8(small);
    EXPECT_EQ(small, 44);
    i8 tiny = 0;
    // Wraps in the same way: -129 + 256 = 127.
    cVarValue("-129").getInt8(tiny);
    EXPECT_EQ(tiny, 127);
}

TEST(VarValue, WritesTextForms) {
    cVarValue v;
    std::string s = "unchanged";
    // A value built without text holds an empty string, and reading it does overwrite the target.
    v.getString(s);
    EXPECT_EQ(s, "");

    struct Case {
        void (*write)(cVarValue&);
        const char* want;
    };
    const Case cases[] = {
        {[](cVarValue& x) { x.setUInt32(255u); }, "ff"},
        {[](cVarValue& x) { x.setFloat(0.5f); }, "0.500000"},
        {[](cVarValue& x) { x.setDouble(-3.0); }, "-3.000000"},
        {[](cVarValue& x) { x.setInt8(static_cast<i8>(-5)); }, "-5"},
        {[](cVarValue& x) { x.setInt16(static_cast<i16>(-300)); }, "-300"},
        {[](cVarValue& x) { x.setInt32(-7); }, "-7"},
        {[](cVarValue& x) { x.setUInt8(static_cast<u8>(200)); }, "200"},
        {[](cVarValue& x) { x.setUInt16(static_cast<u16>(40000)); }, "40000"},
        {[](cVarValue& x) { x.setBool(false); }, "false"},
        {[](cVarValue& x) { x.setBool(true); }, "true"},
        {[](cVarValue& x) { x.setUInt64(std::numeric_limits<u64>::max()); }, "18446744073709551615"},
        {[](cVarValue& x) { x.setInt64(std::numeric_limits<i64>::min()); }, "-9223372036854775808"},
        {[](cVarValue& x) { x.setString("any text"); }, "any text"},
    };
    // The one object is reused for all cases, so each write also has to replace the text of the
    // one before.
    for (const Case& c : cases) {
        c.write(v);
        EXPECT_EQ(v.text(), c.want);
    }

    // The raw operations do nothing.
    int raw = 5;
    // The text is still that of the last case, "any text". Neither raw call may change it or the
    // integer.
    v.setValue(&raw);
    v.getValue(&raw);
    EXPECT_EQ(raw, 5);
    EXPECT_EQ(v.text(), "any text");
}

TEST(VarValue, EveryBasicTypeSurvivesARoundTrip) {
    cVarValue v;
    // The argument's type selects the setter and getter pair. It must match one of the branches
    // exactly, or nothing is written and the default value is compared.
    auto roundTrip = [&v](auto value) {
        using T = decltype(value);
        T back{};
        // With if constexpr, the branches for other types are discarded at compile time, so their
        // getters are not instantiated with a target of the wrong type.
        if constexpr (std::is_same_v<T, u64>) { v.setUInt64(value); v.getUInt64(back); }
        if constexpr (std::is_same_v<T, u32>) { v.setUInt32(value); v.getUInt32(back); }
        if constexpr (std::is_same_v<T, u16>) { v.setUInt16(value); v.getUInt16(back); }
        if constexpr (std::is_same_v<T, u8>) { v.setUInt8(value); v.getUInt8(back); }
        if constexpr (std::is_same_v<T, i64>) { v.setInt64(value); v.getInt64(back); }
        if constexpr (std::is_same_v<T, i32>) { v.setInt32(value); v.getInt32(back); }
        if constexpr (std::is_same_v<T, i16>) { v.setInt16(value); v.getInt16(back); }
        if constexpr (std::is_same_v<T, i8>) { v.setInt8(value); v.getInt8(back); }
        if constexpr (std::is_same_v<T, bool>) { v.setBool(value); v.getBool(back); }
        if constexpr (std::is_same_v<T, double>) { v.setDouble(value); v.getDouble(back); }
        if constexpr (std::is_same_v<T, float>) { v.setFloat(value); v.getFloat(back); }
        EXPECT_EQ(back, value) << "text " << v.text();
    };
    // 5000000000 needs more than 32 bits, so a pair that narrowed the value on the way would fail
    // here.
    for (u64 x : {u64(0), u64(5000000000ULL), std::numeric_limits<u64>::max()}) roundTrip(x);
    // These travel as hex text, "0", "ff" and "ffffffff", so writer and reader have to agree on
    // the base.
    for (u32 x : {0u, 0xffu, 0xffffffffu}) roundTrip(x);
    for (u16 x : {u16(0), u16(65535)}) roundTrip(x);
    for (u8 x : {u8(0), u8(255)}) roundTrip(x);
    for (i64 x : {std::numeric_limits<i64>::min(), i64(-5000000000LL), std::numeric_limits<i64>::max()}) roundTrip(x);
    for (i32 x : {std::numeric_limits<i32>::min(), 0, std::numeric_limits<i32>::max()}) roundTrip(x);
    for (i16 x : {std::numeric_limits<i16>::min(), std::numeric_limits<i16>::max()}) roundTrip(x);
    for (i8 x : {std::numeric_limits<i8>::min(), std::numeric_limits<i8>::max()}) roundTrip(x);
    for (bool x : {false, true}) roundTrip(x);
    // Exact comparison works because these values are exact in binary and need no more than the
    // six decimals that are written. A value such as 1e-7 would come back as 0.
    for (double x : {-2.5, 0.0, 123456.25}) roundTrip(x);
    for (float x : {-0.125f, 1000.5f}) roundTrip(x);
}

}  // namespace
