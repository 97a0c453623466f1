// Tests of the property binder families and of cPropertySet lookup, binding and fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/cPropertySet.h"

namespace {

// Reads every numeric type from an accessor whose targets start at sentinels; true when none of
// them was changed.
bool numbersUntouched(cPropertyAccessor& a) {
    u64 v1 = 11;
    u32 v2 = 12;
    u16 v3 = 13;
    u8 v4 = 14;
    i64 v5 = 15;
    i32 v6 = 16;
    i16 v7 = 17;
    i8 v8 = 18;
    double v9 = 19.0;
    float v10 = 20.0f;
    // There are ten reads here, and UnsupportedReadStillAsksTheGetter compares its getter count
    // with that number, so adding a type changes its expectation.
    a.getUInt64(v1);
    a.getUInt32(v2);
    a.getUInt16(v3);
    a.getUInt8(v4);
    a.getInt64(v5);
    a.getInt32(v6);
    a.getInt16(v7);
    a.getInt8(v8);
    a.getDouble(v9);
    a.getFloat(v10);
    return v1 == 11 && v2 == 12 && v3 == 13 && v4 == 14 && v5 == 15 && v6 == 16 && v7 == 17 && v8 == 18 &&
           v9 == 19.0 && v10 == 20.0f;
}

// Writes every numeric type in turn.
void writeAllNumbers(cPropertyAccessor& a) {
    // The helper checks nothing itself. Callers compare the bound object afterwards to show that
    // the writes were ignored.
    a.setUInt64(1);
    a.setUInt32(2);
    a.setUInt16(3);
    a.setUInt8(4);
    a.setInt64(5);
    a.setInt32(6);
    a.setInt16(7);
    a.setInt8(8);
    a.setDouble(9.0);
    a.setFloat(10.0f);
}

std::string textOf(cPropertyAccessor& a) {
    // The target starts empty, so a read that leaves it alone looks the same as one that returns
    // empty text. Tests that care about the difference pass their own string.
    std::string s;
    a.getString(s);
    return s;
}

// An object with a getter and setter pair for every member-bound value type, counting the calls.
template <class T>
struct Holder {
    // Value-initialised, so numbers start at 0 and bools at false. Tests also set this field
    // directly, which changes the state without touching the counters.
    T value{};
    int gets = 0;
    int sets = 0;
    void get(T& out) {
        ++gets;
        out = value;
    }
    void set(const T& in) {
        ++sets;
        value = in;
    }
};

// The bound object of the adjusted kind sits behind another base, so calls need the this-adjustment.
struct Padding {
    // The virtual destructor and the array give this base a real size, so on the usual layouts the
    // Holder bases that follow it in Component start at a non-zero offset.
    virtual ~Padding() = default;
    double pad[3] = {1, 2, 3};
};
// Both Holder bases declare value, get and set, so an unqualified use through Component is
// ambiguous. Code has to name the base, as in &Holder<i32>::get, or go through ints() and
// floats().
struct Component : Padding, Holder<i32>, Holder<float> {};

// Runs one test body over both storage kinds of the member families.
enum class Kind { Member, Adjusted };
// The test framework builds a new fixture for each test run, so values and call counters start
// fresh.
class MemberFamilies : public ::testing::TestWithParam<Kind> {
protected:
    cPropertySet set;
    Component component;

