// BindingArgs: the shared argument check and readers of the game_, diary_ and achivement_ script
// functions. A call whose arguments do not fit the function's signature is logged once; the
// function still runs, each missing or mistyped argument reading as its default ("", 0, 0.0 or
// false), as every script function's arguments do.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class cScriptServer;
struct cScriptCall;

namespace bindings {

// Checks the call's arguments against signature, one letter per argument from 1: 's' a text (a
// string or a number), 'i' an integer and 'n' a number (a Lua number each), 'b' a flag (any value,
// nil included, but it must be there). Letters after '|' are optional; a final '*' lets any count of
// further texts follow. A missing or mistyped argument logs one line naming the binding and gives
// false.
bool check(cScriptCall* call, const char* binding, const char* signature);

// Readers by position; a missing argument reads as "", 0, 0.0 or false, and so does one of another
// type (a text reads a number as its text).
std::string text(cScriptCall* call, int index);
int integer(cScriptCall* call, int index);
float number(cScriptCall* call, int index);
bool flag(cScriptCall* call, int index);
int count(cScriptCall* call);
// The texts of the arguments from first on.
std::vector<std::string> texts(cScriptCall* call, int first);

// Results: a flag as the number 0 or 1, an integer, a text; each adds one to the result count.
void pushFlag(cScriptCall* call, bool value);
void pushInteger(cScriptCall* call, int value);
void pushText(cScriptCall* call, const std::string& value);

// One script function: its name, its argument signature (see check) and the function it runs after
// the check, whatever the check found.
struct BindingEntry {
    const char* name;
    const char* signature;
    void (*function)(cScriptCall* call);
};

// Registers each function of the table with the server, in table order, behind the logged argument
// check.
// The table must live as long as the program.
void registerTable(cScriptServer& server, const BindingEntry* table, size_t count);

}  // namespace bindings
