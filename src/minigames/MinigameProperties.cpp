// The checked reading of the numbers the minigames take from their scene objects' properties, and
// the float binding that checks what is written to it.
#include "minigames/MinigameProperties.h"

#include <cmath>

#include "core/PropertyBinders.h"
#include "core/Values.h"
#include "core/cLog.h"
#include "minigames/cMinigame.h"
#include "scene/cGameObject.h"

namespace {

// The minigame the object belongs to: its nearest minigame ancestor (itself included); the live
// minigame when it has none.
std::string minigameOf(const cGameObject& object) {
    for (const cGameObject* at = &object; at; at = at->parent())
        if (const auto* minigame = dynamic_cast<const cMinigame*>(at)) return minigame->name().toString();
    return cMinigame::current ? cMinigame::current->name().toString() : std::string("(none)");
}

// The text as the log shows it: a long one is cut, so that a runaway value leaves one short line.
std::string shown(const std::string& text) {
    constexpr size_t kShownLimit = 80;
    return text.size() <= kShownLimit ? text : text.substr(0, kShownLimit) + "...";
}

void reportUnusable(const cGameObject& object, const NameId& property, const std::string& text, float fallback) {
    VLOG(kLogError, "Minigame %s: %s's property \"%s\" = '%s' is no finite number; %g is used\n",
         minigameOf(object).c_str(), object.name().toString().c_str(), property.toString().c_str(),
         shown(text).c_str(), static_cast<double>(fallback));
}

void reportUnusable(const cGameObject& object, const NameId& property, const std::string& text, u32 fallback) {
    VLOG(kLogError, "Minigame %s: %s's property \"%s\" = '%s' is no number; %u is used\n",
         minigameOf(object).c_str(), object.name().toString().c_str(), property.toString().c_str(),
         shown(text).c_str(), fallback);
}

// The number of the text as the property set reads it; false when it gives none (or no finite one).
bool numberOf(const std::string& text, float& out) {
    double value = 0.0;
    if (scanDouble(text, value) == 0) return false;
    out = values::toFloat(value);
    return std::isfinite(out);
}

bool numberOf(const std::string& text, u32& out) { return parseHex32(text, out); }

// The one check every reading and every bound write goes through.
template <class T>
T checkedNumber(const cGameObject& object, const NameId& property, const std::string& text, T fallback) {
    T value{};
    if (numberOf(text, value)) return value;
    reportUnusable(object, property, text, fallback);
    return fallback;
}

template <class T>
bool readNumber(const cGameObject& object, const NameId& property, T& out, T fallback) {
    const auto& entries = object.properties().entries();
    const auto entry = entries.find(property);
    if (entry == entries.end() || !entry->second) {
        out = fallback;
        return false;
    }
    std::string text;
    entry->second->getString(text);
    out = checkedNumber(object, property, text, fallback);
    return true;
}

// A float variable bound as a property whose writes are checked: text as a scene description gives
// it, numbers as a script gives them. A write that gives no finite float leaves the default.
class cCheckedFloatProperty final : public cPropertyAccessor {
public:
    cCheckedFloatProperty(cGameObject& owner, NameId name, float* variable)
        : m_owner(owner), m_name(name), m_variable(variable), m_default(*variable) {}

    void getValue(void* out) override { plain().getValue(out); }
    void getString(std::string& out) override { plain().getString(out); }
    void setString(const std::string& in) override { *m_variable = checkedNumber(m_owner, m_name, in, m_default); }
    void setValue(const void* in) override { setFloat(*static_cast<const float*>(in)); }

#define VELMOR_CHECKED_FLOAT_ACCESS(Name, T)                                     \
    void get##Name(T& out) override { plain().get##Name(out); }                \
    void set##Name(const T& in) override {                                     \
        float value = *m_variable;                                             \
        cFloatVariable(&value).set##Name(in);                                  \
        if (std::isfinite(value)) {                                            \
            *m_variable = value;                                               \
        } else {                                                               \
            reportUnusable(m_owner, m_name, values::formatValue(in), m_default); \
            *m_variable = m_default;                                           \
        }                                                                      \
    }
    VELMOR_CHECKED_FLOAT_ACCESS(UInt64, u64)
    VELMOR_CHECKED_FLOAT_ACCESS(UInt32, u32)
    VELMOR_CHECKED_FLOAT_ACCESS(UInt16, u16)
    VELMOR_CHECKED_FLOAT_ACCESS(UInt8, u8)
    VELMOR_CHECKED_FLOAT_ACCESS(Int64, i64)
    VELMOR_CHECKED_FLOAT_ACCESS(Int32, i32)
    VELMOR_CHECKED_FLOAT_ACCESS(Int16, i16)
    VELMOR_CHECKED_FLOAT_ACCESS(Int8, i8)
    VELMOR_CHECKED_FLOAT_ACCESS(Double, double)
    VELMOR_CHECKED_FLOAT_ACCESS(Float, float)
    VELMOR_CHECKED_FLOAT_ACCESS(Bool, bool)
#undef VELMOR_CHECKED_FLOAT_ACCESS

private:
    cFloatVariable plain() const { return cFloatVariable(m_variable); }

    cGameObject& m_owner;
    NameId m_name;
    float* m_variable;
    float m_default;
};

}  // namespace

bool scenePropertyNumber(const cGameObject& object, const NameId& property, float& out, float fallback) {
    return readNumber(object, property, out, fallback);
}

bool scenePropertyNumber(const cGameObject& object, const NameId& property, u32& out, u32 fallback) {
    return readNumber(object, property, out, fallback);
}

void bindScenePropertyFloat(cGameObject& owner, const char* property, float* variable) {
    const NameId name(property);
    owner.properties().bind(name, new cCheckedFloatProperty(owner, name, variable));
}
