// File-system services: the application-data folder, path parts, listing with masks, the file primitives,
// the folder stack, the folder archive reader, and the constant platform queries.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

class cStream;

// Paths are UTF-8 with backslash separators as content writes them; '/' works as well, and the file
// layer matches names case-insensitively when the exact name is missing.

// A path split into its full text, folder, base name and lower-case extension (without the dot).
struct cPathParts {
    std::string fullPath;
    std::string folder;     // the text before the last separator; empty when there is none
    std::string baseName;   // the text after it, without the extension
    std::string extension;  // after the name's last dot, lower-cased; empty without a dot

    cPathParts() = default;
    // Splits at the last backslash or '/' (system paths on this platform use '/').
    explicit cPathParts(const std::string& path);
    // Splits at the last occurrence of separator only.
    cPathParts(const std::string& path, const std::string& separator);
    // Replaces every oldSeparator by separator first, then splits at separator.
    cPathParts(const std::string& path, const std::string& separator, const std::string& oldSeparator);

    // Base name + "." + extension, or the base name alone without an extension.
    std::string fileName() const;

private:
    void split(const std::string& separators, bool anyOf);
};

// Replaces every occurrence of what by with, scanning on after each inserted text.
void replaceAll(std::string& text, const std::string& what, const std::string& with);

// The application-data folder, ending in a separator; empty until the program's entry sets it.
std::string getAppDataFolder();
void setAppDataFolder(const std::string& folder);

// The current folder as the system reports it, without a trailing separator.
std::string getCurrentDirectory();

// The single-call primitives; a failure is ignored.
void createDirectory(const std::string& path);
void setCurrentDirectory(const std::string& path);
void copyFile(const std::string& from, const std::string& to);  // replaces an existing target
void moveFile(const std::string& from, const std::string& to);  // fails when the target exists

// Deletes a file; a failure is logged and nothing else happens.
void deleteFile(const std::string& path);

// Appends the entries that match mask (wildcards '*' and '?' in its last part, names matched
// case-insensitively) to the lists; either list may be null. Folders go to folders when it is given;
// every other entry, and folders when folders is null, go to files. With fullPaths each entry is
// prefixed by the mask's folder made absolute. Entries come sorted by name, ignoring case.
void findFiles(std::vector<std::string>* folders, std::vector<cPathParts>* files, const std::string& mask,
               bool fullPaths);

// Whether any entry matching path is a folder (a file).
bool directoryExists(const std::string& path);
bool fileExists(const std::string& path);
// Creates path with every missing parent folder.
void createDirectories(const std::string& path);
// Deletes every file matching mask.
void deleteFiles(const std::string& mask);
// Copies the files matching mask: a single match to target itself, several into target's folder.
void copyFiles(const std::string& mask, const std::string& target);

// The process-wide stack of current folders: push makes path current, pop restores the folder that
// was current at the matching push (nothing when the stack is empty).
void pushDirectory(const std::string& path);
void popDirectory();

// Creates folder with its parents and reads a folder archive into it.
void unpackFolder(const std::string& folder, cStream& source);
// Reads one level of a folder archive (file records, then folder records with their contents) into
// the current folder. Records whose names are absolute or contain a ".." part are logged and skipped;
// a stream that ends early, or a count or length larger than the bytes left, stops the reading there.
void readFolderArchive(cStream& source);

// Constant answers of this desktop platform.
bool hasMouseCursor();
bool isCursorOptionAvailable();
bool isWidescreenOptionAvailable();
bool isLowQualityOptionAvailable();
bool hasVirtualKeyboard();
bool canShowVirtualKeyboard();
void showVirtualKeyboard(const std::u16string& text);
void readVirtualKeyboardText(std::u16string& text);
void hideVirtualKeyboard();
// Packs that the platform adds to the content: none here.
void listPlatformPacks(std::vector<std::string>& out);
void sleepMs(u32 ms);
// Available physical memory plus the address space left to the process, in bytes.
u64 availableMemory();
