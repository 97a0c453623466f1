// Property binder families: per value type, which conversions a property supports and how it
// reaches its value (a variable, or a getter and setter pair of member functions).
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "core/Math.h"
#include "core/NamePair.h"
#include "core/StringUtils.h"
#include "core/Values.h"
#include "core/cNameRegistry.h"
#include "core/cPropertyAccessor.h"

// ---- Text forms of the value types that are not basic ----------------------------------------

// "%f %f %f %f" of r, g, b, a, at most 199 characters.
std::string colorToString(const cColor& color);
// Reads up to four numbers into r, g, b, a in that order, stopping at the first that cannot be
// read; the channels not read keep their values. Returns the number of channels read.
int parseColor(const std::string& text, cColor& color);
// The first three columns of rows 0 to 3 (elements 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14) as
// twelve "%f" numbers, at most 199 characters.
std::string matrix4x3ToString(const cMatrix& matrix);
// Reads up to twelve numbers into the same elements, leaving those not read as they were, then sets
// elements 3, 7 and 11 to 0 and element 15 to 1. Returns the number of fields read.
int parseMatrix4x3(const std::string& text, cMatrix& matrix);

// The factory key "geometry" of the scene's geometry object, interned on the first call.
const NameId& geometryTypeId();

// ---- Conversion policies, one per value type -------------------------------------------------
// get(value, out) converts into the basic type X or leaves out alone when that is not supported;
// set(in, value) converts from X and returns false, leaving value alone, when it is not supported.
// kRaw tells whether getValue / setValue copy the value.

namespace binders {

template <class X>
inline constexpr bool isText = std::is_same_v<X, std::string>;
template <class X>
inline constexpr bool isBool = std::is_same_v<X, bool>;

// bool: numbers convert only inward (true when not zero).
struct BoolTraits {
    static constexpr bool kRaw = true;
    template <class X>
    static void get(const bool& v, X& out) {
        if constexpr (isBool<X>) {
            out = v;
        } else if constexpr (isText<X>) {
            out = toString(v);
        }
    }
    template <class X>
    static bool set(const X& in, bool& v) {
        if constexpr (isBool<X>) {
            v = in;
        } else if constexpr (isText<X>) {
            v = parseBool(in);
        } else {
            v = values::isNonZero(in);
        }
        return true;
    }
};

// Signed 32-bit integer and float: numbers both ways; bool only outward (true when not zero).
template <class T>
struct NumberTraits {
    static constexpr bool kRaw = true;
    template <class X>
    static void get(const T& v, X& out) {
        if constexpr (isBool<X>) {
            out = values::isNonZero(v);
        } else if constexpr (isText<X>) {
            out = values::formatValue(v);
        } else {
            out = values::convertNumber<X>(v);
        }
    }
    template <class X>
    static bool set(const X& in, T& v) {
        if constexpr (isBool<X>) {
            return false;
        } else if constexpr (isText<X>) {
            values::parseInto(in, v);
        } else {
            v = values::convertNumber<T>(in);
        }
        return true;
    }
};

// 8-bit string: every basic type through its text form.
struct TextTraits {
    static constexpr bool kRaw = false;
    template <class X>
    static void get(const std::string& v, X& out) {
        values::parseInto(v, out);
    }
    template <class X>
    static bool set(const X& in, std::string& v) {
        v = values::formatValue(in);
        return true;
    }
};

// Wide string: as the 8-bit string, through UTF-8.
struct WideTextTraits {
    static constexpr bool kRaw = false;
    template <class X>
    static void get(const std::u16string& v, X& out) {
        values::parseInto(toUtf8(v), out);
    }
    template <class X>
    static bool set(const X& in, std::u16string& v) {
        utf8ToWide(values::formatValue(in), v);
        return true;
    }
};

// NamePath (text id): text only, the three names joined by backslashes.
struct NamePathTraits {
    static constexpr bool kRaw = true;
    template <class X>
    static void get(const NamePath& v, X& out) {
        if constexpr (isText<X>) NamePath::toString(v, out);
    }
    template <class X>
    static bool set(const X& in, NamePath& v) {
        if constexpr (isText<X>) {
            v.parse(in);
            return true;
        } else {
            return false;
        }
    }
};

// NamePair (resource reference): text only, the two names joined by '.'.
struct NamePairTraits {
    static constexpr bool kRaw = true;
    template <class X>
    static void get(const NamePair& v, X& out) {
        if constexpr (isText<X>) v.toString(out);
    }
    template <class X>
    static bool set(const X& in, NamePair& v) {
        if constexpr (isText<X>) {
            v.parse(in);
            return true;
        } else {
            return false;
        }
    }
};

// cColor: text, and the 32-bit integers as packed ARGB.
struct ColorTraits {
    static constexpr bool kRaw = true;
    template <class X>
    static void get(const cColor& v, X& out) {
        if constexpr (std::is_same_v<X, u32> || std::is_same_v<X, i32>) {
            out = static_cast<X>(v.toArgb());
        } else if constexpr (isText<X>) {
            out = colorToString(v);
        }
    }
    template <class X>
    static bool set(const X& in, cColor& v) {
        if constexpr (std::is_same_v<X, u32> || std::is_same_v<X, i32>) {
            argbToFloats(static_cast<u32>(in), v.a, v.r, v.g, v.b);
            return true;
        } else if constexpr (isText<X>) {
            parseColor(in, v);
            return true;
        } else {
            return false;
        }
    }
};

// cMatrix: text only, the 4x3 form.
struct MatrixTraits {
    static constexpr bool kRaw = true;
    template <class X>
    static void get(const cMatrix& v, X& out) {
        if constexpr (isText<X>) out = matrix4x3ToString(v);
    }
    template <class X>
    static bool set(const X& in, cMatrix& v) {
        if constexpr (isText<X>) {
            parseMatrix4x3(in, v);
            return true;
        } else {
            return false;
        }
    }
};

// ---- Storage kinds ---------------------------------------------------------------------------

// A variable elsewhere (usually a field of the owner), read and written in place.
template <class T>
class VariableStorage {
public:
    static constexpr bool kPassText = false;
    explicit VariableStorage(T* variable) : m_variable(variable) {}

