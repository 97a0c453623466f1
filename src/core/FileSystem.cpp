// File-system services: path parts, listing with masks, the file primitives, the folder stack, the
// folder archive reader and the constant platform queries. The system calls live in the platform layer.
#include "core/FileSystem.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

#include "core/StringUtils.h"
#include "core/cByteReader.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "platform/PlatformFiles.h"

namespace {
std::string g_appDataFolder;

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool endsWithSeparator(const std::string& text) { return !text.empty() && isSeparator(text.back()); }

// Only the list itself is guarded; the current folder it saves and restores is process-wide anyway.
std::mutex g_folderStackLock;
std::vector<std::string> g_folderStack;
}  // namespace

// ---- Path parts ----

cPathParts::cPathParts(const std::string& path) : fullPath(path) { split("\\/", true); }

cPathParts::cPathParts(const std::string& path, const std::string& separator) : fullPath(path) {
    split(separator, false);
}

cPathParts::cPathParts(const std::string& path, const std::string& separator, const std::string& oldSeparator)
    : fullPath(path) {
    replaceAll(fullPath, oldSeparator, separator);
    split(separator, false);
}

void cPathParts::split(const std::string& separators, bool anyOf) {
    size_t at = std::string::npos;
    size_t width = 0;
    if (anyOf) {
        at = fullPath.find_last_of(separators);
        width = 1;
    } else if (!separators.empty()) {
        at = fullPath.rfind(separators);
        width = separators.size();
    }
    std::string name;
    if (at == std::string::npos) {
        name = fullPath;
    } else {
        folder = fullPath.substr(0, at);
        name = fullPath.substr(at + width);
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        baseName = name;
    } else {
        baseName = name.substr(0, dot);
        extension = toLower(name.substr(dot + 1));
    }
}

std::string cPathParts::fileName() const { return extension.empty() ? baseName : baseName + "." + extension; }

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        at += with.size();
    }
}

// ---- Primitives ----

std::string getAppDataFolder() { return g_appDataFolder; }

void setAppDataFolder(const std::string& folder) { g_appDataFolder = folder; }

std::string getCurrentDirectory() { return platform::currentFolder(); }

void createDirectory(const std::string& path) { platform::makeFolder(path); }

void setCurrentDirectory(const std::string& path) { platform::setCurrentFolder(path); }

void copyFile(const std::string& from, const std::string& to) { platform::copyFile(from, to); }

void moveFile(const std::string& from, const std::string& to) { platform::moveFile(from, to); }

void deleteFile(const std::string& path) {
    int code = 0;
    switch (platform::removeFile(path, &code)) {
        case platform::FileError::kNone:
            return;
        case platform::FileError::kNotFound:
            cLog::setContext(kLogNotice, __FILE__, 109);
            cLog::print("File can not be deleted: file '%s' not found.", path.c_str());
            return;
        case platform::FileError::kPathNotFound:
            cLog::setContext(kLogNotice, __FILE__, 115);
            cLog::print("File can not be deleted: path '%s' not found.", path.c_str());
            return;
        case platform::FileError::kAccessDenied:
            cLog::setContext(kLogNotice, __FILE__, 112);
            cLog::print("File can not be deleted: access denied for path '%s'.", path.c_str());
            return;
        case platform::FileError::kOther:
            cLog::setContext(kLogNotice, __FILE__, 118);
            cLog::print("File can not be deleted: error id == 0x%08X", static_cast<unsigned>(code));
            return;
    }
}

void findFiles(std::vector<std::string>* folders, std::vector<cPathParts>* files, const std::string& mask,
               bool fullPaths) {
    if (!folders && !files) return;
    std::vector<platform::FolderEntry> entries;
    if (!platform::listMatchingEntries(mask, entries)) return;

    std::string prefix;
    if (fullPaths) {
        const std::string folder = cPathParts(mask).folder;
        // An absolute folder starts with a separator or with a drive letter and a colon ("c:"); both
        // are kept as written, and only a relative folder is put under the current one.
        const bool rooted = !mask.empty() && isSeparator(mask[0]);
        if (rooted) {
            prefix = folder.empty() ? std::string("/") : folder;
        } else if (folder.size() >= 2 && folder[1] == ':') {
            prefix = folder;
        } else {
            prefix = getCurrentDirectory();
            if (!folder.empty()) {
                if (!endsWithSeparator(prefix)) prefix += '\\';
                prefix += folder;
            }
        }
        if (!endsWithSeparator(prefix)) prefix += '\\';
    }

    for (const platform::FolderEntry& entry : entries) {
        if (entry.name == "." || entry.name == "..") continue;
        if (entry.isFolder && folders) {
            folders->push_back(prefix + entry.name);
        } else if (files) {
            files->emplace_back(prefix + entry.name);
        }
    }
}

