// The typed get/set interface of one named property, and cVarValue, the property that is only text.
#pragma once

#include <string>
#include <utility>

#include "core/Types.h"

// Reads and writes one property as any of the twelve basic types or as its own value type,
// converting as needed. An operation a property does not support does nothing: a get leaves its
// out argument as it was, a set leaves the property unchanged.
class cPropertyAccessor {
public:
    virtual ~cPropertyAccessor() = default;

    // The value in the accessor's own type; the caller must know that type.
    virtual void getValue(void* out) { (void)out; }
    virtual void getUInt64(u64& out) { (void)out; }
    virtual void getUInt32(u32& out) { (void)out; }
    virtual void getUInt16(u16& out) { (void)out; }
    virtual void getUInt8(u8& out) { (void)out; }
    virtual void getInt64(i64& out) { (void)out; }
    virtual void getInt32(i32& out) { (void)out; }
    virtual void getInt16(i16& out) { (void)out; }
    virtual void getInt8(i8& out) { (void)out; }
    virtual void getDouble(double& out) { (void)out; }
    virtual void getFloat(float& out) { (void)out; }
    virtual void getBool(bool& out) { (void)out; }
    virtual void getString(std::string& out) { (void)out; }

    virtual void setValue(const void* in) { (void)in; }
    virtual void setUInt64(const u64& in) { (void)in; }
    virtual void setUInt32(const u32& in) { (void)in; }
    virtual void setUInt16(const u16& in) { (void)in; }
    virtual void setUInt8(const u8& in) { (void)in; }
    virtual void setInt64(const i64& in) { (void)in; }
    virtual void setInt32(const i32& in) { (void)in; }
    virtual void setInt16(const i16& in) { (void)in; }
    virtual void setInt8(const i8& in) { (void)in; }
    virtual void setDouble(const double& in) { (void)in; }
    virtual void setFloat(const float& in) { (void)in; }
    virtual void setBool(const bool& in) { (void)in; }
    virtual void setString(const std::string& in) { (void)in; }

protected:
    cPropertyAccessor() = default;
};

// A property whose value is a piece of text (empty when created): typed reads parse the text,
// typed writes replace it with the value's text form. getValue and setValue do nothing.
class cVarValue : public cPropertyAccessor {
public:
    cVarValue() = default;
    explicit cVarValue(std::string text) : m_text(std::move(text)) {}

    void getUInt64(u64& out) override;
    void getUInt32(u32& out) override;
    void getUInt16(u16& out) override;
    void getUInt8(u8& out) override;
    void getInt64(i64& out) override;
    void getInt32(i32& out) override;
    void getInt16(i16& out) override;
    void getInt8(i8& out) override;
    void getDouble(double& out) override;
    void getFloat(float& out) override;
    void getBool(bool& out) override;
    void getString(std::string& out) override;

    void setUInt64(const u64& in) override;
    void setUInt32(const u32& in) override;
    void setUInt16(const u16& in) override;
    void setUInt8(const u8& in) override;
    void setInt64(const i64& in) override;
    void setInt32(const i32& in) override;
    void setInt16(const i16& in) override;
    void setInt8(const i8& in) override;
    void setDouble(const double& in) override;
    void setFloat(const float& in) override;
    void setBool(const bool& in) override;
    void setString(const std::string& in) override;

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};
