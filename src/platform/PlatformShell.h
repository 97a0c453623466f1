// Process-level services of the shell layer: the environment, the user's home, folder tests and
// starting helper programs (xdg-open, gsettings) without a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The value of an environment variable; empty when it is unset.
std::string environmentVariable(const char* name);
// True when the variable is set, even to an empty text.
bool hasEnvironmentVariable(const char* name);

// The user's home folder: $HOME, else the password database's entry; empty when neither is known.
std::string homeFolder();

bool isFolder(const std::string& path);
bool isRegularFile(const std::string& path);
// Creates a folder and every missing parent with the given mode; true when it exists afterwards.
bool makeFolders(const std::string& path, uint32_t mode);

// True when program names an executable file in one of the $PATH folders (or is such a path).
bool findProgram(const std::string& program);

// Starts argv[0] (looked up in $PATH) with argv as its arguments, without a shell, and does not wait
// for it: the program runs on as an orphan and the only child this process waits for is the short
// lived intermediate one. Returns 0 once the program has been started, else the errno that fork or
// exec gave.
int startDetached(const std::vector<std::string>& argv);

// Runs argv[0] the same way and waits for it. Returns 0 when it ran, else the errno of fork or exec;
// *exitStatus receives the program's exit status (-1 when it did not exit normally).
int runAndWait(const std::vector<std::string>& argv, int* exitStatus);

}  // namespace platform