    template <class F>
    void read(F&& f) const {
        f(static_cast<const T&>(*m_variable));
    }
    template <class F>
    void write(F&& f) {
        f(*m_variable);
    }

private:
    T* m_variable;
};

// A getter and a setter member function of a bound object, either of which may be null. The
// getter writes the value into its reference argument; the setter takes it by constant reference.
// A member-function pointer carries its own this-adjustment, so functions of a base class (the
// adjusted kind) are stored the same way.
template <class T, class O, class G, class S>
class MemberStorage {
public:
    // The 8-bit string is handed to the getter and setter as it is, without a temporary.
    static constexpr bool kPassText = std::is_same_v<T, std::string>;

    MemberStorage(O* object, G getter, S setter) : m_object(object), m_getter(getter), m_setter(setter) {}

    // Reads the value into a default temporary (the getter, when present, fills it).
    template <class F>
    void read(F&& f) const {
        T value{};
        callGetter(value);
        f(static_cast<const T&>(value));
    }
    // Converts into a default temporary and hands it to the setter, only when the conversion is
    // supported: an unsupported write leaves the property unchanged.
    template <class F>
    void write(F&& f) {
        T value{};
        if (f(value)) callSetter(value);
    }
    void readText(std::string& out) const { callGetter(out); }
    void writeText(const std::string& in) { callSetter(in); }

private:
    template <class V>
    void callGetter(V& value) const {
        if constexpr (!std::is_null_pointer_v<G>) {
            if (m_getter) (m_object->*m_getter)(value);
        }
    }
    template <class V>
    void callSetter(const V& value) {
        if constexpr (!std::is_null_pointer_v<S>) {
            if (m_setter) (m_object->*m_setter)(value);
        }
    }

    O* m_object;
    G m_getter;
    S m_setter;
};

}  // namespace binders

// One accessor family: a value type T with its conversion policy and storage kind.
template <class T, class Traits, class Storage>
class cBoundProperty final : public cPropertyAccessor {
public:
    template <class... A>
    explicit cBoundProperty(A&&... args) : m_storage(std::forward<A>(args)...) {}

