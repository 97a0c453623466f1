// The system's file calls, in the engine's terms: descriptors, folders, path resolution, atomic writes.
// Paths may use backslashes (as content does); they become '/' here, and a path that does not exist
// as written is matched case-insensitively, one part at a time.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class FileError { kNone, kNotFound, kPathNotFound, kAccessDenied, kOther };

// Open modes: disposition 0 create always, 1 create new, 2 open always, other open existing;
// access bits 2 read, 4 write. Returns a descriptor, or -1.
int openFile(const std::string& path, uint32_t disposition, uint32_t access);
void closeFile(int fd);
uint64_t fileSize(int fd);
// Full transfers; they return the bytes moved (a failed write returns 0).
uint32_t readFile(int fd, void* buffer, uint32_t count);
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

// Writes bytes to a temporary file in the folder of path, flushes it to disk and renames it over path.
// On failure the old file is left as it was, the temporary file is removed, and false is returned.
bool writeFileAtomically(const std::string& path, const void* data, uint64_t size);

}  // namespace platform