    cPropertyAccessor& bindInt() {
        // The plain form receives a pointer already converted to the Holder base that owns the
        // methods. The Mi form receives the whole Component, so the binding itself must reach the
        // right base.
        if (GetParam() == Kind::Member) {
            set.addInt("n", static_cast<Holder<i32>*>(&component), &Holder<i32>::get, &Holder<i32>::set);
        } else {
            set.addIntMi("n", &component, &Holder<i32>::get, &Holder<i32>::set);
        }
        // The set owns the accessor, so the returned reference is good while the set lives and "n"
        // is not bound again.
        return *set.find("n");
    }
    cPropertyAccessor& bindFloat() {
        if (GetParam() == Kind::Member) {
            set.addFloat("f", static_cast<Holder<float>*>(&component), &Holder<float>::get, &Holder<float>::set);
        } else {
            set.addFloatMi("f", &component, &Holder<float>::get, &Holder<float>::set);
        }
        return *set.find("f");
    }
    Holder<i32>& ints() { return component; }
    Holder<float>& floats() { return component; }
};

TEST_P(MemberFamilies, IntegerConvertsNumbersAndText) {
    cPropertyAccessor& p = bindInt();
    // Fractions are cut towards zero: -2.7 becomes -2, not -3.
    p.setFloat(-2.7f);
    EXPECT_EQ(ints().value, -2);
    p.setUInt64(0x100000005ULL);  // narrowing keeps the low bits
    EXPECT_EQ(ints().value, 5);
    // Text is read like a C number: leading blanks are skipped and reading stops at the first
    // character that does not fit, giving 300.
    p.setString(" 300xyz");
    EXPECT_EQ(ints().value, 300);
    EXPECT_EQ(textOf(p), "300");
    // A narrower read keeps the low byte: 300 is 0x12C, and 0x2C is 44.
    u8 low = 0;
    p.getUInt8(low);
    EXPECT_EQ(low, 44);
    double d = 0;
    p.getDouble(d);
    EXPECT_EQ(d, 300.0);
    bool b = false;
    p.getBool(b);
    EXPECT_TRUE(b);
    ints().value = 0;
    p.getBool(b);
    EXPECT_FALSE(b);

    // The raw pair passes an untyped pointer and converts nothing, so it must point to a variable
    // of the bound type.
    int raw = 41;
    p.setValue(&raw);
    EXPECT_EQ(ints().value, 41);
    // Cleared first, so the 41 checked below can only come from getValue.
    raw = 0;
    p.getValue(&raw);
    EXPECT_EQ(raw, 41);
}

TEST_P(MemberFamilies, WritingABoolLeavesANumberUnchanged) {
    cPropertyAccessor& ip = bindInt();
    ints().value = 7;
    // The call counter is compared as well as the value, because a setter called with the old
    // value would otherwise go unnoticed.
    const int before = ints().sets;
    ip.setBool(true);
    ip.setBool(false);
    EXPECT_EQ(ints().value, 7);
    EXPECT_EQ(ints().sets, before);

    cPropertyAccessor& fp = bindFloat();
    floats().value = 1.5f;
    fp.setBool(false);
    EXPECT_EQ(floats().value, 1.5f);
    EXPECT_EQ(floats().sets, 0);
}

TEST_P(MemberFamilies, FloatConvertsNumbersAndText) {
    cPropertyAccessor& p = bindFloat();
    floats().value = 300.7f;
    u8 low = 0;
    // The value passes through a wider integer: 300.7 is cut to 300, whose low byte is 44.
    // Converting 300.7 straight to a u8 would be undefined in C++.
    p.getUInt8(low);
    EXPECT_EQ(low, 44);
    i32 i = 0;
    p.getInt32(i);
    EXPECT_EQ(i, 300);
    // The text has six decimals and shows the nearest float to 300.7, not the literal.
    EXPECT_EQ(textOf(p), "300.700012");

    // A float has 24 significant bits, so 4294967295 rounds up to 4294967296, which is 2 to the
    // power 32.
    p.setUInt32(4294967295u);
    EXPECT_EQ(floats().value, 4294967296.0f);
    p.setString("-1.25e1");
    EXPECT_EQ(floats().value, -12.5f);
    // Text without a number stores 0 and does not keep the former -12.5.
    p.setString("nonsense");
    EXPECT_EQ(floats().value, 0.0f);
    p.setDouble(1e300);
    EXPECT_EQ(floats().value, std::numeric_limits<float>::infinity());
}

TEST(BoolFamily, UnsupportedReadStillAsksTheGetter) {
    // A bool read as a number: the getter runs, the target stays as it was.
    Holder<bool> flag;
    flag.value = true;
    cPropertySet s;
    s.addBool("b", &flag, &Holder<bool>::get, &Holder<bool>::set);
    EXPECT_TRUE(numbersUntouched(*s.find("b")));
    EXPECT_EQ(flag.gets, 10);
}

// Each MemberFamilies test runs twice, once per storage kind, against the same expectations.
INSTANTIATE_TEST_SUITE_P(Kinds, MemberFamilies, ::testing::Values(Kind::Member, Kind::Adjusted));

TEST(BoolFamily, VariableAndMemberAgree) {
    bool variable = false;
    Holder<bool> holder;
    cPropertySet set;
    set.bindBool("v", &variable);
    set.addBool("m", &holder, &Holder<bool>::get, &Holder<bool>::set);
    // This array must keep the order of the names in the loop below, since index advances through
    // both in step.
    bool* values[] = {&variable, &holder.value};
    int index = 0;
    for (const char* name : {"v", "m"}) {
        SCOPED_TRACE(name);
        cPropertyAccessor& p = *set.find(name);
        bool& value = *values[index++];
        p.setFloat(0.0f);
        EXPECT_FALSE(value);
        // NaN compares unequal to zero, so it counts as true.
        p.setDouble(std::nan(""));
        EXPECT_TRUE(value);
        p.setInt32(0);
        EXPECT_FALSE(value);
        p.setInt8(static_cast<i8>(-3));
        EXPECT_TRUE(value);
        // The value is true at this point, so the false result shows that the upper-case word was
        // really written as false and not skipped.
        p.setString("TRUE");
        EXPECT_FALSE(value);
        p.setString("1");
        EXPECT_TRUE(value);
        EXPECT_EQ(textOf(p), "true");
        EXPECT_TRUE(numbersUntouched(p));
        bool raw = false;
        p.setValue(&raw);
        EXPECT_FALSE(value);
        // Set to the opposite of the stored value, so the false read back proves that getValue
        // wrote to it.
        raw = true;
        p.getValue(&raw);
        EXPECT_FALSE(raw);
        p.setBool(true);
        EXPECT_TRUE(value);
    }
}

TEST(StringFamily, ConvertsThroughTextForms) {
    Holder<std::string> h;
    cPropertySet set;
    set.addString("s", &h, &Holder<std::string>::get, &Holder<std::string>::set);
    cPropertyAccessor& p = *set.find("s");

    // Unsigned integers become lower-case hexadecimal without a prefix, so 255 gives "ff", whereas
    // floats use six decimals.
    p.setUInt32(255u);
    EXPECT_EQ(h.value, "ff");
    p.setFloat(0.5f);
    EXPECT_EQ(h.value, "0.500000");
    p.setBool(false);
    EXPECT_EQ(h.value, "false");
    // The largest value survives the round trip because unsigned reads take the text as
    // hexadecimal too.
    p.setUInt64(std::numeric_limits<u64>::max());
    u64 big = 0;
    p.getUInt64(big);
    EXPECT_EQ(big, std::numeric_limits<u64>::max());

    // "zz" has no hexadecimal digit, so the read fails and leaves the target at 3.
    h.value = "zz";
    u32 hex = 3;
    p.getUInt32(hex);
    EXPECT_EQ(hex, 3u);
    h.value = "1";
    bool b = false;
    p.getBool(b);
    EXPECT_TRUE(b);

    // The raw pair calls neither the getter nor the setter.
    const int gets = h.gets, sets = h.sets;
    std::string raw = "x";
    p.getValue(&raw);
    p.setValue(&raw);
    EXPECT_EQ(raw, "x");
    EXPECT_EQ(h.gets, gets);
    EXPECT_EQ(h.sets, sets);
}

TEST(StringFamily, WithoutGetterTextReadKeepsTheTarget) {
    Holder<std::string> h;
    cPropertySet set;
    set.addString("s", &h, nullptr, &Holder<std::string>::set);
    // A local target with known content is needed here, as textOf could not show that the string
    // was left alone.
    std::string out = "kept";
    set.find("s")->getString(out);
    EXPECT_EQ(out, "kept");
    i32 n = 5;
    set.find("s")->getInt32(n);  // the empty default text reads as 0
    EXPECT_EQ(n, 0);
}

TEST(WideStringFamily, ConvertsThroughUtf8) {
    Holder<std::u16string> member;
    cPropertySet set;
    // Both names are bound to one member, so the second pass starts with the first one's value.
    // Each pass therefore writes its text before reading.
    set.addWString("w", &member, &Holder<std::u16string>::get, &Holder<std::u16string>::set);
    set.bindWideString("w2", &member, &Holder<std::u16string>::get, &Holder<std::u16string>::set);
    for (const char* name : {"w", "w2"}) {
        SCOPED_TRACE(name);
        cPropertyAccessor& p = *set.find(name);
        const std::string utf8 = "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC";  // "Grüß €"
        p.setString(utf8);
        // Two UTF-8 bytes become one UTF-16 unit for each of the two German letters, and three
        // bytes become one unit for the euro sign.
        EXPECT_EQ(member.value, u"Gr\u00FC\u00DF \u20AC");
        EXPECT_EQ(textOf(p), utf8);
        // The signed read is decimal, skips the blanks and stops at the word. The unsigned write
        // below uses hexadecimal, so the two directions do not share a number base.
        p.setString("  -42 apples");
        i32 n = 0;
        p.getInt32(n);
        EXPECT_EQ(n, -42);
        p.setUInt32(0xABCu);
        EXPECT_EQ(member.value, u"abc");
        // The raw write must not reach the setter, as with the narrow string family.
        const int sets = member.sets;
        std::u16string raw = u"x";
        p.setValue(&raw);
        EXPECT_EQ(member.sets, sets);
    }
}

TEST(TextIdFamily, WritesBackslashesAndIgnoresNumbers) {
    Holder<NamePath> h;
    cPropertySet set;
    set.addTextId("t", &h, &Holder<NamePath>::get, &Holder<NamePath>::set);
    set.bindNamePath("t2", &h, &Holder<NamePath>::get, &Holder<NamePath>::set);
    for (const char* name : {"t", "t2"}) {
        SCOPED_TRACE(name);
        cPropertyAccessor& p = *set.find(name);
        // Both names share this holder, so the second pass needs a reset to start from an unset
        // path again.
        h.value = NamePath();
        // Three empty parts are joined by two separators, so the literal stands for two
        // backslashes.
        EXPECT_EQ(textOf(p), "\\\\");
        p.setString("a");
        EXPECT_EQ(h.value.section, NameId("default"));
        EXPECT_EQ(h.value.group, NameId("default"));
        EXPECT_EQ(h.value.key, NameId("a"));
        p.setString("menu\\buttons\\ok");
        EXPECT_EQ(textOf(p), "menu\\buttons\\ok");

        // Ignoring a number means that the setter is not called at all, which the unchanged
        // counter shows.
        const int sets = h.sets;
        writeAllNumbers(p);
        p.setBool(true);
        EXPECT_EQ(h.sets, sets);
        EXPECT_EQ(textOf(p), "menu\\buttons\\ok");
        EXPECT_TRUE(numbersUntouched(p));

        // Unlike in the string families, the raw pair does transfer the value here, as a whole
        // NamePath without going through text.
        NamePath raw;
        p.getValue(&raw);
        EXPECT_EQ(raw, h.value);
        raw.key = NameId("cancel");
        p.setValue(&raw);
        EXPECT_EQ(h.value.key, NameId("cancel"));
    }
}

TEST(ResourceRefFamily, SplitsAtTheFirstDot) {
    Holder<NamePair> h;
    cPropertySet set;
    set.addResourceRef("model", &h, &Holder<NamePair>::get, &Holder<NamePair>::set);
    cPropertyAccessor& p = *set.find("model");
    p.setString("box.lid");
    EXPECT_EQ(h.value, NamePair(NameId("box"), NameId("lid")));
    // Without a dot the text is the first name, and the second becomes "default" instead of
    // keeping the earlier "lid".
    p.setString("box");
    EXPECT_EQ(h.value, NamePair(NameId("box"), NameId("default")));
    // Only the first dot separates, so later dots belong to the second name and the text survives
    // a round trip.
    p.setString("a.b.c");
    EXPECT_EQ(h.value, NamePair(NameId("a"), NameId("b.c")));
    EXPECT_EQ(textOf(p), "a.b.c");
    p.setFloat(1.0f);
    p.setBool(true);
    EXPECT_EQ(h.value, NamePair(NameId("a"), NameId("b.c")));
    // Two unset names still produce the separator.
    EXPECT_EQ(NamePair().toString(), ".");
}

TEST(ColorFamily, TextAndPackedIntegers) {
    cColor color{0.0f, 0.0f, 1.0f, 0.25f};
    cPropertySet set;
    set.addColor("c", &color);
    cPropertyAccessor& p = *set.find("c");

    // Three fields set red, green and blue; alpha keeps its 0.25 because the text has no fourth
    // field.
    p.setString("1 0 0");
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.g, 0.0f);
    EXPECT_EQ(color.b, 0.0f);
    EXPECT_EQ(color.a, 0.25f);
    EXPECT_EQ(textOf(p), "1.000000 0.000000 0.000000 0.250000");
    // Fields are stored as they are read, so red changes to 0.5 before the bad field ends the
    // parse and green keeps its 0.
    p.setString("0.5 x 0.7");  // stops at the first field it cannot read
    EXPECT_EQ(color.r, 0.5f);
    EXPECT_EQ(color.g, 0.0f);

