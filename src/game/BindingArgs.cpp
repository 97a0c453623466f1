// BindingArgs: the argument check against a binding's signature, and the argument readers and
// result pushers the game's script functions share.
#include "game/BindingArgs.h"

#include <lua5.1/lua.hpp>

#include <map>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "core/cLog.h"

namespace bindings {

namespace {

const char* expected(char letter) {
    switch (letter) {
        case 's': return "a text";
        case 'i': return "an integer";
        case 'n': return "a number";
        default: return "a flag";
    }
}

bool fits(lua_State* L, int index, char letter) {
    const int type = lua_type(L, index);
    switch (letter) {
        case 's': return type == LUA_TSTRING || type == LUA_TNUMBER;
        case 'i':
        case 'n': return type == LUA_TNUMBER;
        default: return true;
    }
}

}  // namespace

bool check(cScriptCall* call, const char* binding, const char* signature) {
    if (!call || !call->state) return false;
    lua_State* L = call->state->activeStack();
    const int given = lua_gettop(L);
    bool optional = false;
    int index = 1;
    for (const char* letter = signature; *letter; ++letter) {
        if (*letter == '|') {
            optional = true;
            continue;
        }
        if (*letter == '*') {
            for (; index <= given; ++index) {
                if (!fits(L, index, 's')) {
                    VLOG(kLogError, "%s: argument %i should be a text, not %s; ignored\n", binding, index,
                         lua_typename(L, lua_type(L, index)));
                    return false;
                }
            }
            return true;
        }
        if (index > given) {
            if (optional) return true;
            VLOG(kLogError, "%s: argument %i (%s) is missing; ignored\n", binding, index, expected(*letter));
            return false;
        }
        if (!fits(L, index, *letter)) {
            VLOG(kLogError, "%s: argument %i should be %s, not %s; ignored\n", binding, index, expected(*letter),
                 lua_typename(L, lua_type(L, index)));
            return false;
        }
        ++index;
    }
    return true;
}

std::string text(cScriptCall* call, int index) {
    std::string out;
    call->state->getString(index, out);
    return out;
}

int integer(cScriptCall* call, int index) {
    int out = 0;
    return call->state->getInt(index, out);
}

float number(cScriptCall* call, int index) {
    float out = 0.0f;
    call->state->getFloat(index, out);
    return out;
}

bool flag(cScriptCall* call, int index) {
    bool out = false;
    call->state->getBool(index, out);
    return out;
}

int count(cScriptCall* call) { return call->state->getArgCount(); }

std::vector<std::string> texts(cScriptCall* call, int first) {
    std::vector<std::string> out;
    const int last = count(call);
    for (int i = first; i <= last; ++i) out.push_back(text(call, i));
    return out;
}

void pushFlag(cScriptCall* call, bool value) {
    call->state->pushBool(value);
    ++call->resultCount;
}

void pushInteger(cScriptCall* call, int value) {
    call->state->pushInt(value);
    ++call->resultCount;
}

void pushText(cScriptCall* call, const std::string& value) {
    call->state->pushString(value);
    ++call->resultCount;
}

namespace {

// The delegate target of one registered function: checks the arguments (a misfit is logged), then
// runs it; the readers give a missing or mistyped argument its default, as for the loc_ functions.
class cCheckedBinding {
public:
    explicit cCheckedBinding(const BindingEntry* entry) : m_entry(entry) {}
    void call(cScriptCall* record) {
        if (!record || !record->state) return;
        check(record, m_entry->name, m_entry->signature);
        m_entry->function(record);
    }

private:
    const BindingEntry* m_entry;
};

}  // namespace

void registerTable(cScriptServer& server, const BindingEntry* table, size_t count) {
    // One target per table entry for the program's life, made by its first registration and taken
    // again by the later ones (each new game registers its bindings again); a map never moves them.
    static std::map<const BindingEntry*, cCheckedBinding> targets;
    for (size_t i = 0; i < count; ++i) {
        cCheckedBinding& target = targets.try_emplace(&table[i], &table[i]).first->second;
        server.registerFunctionByText(table[i].name,
                                      cSharedPtr<cDelegate>(makeDelegate(&target, &cCheckedBinding::call)));
    }
}

}  // namespace bindings
