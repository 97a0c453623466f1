// cVarValue: a property held as text, read and written through the basic text forms.
#include "core/cPropertyAccessor.h"

#include "core/Values.h"

// Converts between one stored text and the basic types. Getters hand m_text to values::parseInto
// and setters overwrite m_text with the result of values::formatValue, so the argument's type
// alone selects the conversion. Nothing records which type was written last: after setFloat,
// getInt32 parses the text that the float produced.
void cVarValue::getUInt64(u64& out) { values::parseInto(m_text, out); }
void cVarValue::getUInt32(u32& out) { values::parseInto(m_text, out); }
void cVarValue::getUInt16(u16& out) { values::parseInto(m_text, out); }
void cVarValue::getUInt8(u8& out) { values::parseInto(m_text, out); }
void cVarValue::getInt64(i64& out) { values::parseInto(m_text, out); }
void cVarValue::getInt32(i32& out) { values::parseInto(m_text, out); }
void cVarValue::getInt16(i16& out) { values::parseInto(m_text, out); }
void cVarValue::getInt8(i8& out) { values::parseInto(m_text, out); }
void cVarValue::getDouble(double& out) { values::parseInto(m_text, out); }
void cVarValue::getFloat(float& out) { values::parseInto(m_text, out); }
void cVarValue::getBool(bool& out) { values::parseInto(m_text, out); }
// Copies the text without parsing, so the caller gets exactly what the last setter stored, or the
// constructor's text if none ran.
void cVarValue::getString(std::string& out) { out = m_text; }

void cVarValue::setUInt64(const u64& in) { m_text = values::formatValue(in); }
void cVarValue::setUInt32(const u32& in) { m_text = values::formatValue(in); }
void cVarValue::setUInt16(const u16& in) { m_text = values::formatValue(in); }
void cVarValue::setUInt8(const u8& in) { m_text = values::formatValue(in); }
void cVarValue::setInt64(const i64& in) { m_text = values::formatValue(in); }
void cVarValue::setInt32(const i32& in) { m_text = values::formatValue(in); }
void cVarValue::setInt16(const i16& in) { m_text = values::formatValue(in); }
void cVarValue::setInt8(const i8& in) { m_text = values::formatValue(in); }
void cVarValue::setDouble(const double& in) { m_text = values::formatValue(in); }
void cVarValue::setFloat(const float& in) { m_text = values::formatValue(in); }
void cVarValue::setBool(const bool& in) { m_text = values::formatValue(in); }
// Stored as given, with no check that it parses as a number; a typed getter first meets the text
// when it is called.
void cVarValue::setString(const std::string& in) { m_text = in; }