    // The packed form has alpha in the top byte, then red, green and blue. Opaque red gives the
    // bytes FF, FF, 00, 00.
    color = cColor{1.0f, 0.0f, 0.0f, 1.0f};
    u32 argb = 0;
    p.getUInt32(argb);
    EXPECT_EQ(argb, 0xFFFF0000u);
    i32 sargb = 0;
    p.getInt32(sargb);
    EXPECT_EQ(static_cast<u32>(sargb), 0xFFFF0000u);

    // The alpha byte 0x80 is 128, which unpacks to 128/255, about 0.502. The comparison allows for
    // rounding because that fraction has no exact float.
    p.setInt32(static_cast<i32>(0x80FF0000u));
    EXPECT_FLOAT_EQ(color.a, 128.0f / 255.0f);
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.g, 0.0f);
    EXPECT_EQ(color.b, 0.0f);
    p.setUInt32(0x000000FFu);
    EXPECT_EQ(color.b, 1.0f);
    EXPECT_EQ(color.a, 0.0f);

    // Integer access covers the 32-bit forms checked above. Float, 64-bit and bool writes must
    // leave every byte of the colour as it was.
    const cColor before = color;
    p.setFloat(1.0f);
    p.setUInt64(0xFFFFFFFFu);
    p.setBool(true);
    EXPECT_EQ(std::memcmp(&before, &color, sizeof(color)), 0);
    u64 wide = 9;
    bool b = false;
    p.getUInt64(wide);
    p.getBool(b);
    EXPECT_EQ(wide, 9u);
    EXPECT_FALSE(b);

    cColor raw{0.1f, 0.2f, 0.3f, 0.4f};
    p.setValue(&raw);
    EXPECT_EQ(color.g, 0.2f);
    // Four fields of eight characters, such as 0.100000, plus three spaces make 35.
    EXPECT_EQ(textOf(p).size(), 35u);

    color = cColor{-3e38f, -3e38f, -3e38f, -3e38f};  // the longest colour text
    // Each field has a sign, 39 digits, a point and six decimals, 47 characters in all. Four of
    // them plus three spaces make 191.
    EXPECT_EQ(textOf(p).size(), 191u);
}

