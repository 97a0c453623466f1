// File-system services: the application-data folder, paths and the file primitives. Paths may use
// backslashes (as content does) and are matched case-insensitively when the exact name is missing.
#pragma once

#include <string>

#include "core/Types.h"

// The application-data folder, ending in a separator; empty until the program's entry sets it.
std::string getAppDataFolder();
void setAppDataFolder(const std::string& folder);

// The current folder as the system reports it, without a trailing separator.
std::string getCurrentDirectory();

// Deletes a file; a failure is logged and nothing else happens.
void deleteFile(const std::string& path);
