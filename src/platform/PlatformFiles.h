// The system's file calls, in the engine's terms: descriptors, folders, path resolution, atomic writes.
// Paths may use backslashes (as content does); they become '/' here, and a path that does not exist
// as written is matched case-insensitively, one part at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class FileError { kNone, kNotFound, kPathNotFound, kAccessDenied, kOther };

// Open modes: disposition 0 create always, 1 create new, 2 open always, other open existing;
// access bits 2 read, 4 write. Returns a descriptor, or -1.
int openFile(const std::string& path, uint32_t disposition, uint32_t access, uint64_t* sizeAtOpen = nullptr);
void closeFile(int fd);
uint64_t fileSize(int fd);
// Full transfers; they return the bytes moved (a failed write returns 0).
uint32_t readFile(int fd, void* buffer, uint32_t count);
// Reads at offset in one call, leaving the descriptor's position where it was.
uint32_t readFileAt(int fd, uint64_t offset, void* buffer, uint32_t count);
uint32_t writeFile(int fd, const void* buffer, uint32_t count);
// origin 0 begin, 1 current, 2 end; returns the new position.
uint64_t seekFile(int fd, int64_t offset, uint32_t origin);
bool truncateFile(int fd, uint64_t size);
bool syncFile(int fd);

std::string currentFolder();
bool setCurrentFolder(const std::string& path);
// Removes a file; the error tells why it could not, with the system's code in *code.
FileError removeFile(const std::string& path, int* code);

std::string toNativePath(const std::string& path);
std::string resolveExistingPath(const std::string& path);
// The path to create a new entry at: the existing entry when one matches (in any case), otherwise
// the resolved folder followed by the last part as written.
std::string resolvePathForCreate(const std::string& path);

// Whether name matches pattern: '*' stands for any run of characters, '?' for one; letters A to Z
// match in either case. A pattern ending in ".*" also matches a name without a dot that matches the
// rest ("*.*" matches every name): a mask for any extension takes "no extension" as one of them.
bool matchWildcard(const std::string& pattern, const std::string& name);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};
// Lists the entries of the mask's folder (the text before its last separator, the current folder
// when it has none) whose names match the mask's last part. Wildcards count only in the last part;
// a last part without wildcards names one entry, matched case-insensitively when the exact name is
// missing. Entries come sorted by name, ignoring case; "." and ".." are reported when they match.
// False (and out unchanged) when the folder cannot be read or nothing matches.
bool listMatchingEntries(const std::string& mask, std::vector<FolderEntry>& out);

// One folder (parents must exist), mode 0755; false when it cannot be made or already exists.
bool makeFolder(const std::string& path);
// Copies a regular file's bytes and permissions over to (replacing it). Copying a file onto
// itself fails and leaves it intact.
bool copyFile(const std::string& from, const std::string& to);
// Renames a file or folder; fails when to exists. A file moves across file systems by copying.
bool moveFile(const std::string& from, const std::string& to);

// Physical memory available to programs plus the address space left to this process, in bytes.
uint64_t availableMemory();
void sleepMs(uint32_t ms);

// Writes bytes to a temporary file in the folder of path, flushes it to disk and renames it over path.
// On failure the old file is left as it was, the temporary file is removed, and false is returned.
bool writeFileAtomically(const std::string& path, const void* data, uint64_t size);

}  // namespace platform