TEST(MatrixFamily, FourByThreeText) {
    cMatrix m;
    // Every element gets its own value, 100 to 115, so the check below can tell a kept element
    // from a written one.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(100 + i);
    cPropertySet set;
    set.addMatrix4x3("offset", &m);
    cPropertyAccessor& p = *set.find("offset");

    // Six numbers fill the first three columns of two rows, and the other two rows keep theirs,
    // such as 108. The fourth column is not part of the text and is forced to 0, 0, 0, 1,
    // replacing 103 and 115.
    p.setString("1 2 3 4 5 6");
    const float want[16] = {1, 2, 3, 0, 4, 5, 6, 0, 108, 109, 110, 0, 112, 113, 114, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i / 4][i % 4], want[i]) << "element " << i;
    EXPECT_EQ(textOf(p),
              "1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 108.000000 109.000000 110.000000 "
              "112.000000 113.000000 114.000000");

    cMatrix parsed = m;
    // The result is the number of values read. Twelve means a full parse, and the byte comparison
    // then confirms that the fixed fourth column matches too.
    EXPECT_EQ(parseMatrix4x3(textOf(p), parsed), 12);
    EXPECT_EQ(std::memcmp(&parsed, &m, sizeof(m)), 0);
    EXPECT_EQ(parseMatrix4x3("", parsed), 0);

    // Twelve fields of 47 characters plus 11 spaces would need 575, but the text ends at 199
    // characters, so very large elements do not survive a round trip through text.
    cMatrix huge = m;
    for (int i = 0; i < 16; ++i) huge.m[i / 4][i % 4] = -3e38f;
    EXPECT_EQ(matrix4x3ToString(huge).size(), 199u);

    // parsed still equals m from the round trip and serves as the reference copy for this check.
    writeAllNumbers(p);
    p.setBool(true);
    EXPECT_EQ(std::memcmp(&parsed, &m, sizeof(m)), 0);
    EXPECT_TRUE(numbersUntouched(p));
}

