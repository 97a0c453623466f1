// cPropertySet: lookup with its read-only fallback, and the variable bindings.
#include "core/cPropertySet.h"

namespace {
// The fallback of a set: an empty text that ignores every write, so a write through one missing
// name is not seen by the readers of the others.
class cEmptyValue final : public cVarValue {
public:
    // Each typed setter of cVarValue needs an override here: one left out would store its text in
    // the fallback, and later lookups of other unbound names in the set would read it.
    void setUInt64(const u64&) override {}
    void setUInt32(const u32&) override {}
    void setUInt16(const u16&) override {}
    void setUInt8(const u8&) override {}
    void setInt64(const i64&) override {}
    void setInt32(const i32&) override {}
    void setInt16(const i16&) override {}
    void setInt8(const i8&) override {}
    void setDouble(const double&) override {}
    void setFloat(const float&) override {}
    void setBool(const bool&) override {}
    void setString(const std::string&) override {}
};
}  // namespace

cPropertySet::cPropertySet() : m_fallback(new cEmptyValue()) {}

cPropertySet::~cPropertySet() {
    m_fallback.release();
    m_entries.clear();
}

const cSharedPtr<cPropertyAccessor>& cPropertySet::find(const std::string& name) const {
    return find(NameId(name));
}

const cSharedPtr<cPropertyAccessor>& cPropertySet::find(NameId name) const {
    const auto it = m_entries.find(name);
    // Both branches are lvalues, so no pointer is copied and no count changes. A reference to the
    // fallback stays on the fallback even if the name is bound later.
    return it == m_entries.end() ? m_fallback : it->second;
}

cSharedPtr<cPropertyAccessor>& cPropertySet::getOrCreate(NameId name) {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) it = m_entries.emplace(name, cSharedPtr<cPropertyAccessor>(new cVarValue())).first;
    return it->second;
}

void cPropertySet::bind(NameId name, cPropertyAccessor* accessor) {
    // Starts a new count at 1, so accessor must not already belong to another cSharedPtr. Storing
    // it raises the count to 2, and leaving this function drops it to 1, held by the entry.
    cSharedPtr<cPropertyAccessor> shared(accessor);
    const auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        m_entries.emplace(name, shared);
    } else {
        // The entry is reassigned in place: references obtained from find see the new accessor,
        // while copies keep the old one alive.
        it->second = shared;
    }
}

void cPropertySet::bindBool(NameId name, bool* variable) {
    bind(name, new cBoolVariable(variable));
}

void cPropertySet::bindFloat(NameId name, float* variable) {
    bind(name, new cFloatVariable(variable));
}

void cPropertySet::addColor(NameId name, cColor* variable) {
    bind(name, new cColorVariable(variable));
}

// Only the name decides what is replaced, so this can take over a name that held a color.
void cPropertySet::addMatrix4x3(NameId name, cMatrix* variable) {
    bind(name, new cMatrix4x3Variable(variable));
}