// ---- Services ----

bool directoryExists(const std::string& path) {
    std::vector<std::string> folders;
    findFiles(&folders, nullptr, path, false);
    return !folders.empty();
}

bool fileExists(const std::string& path) {
    std::vector<std::string> folders;
    std::vector<cPathParts> files;
    findFiles(&folders, &files, path, false);
    return !files.empty();
}

void createDirectories(const std::string& path) {
    const std::string folder = cPathParts(path).folder;
    if (!folder.empty() && !directoryExists(folder)) createDirectories(folder);
    createDirectory(path);
}

void deleteFiles(const std::string& mask) {
    std::vector<cPathParts> files;
    findFiles(nullptr, &files, mask, true);
    for (const cPathParts& file : files) deleteFile(file.fullPath);
}

void copyFiles(const std::string& mask, const std::string& target) {
    std::vector<cPathParts> files;
    findFiles(nullptr, &files, mask, true);
    if (files.size() == 1) {
        copyFile(files[0].fullPath, target);
        return;
    }
    const std::string folder = cPathParts(target).folder;
    for (const cPathParts& file : files) copyFile(file.fullPath, folder + "\\" + file.fileName());
}

void pushDirectory(const std::string& path) {
    {
        std::lock_guard<std::mutex> guard(g_folderStackLock);
        g_folderStack.push_back(getCurrentDirectory());
    }
    setCurrentDirectory(path);
}

void popDirectory() {
    std::string folder;
    {
        std::lock_guard<std::mutex> guard(g_folderStackLock);
        if (g_folderStack.empty()) return;
        folder = std::move(g_folderStack.back());
        g_folderStack.pop_back();
    }
    setCurrentDirectory(folder);
}

// ---- Folder archives ----