TEST(MemberBindings, MissingGetterOrSetter) {
    Holder<i32> h;
    h.value = 77;
    cPropertySet set;
    // Without a getter, reads give the default 0 and never the object's 77, while writes still
    // reach the setter.
    set.addInt("font_id", &h, nullptr, &Holder<i32>::set);
    set.addInt("readonly", &h, &Holder<i32>::get, nullptr);
    cPropertyAccessor& writeOnly = *set.find("font_id");
    EXPECT_EQ(textOf(writeOnly), "0");
    i32 n = 5;
    writeOnly.getInt32(n);
    EXPECT_EQ(n, 0);
    writeOnly.setString("12");
    EXPECT_EQ(h.value, 12);
    // The write of 12 did not become readable: the accessor keeps no copy of what passed through
    // it.
    EXPECT_EQ(textOf(writeOnly), "0");

    cPropertyAccessor& readOnly = *set.find("readonly");
    // Without a setter, writes are dropped silently, whether they come as a number or as text.
    readOnly.setInt32(99);
    readOnly.setString("99");
    EXPECT_EQ(h.value, 12);
    EXPECT_EQ(textOf(readOnly), "12");
}

TEST(PropertySet, MissingNamesReadEmptyAndWritesDoNotLeak) {
    cPropertySet set;
    // A lookup that finds nothing still returns a usable accessor, so callers can dereference the
    // result without a null check.
    const cSharedPtr<cPropertyAccessor>& a = set.find("never_bound_a");
    const cSharedPtr<cPropertyAccessor>& b = set.find("never_bound_b");
    a->setString("abc");
    a->setInt32(5);
    a->setBool(true);
    EXPECT_EQ(textOf(*b), "");
    EXPECT_EQ(textOf(*a), "");
    EXPECT_EQ(textOf(*set.find("never_bound_c")), "");
    // Starts at 9, so the 0 shows that the read stored a value and did not skip the target.
    i32 n = 9;
    b->getInt32(n);
    EXPECT_EQ(n, 0);

    // Other sets are unaffected too, and the missing name gained no entry.
    EXPECT_TRUE(set.entries().empty());
}

