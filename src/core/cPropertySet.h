// cPropertySet: the table of an object's named properties, with the binding operations that fill it.
#pragma once

#include <map>
#include <string>

#include "core/PropertyBinders.h"
#include "core/cNameRegistry.h"
#include "core/cPropertyAccessor.h"
#include "core/cSharedPtr.h"

// Maps names to shared accessors, ordered by name id. An accessor reaches its value through a plain
// pointer and owns nothing of it, so a set must not outlive the objects bound into it.
class cPropertySet {
public:
    using Entries = std::map<NameId, cSharedPtr<cPropertyAccessor>>;

    cPropertySet();
    ~cPropertySet();
    cPropertySet(const cPropertySet&) = delete;
    cPropertySet& operator=(const cPropertySet&) = delete;

    // The accessor bound under name; a name that is not bound gives the set's fallback, which reads
    // as the empty text and ignores writes (a write to one missing name never reaches another).
    const cSharedPtr<cPropertyAccessor>& find(const std::string& name) const;
    const cSharedPtr<cPropertyAccessor>& find(NameId name) const;
    // The accessor bound under name; a missing name first gets a new entry of its own, an empty
    // cVarValue.
    cSharedPtr<cPropertyAccessor>& getOrCreate(NameId name);

    // Inserts accessor (taking ownership) under name, replacing and releasing the one bound before.
    void bind(NameId name, cPropertyAccessor* accessor);

    const Entries& entries() const { return m_entries; }

    // ---- Variables ----
    void bindBool(const std::string& name, bool* variable) { bindBool(NameId(name), variable); }
    void bindBool(NameId name, bool* variable);
    void bindFloat(const std::string& name, float* variable) { bindFloat(NameId(name), variable); }
    void bindFloat(NameId name, float* variable);
    void addColor(const std::string& name, cColor* variable) { addColor(NameId(name), variable); }
    void addColor(NameId name, cColor* variable);
    // A matrix written and read as its first three columns, row by row.
    void addMatrix4x3(const std::string& name, cMatrix* variable) { addMatrix4x3(NameId(name), variable); }
    void addMatrix4x3(NameId name, cMatrix* variable);

    // ---- Getter and setter member functions ----
    // Getter: void (O::*)(T&) [const], setter: void (O::*)(const T&); either may be nullptr. A
    // property without a getter reads as its type's default; one without a setter ignores writes.
#define VELMOR_MEMBER_BINDING(op, T)                                                   \
    template <class O, class G, class S>                                               \
    void op(const std::string& name, O* object, G getter, S setter) {                  \
        op(NameId(name), object, getter, setter);                                      \
    }                                                                                  \
    template <class O, class G, class S>                                               \
    void op(NameId name, O* object, G getter, S setter) {                              \
        bind(name, binders::makeMemberProperty<T>(object, getter, setter));            \
    }
    VELMOR_MEMBER_BINDING(addBool, bool)
    VELMOR_MEMBER_BINDING(addInt, i32)
    VELMOR_MEMBER_BINDING(addFloat, float)
    VELMOR_MEMBER_BINDING(addString, std::string)
    VELMOR_MEMBER_BINDING(addWString, std::u16string)
    VELMOR_MEMBER_BINDING(addTextId, NamePath)
    VELMOR_MEMBER_BINDING(addResourceRef, NamePair)
    // Member functions of a base class of the object (called on the adjusted object).
    VELMOR_MEMBER_BINDING(addFloatMi, float)
    VELMOR_MEMBER_BINDING(addIntMi, i32)
    VELMOR_MEMBER_BINDING(bindNamePath, NamePath)
    VELMOR_MEMBER_BINDING(bindWideString, std::u16string)
#undef VELMOR_MEMBER_BINDING

private:
    Entries m_entries;
    cSharedPtr<cPropertyAccessor> m_fallback;  // released before the entries
};