namespace {
// Deeper nesting than this is taken for a damaged archive.
constexpr u32 kMaxArchiveDepth = 256;
// Longer names cannot be paths on any file system we write to; such records are skipped.
constexpr u32 kMaxArchiveName = 4096;
// The smallest file record (name length, data size), folder record (name length, two counts).
constexpr u64 kMinFileRecord = 8;
constexpr u64 kMinFolderRecord = 12;

// Whether an archive name stays inside the folder being filled: not empty, not absolute, no ".." part,
// no wildcard (the listing calls would read it as a mask), no zero byte.
bool isSafeArchiveName(const std::string& name) {
    if (name.empty() || isSeparator(name[0]) || (name.size() >= 2 && name[1] == ':')) return false;
    if (name.find_first_of(std::string("*?\0", 3)) != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return endsWithSeparator(folder) ? folder + name : folder + "\\" + name;
}

// Reads folder archives through a byte reader over the archive's bytes, checking every count and length
// against the bytes left. Records that must not be written are still read through, so the records
// after them are found.
class cFolderArchiveReader {
public:
    explicit cFolderArchiveReader(std::span<const u8> bytes) : m_in(bytes) {}

    // Reads the archive into folder (the current folder when empty); a cut archive is logged once.
    // Gives the bytes read.
    size_t readAll(const std::string& folder) {
        if (!readLevel(folder, true, 0) && !m_in.ok())
            VLOG(kLogNotice, "Archive ends early: %s missing; reading stopped", m_in.failure());
        return m_in.ok() ? m_in.position() : m_in.failureOffset();
    }

private:
    // Reads one level into folder, or only reads through it when write is false. False when the
    // reading must stop.
    bool readLevel(const std::string& folder, bool write, u32 depth) {
        if (depth > kMaxArchiveDepth) {
            VLOG(kLogNotice, "Archive is nested deeper than %u folders; reading stopped", kMaxArchiveDepth);
            return false;
        }
        u32 fileCount = 0;
        if (!readCount(fileCount, kMinFileRecord, "file count")) return false;
        for (u32 i = 0; i < fileCount; ++i) {
            if (!readFile(folder, write)) return false;
        }
        u32 folderCount = 0;
        if (!readCount(folderCount, kMinFolderRecord, "folder count")) return false;
        for (u32 i = 0; i < folderCount; ++i) {
            if (!readFolder(folder, write, depth)) return false;
        }
        return true;
    }

    // A record count that the bytes left could not hold means the archive was cut short.
    bool readCount(u32& count, u64 minRecord, const char* what) {
        if (!m_in.readU32(count, what)) return false;
        if (!m_in.fits(count, minRecord)) return m_in.fail("records of the counted length");
        return true;
    }

    // Reads a name record; usable is false (and the rejection logged) for a name to skip.
    bool readName(std::string& name, bool& usable) {
        u32 length = 0;
        std::span<const u8> text;
        if (!m_in.readU32(length, "name length") || !m_in.readSpan(text, length, "name")) return false;
        if (length > kMaxArchiveName) {
            VLOG(kLogNotice, "Archive entry skipped: its name of %u bytes is too long", length);
            usable = false;
            return true;
        }
        name.assign(reinterpret_cast<const char*>(text.data()), text.size());
        usable = isSafeArchiveName(name);
        if (!usable) {
            VLOG(kLogNotice, "Archive entry '%s' skipped: the name is not a path inside the folder", name.c_str());
        }
        return true;
    }

    bool readFile(const std::string& folder, bool write) {
        std::string name;
        bool usable = true;
        if (!readName(name, usable)) return false;
        u32 size = 0;
        std::span<const u8> data;
        if (!m_in.readU32(size, "file size") || !m_in.readSpan(data, size, "file data")) return false;
        if (!write || !usable) return true;
        const std::string path = joinPath(folder, name);
        cFileStream file(path, cFile::kCreateAlways, cFile::kRead | cFile::kWrite, cFile::kShareRead);
        if (!file.isOpen()) {
            VLOG(kLogNotice, "Archive file '%s' can not be written", path.c_str());
            return true;
        }
        if (size) file.write(data.data(), size);
        return true;
    }

    bool readFolder(const std::string& folder, bool write, u32 depth) {
        std::string name;
        bool usable = true;
        if (!readName(name, usable)) return false;
        bool fill = write && usable;
        std::string path;
        if (fill) {
            path = joinPath(folder, name);
            createDirectories(path);
            if (!directoryExists(path)) {
                VLOG(kLogNotice, "Archive folder '%s' can not be created; its contents are skipped", path.c_str());
                fill = false;
            }
        }
        return readLevel(path, fill, depth + 1);
    }

    cByteReader m_in;
};

// Reads the archive from the source's position and leaves the source after the bytes read. A memory
// stream is read in place; any other stream is read into memory first.
void readArchive(const std::string& folder, cStream& source) {
    std::vector<u8> copy;
    std::span<const u8> bytes;
    const u64 start = source.tell(), end = source.size();
    if (auto* memory = dynamic_cast<cMemoryStream*>(&source)) {
        const u64 at = std::min<u64>(memory->size(), memory->position());
        bytes = {memory->data() + at, size_t(memory->size() - at)};
    } else if (end > start) {
        copy.resize(size_t(std::min<u64>(end - start, 0xFFFFFFFFu)));
        copy.resize(source.read(copy.data(), static_cast<u32>(copy.size())));
        bytes = copy;
    }
    const size_t used = cFolderArchiveReader(bytes).readAll(folder);
    source.seek(static_cast<i64>(start + used), cStream::kBegin);
}
}  // namespace

void unpackFolder(const std::string& folder, cStream& source) {
    createDirectories(folder);
    if (!directoryExists(folder)) {
        VLOG(kLogNotice, "Archive folder '%s' can not be created", folder.c_str());
        return;
    }
    readArchive(folder, source);
}

void readFolderArchive(cStream& source) { readArchive(std::string(), source); }

// ---- Platform queries ----

bool hasMouseCursor() { return true; }
bool isCursorOptionAvailable() { return true; }
bool isWidescreenOptionAvailable() { return true; }
bool isLowQualityOptionAvailable() { return true; }
bool hasVirtualKeyboard() { return false; }
bool canShowVirtualKeyboard() { return false; }
void showVirtualKeyboard(const std::u16string& /*text*/) {}
void readVirtualKeyboardText(std::u16string& /*text*/) {}
void hideVirtualKeyboard() {}
void listPlatformPacks(std::vector<std::string>& /*out*/) {}
void sleepMs(u32 ms) { platform::sleepMs(ms); }
u64 availableMemory() { return platform::availableMemory(); }