TEST(PropertySet, GetOrCreateAddsItsOwnEntry) {
    cPropertySet set;
    // Unlike find, this adds an entry for a missing name, and what is written to it can be read
    // back later in other types.
    cSharedPtr<cPropertyAccessor>& created = set.getOrCreate(NameId("raw_value"));
    EXPECT_EQ(textOf(*created), "");
    EXPECT_EQ(set.entries().size(), 1u);
    created->setString("2.5");
    EXPECT_EQ(set.find("raw_value").get(), created.get());
    float f = 0;
    set.find("raw_value")->getFloat(f);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(textOf(*set.find("other")), "");
    EXPECT_EQ(set.getOrCreate(NameId("raw_value")).get(), created.get());
}

TEST(PropertySet, SceneAssignmentsReachBoundAndUnboundNames) {
    Holder<bool> visible;
    cPropertySet set;
    set.addBool("visible", &visible, &Holder<bool>::get, &Holder<bool>::set);
    const std::pair<const char*, const char*> assignments[] = {{"visible", "1"}, {"custom", "1"}};
    // One call serves both cases: a bound name forwards the text to its setter, and an unbound one
    // gets a new entry that stores the text.
    for (const auto& [name, text] : assignments) set.getOrCreate(NameId(name))->setString(text);
    EXPECT_TRUE(visible.value);
    EXPECT_EQ(visible.sets, 1);
    auto* raw = dynamic_cast<cVarValue*>(set.find("custom").get());
    // A fatal check, because the pointer is used on the next line.
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->text(), "1");
}