    void getValue(void* out) override {
        if constexpr (Traits::kRaw) m_storage.read([out](const T& v) { *static_cast<T*>(out) = v; });
    }
    void getUInt64(u64& out) override { get(out); }
    void getUInt32(u32& out) override { get(out); }
    void getUInt16(u16& out) override { get(out); }
    void getUInt8(u8& out) override { get(out); }
    void getInt64(i64& out) override { get(out); }
    void getInt32(i32& out) override { get(out); }
    void getInt16(i16& out) override { get(out); }
    void getInt8(i8& out) override { get(out); }
    void getDouble(double& out) override { get(out); }
    void getFloat(float& out) override { get(out); }
    void getBool(bool& out) override { get(out); }
    void getString(std::string& out) override {
        if constexpr (Storage::kPassText) {
            m_storage.readText(out);
        } else {
            get(out);
        }
    }

    void setValue(const void* in) override {
        if constexpr (Traits::kRaw) {
            m_storage.write([in](T& v) {
                v = *static_cast<const T*>(in);
                return true;
            });
        }
    }
    void setUInt64(const u64& in) override { set(in); }
    void setUInt32(const u32& in) override { set(in); }
    void setUInt16(const u16& in) override { set(in); }
    void setUInt8(const u8& in) override { set(in); }
    void setInt64(const i64& in) override { set(in); }
    void setInt32(const i32& in) override { set(in); }
    void setInt16(const i16& in) override { set(in); }
    void setInt8(const i8& in) override { set(in); }
    void setDouble(const double& in) override { set(in); }
    void setFloat(const float& in) override { set(in); }
    void setBool(const bool& in) override { set(in); }
    void setString(const std::string& in) override {
        if constexpr (Storage::kPassText) {
            m_storage.writeText(in);
        } else {
            set(in);
        }
    }

private:
    template <class X>
    void get(X& out) {
        m_storage.read([&out](const T& v) { Traits::get(v, out); });
    }
    template <class X>
    void set(const X& in) {
        m_storage.write([&in](T& v) { return Traits::set(in, v); });
    }

    Storage m_storage;
};

// The families, by value type and storage kind.
template <class T, class Traits>
using cVariableProperty = cBoundProperty<T, Traits, binders::VariableStorage<T>>;
template <class T, class Traits, class O, class G, class S>
using cMemberProperty = cBoundProperty<T, Traits, binders::MemberStorage<T, O, G, S>>;

using cBoolVariable = cVariableProperty<bool, binders::BoolTraits>;
using cFloatVariable = cVariableProperty<float, binders::NumberTraits<float>>;
using cColorVariable = cVariableProperty<cColor, binders::ColorTraits>;
using cMatrix4x3Variable = cVariableProperty<cMatrix, binders::MatrixTraits>;

namespace binders {
// The conversion policy of each value type that member bindings take.
template <class T>
struct TraitsOf;
template <>
struct TraitsOf<bool> {
    using type = BoolTraits;
};
template <>
struct TraitsOf<i32> {
    using type = NumberTraits<i32>;
};
template <>
struct TraitsOf<float> {
    using type = NumberTraits<float>;
};
template <>
struct TraitsOf<std::string> {
    using type = TextTraits;
};
template <>
struct TraitsOf<std::u16string> {
    using type = WideTextTraits;
};
template <>
struct TraitsOf<NamePath> {
    using type = NamePathTraits;
};
template <>
struct TraitsOf<NamePair> {
    using type = NamePairTraits;
};

// Checks a getter (void (O::*)(T&), possibly const) or null.
template <class T, class O, class G>
inline constexpr bool isGetter =
    std::is_null_pointer_v<G> || (std::is_member_function_pointer_v<G> && std::is_invocable_v<G, O*, T&>);
// Checks a setter (void (O::*)(const T&)) or null.
template <class T, class O, class S>
inline constexpr bool isSetter =
    std::is_null_pointer_v<S> || (std::is_member_function_pointer_v<S> && std::is_invocable_v<S, O*, const T&>);

// Builds the member accessor of value type T over object's getter and setter.
template <class T, class O, class G, class S>
cPropertyAccessor* makeMemberProperty(O* object, G getter, S setter) {
    static_assert(isGetter<T, O, G>, "getter must be a member function taking the value by reference, or null");
    static_assert(isSetter<T, O, S>, "setter must be a member function taking the value by const reference, or null");
    return new cMemberProperty<T, typename TraitsOf<T>::type, O, G, S>(object, getter, setter);
}
}  // namespace binders