TEST(PropertySet, RebindingReplacesAndHeldAccessorsOutliveTheSet) {
    bool first = false;
    bool second = false;
    // Declared outside the inner block so that it outlives the set.
    cSharedPtr<cPropertyAccessor> held;
    {
        cPropertySet set;
        set.bindBool("flag", &first);
        held = set.find("flag");
        // The two owners are the entry in the set and this handle.
        EXPECT_EQ(held.useCount(), 2);
        set.bindBool("flag", &second);
        EXPECT_EQ(held.useCount(), 1);  // the set released the replaced accessor
        set.find("flag")->setBool(true);
        EXPECT_FALSE(first);
        EXPECT_TRUE(second);
        EXPECT_EQ(set.entries().size(), 1u);

        // Drops the last reference to the replaced accessor and shares the current one instead.
        held = set.find("flag");
    }
    EXPECT_EQ(held.useCount(), 1);
    // The accessor writes through a pointer to the test's own variable, so that variable must live
    // at least as long as the accessor, even after the set is gone.
    held->setBool(false);
    EXPECT_FALSE(second);
}

TEST(PropertySet, EntriesAreOrderedByNameId) {
    cPropertySet set;
    bool x = false;
    // Ids follow the order of interning, so both texts must be new and created in this order.
    const NameId late("zz_order_late");
    const NameId early("aa_order_early");  // interned later, so its id is larger
    // Bound in the reverse order of their ids, so neither the order of insertion nor the alphabet
    // could put the other name first.
    set.bindBool(early, &x);
    set.bindBool(late, &x);
    ASSERT_EQ(set.entries().size(), 2u);
    EXPECT_EQ(set.entries().begin()->first, late);
}

TEST(PropertySet, FloatVariableAndGeometryKey) {
    float speed = 0.0f;
    cPropertySet set;
    set.bindFloat(NameId("speed"), &speed);
    set.find("speed")->setString("2.5");
    EXPECT_EQ(speed, 2.5f);
    // A bool write leaves a bound float variable alone, as it does for member-bound floats.
    set.find("speed")->setBool(true);
    EXPECT_EQ(speed, 2.5f);
    EXPECT_EQ(textOf(*set.find("speed")), "2.500000");
    EXPECT_EQ(geometryTypeId(), NameId("geometry"));
    // Repeated calls must return the same object, not just equal ids.
    EXPECT_EQ(&geometryTypeId(), &geometryTypeId());
}

}  // namespace
