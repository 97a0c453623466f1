// POSIX implementation of the file calls.
#include "platform/PlatformFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform {
namespace {
// Uses lstat, so a symbolic link counts as present even when its target is gone. An lstat that
// fails for another reason, such as a folder that may not be searched, reads as absent too.
bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Opens an existing entry by its name as written; only when nothing has that name is it looked up
// in another case. The open's own error tells a missing name, so a name as written costs no
// extra call. errno is the last open's.
int openExisting(const std::string& path, int flags) {
    const std::string native = toNativePath(path);
    const int fd = ::open(native.c_str(), flags);
    if (fd >= 0 || errno != ENOENT) return fd;
    const std::string resolved = resolveExistingPath(native);
    // An unchanged path means that no match in another case was found. The lookup's own system
    // calls may have overwritten errno, so ENOENT is put back for the caller.
    if (resolved == native) {
        errno = ENOENT;
        return -1;
    }
    return ::open(resolved.c_str(), flags);
}
}  // namespace

int openFile(const std::string& path, uint32_t disposition, uint32_t access, uint64_t* sizeAtOpen) {
    int flags = O_CLOEXEC;
    // Bit 2 asks for reading and bit 4 for writing. With neither set the file is opened for
    // reading.
    const bool rd = access & 2, wr = access & 4;
    flags |= (rd && wr) ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
    // 0 creates the file or empties an existing one, 1 fails with EEXIST when the name is taken,
    // and 2 creates the file only if it is missing. Other values add no flag, so the file has to
    // exist.
    switch (disposition) {
        case 0: flags |= O_CREAT | O_TRUNC; break;
        case 1: flags |= O_CREAT | O_EXCL; break;
        case 2: flags |= O_CREAT; break;
        default: break;
    }
    // A file that may be created lands in the existing folder whatever the case it is named in.
    int fd = (flags & O_CREAT) ? ::open(resolvePathForCreate(path).c_str(), flags, 0644) : openExisting(path, flags);
    if (fd >= 0) {
        struct stat st;
        const bool known = ::fstat(fd, &st) == 0;
        // open accepts a folder when only reading is asked for, so folders are turned away here.
        // errno is set after the close, which could change it. sizeAtOpen is written on success
        // alone.
        if (known && S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
            errno = EISDIR;
        } else if (sizeAtOpen) {
            *sizeAtOpen = known ? static_cast<uint64_t>(st.st_size) : fileSize(fd);
        }
    }
    return fd;
}

void closeFile(int fd) {
    if (fd >= 0) ::close(fd);
}

uint64_t fileSize(int fd) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

// Goes on after short reads and interrupting signals until count bytes have arrived. A smaller
// result means end of file or an error; the two are not told apart.
uint32_t readFile(int fd, void* buffer, uint32_t count) {
    if (fd < 0) return 0;
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

uint32_t readFileAt(int fd, uint64_t offset, void* buffer, uint32_t count) {
    if (fd < 0) return 0;
    uint32_t done = 0;
    while (done < count) {
        // pread leaves the descriptor's own position where it was, so this can be mixed with
        // readFile and seekFile on the same fd.
        const ssize_t n =
            ::pread(fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

uint32_t writeFile(int fd, const void* buffer, uint32_t count) {
    if (fd < 0) return 0;
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // A failure reports 0 even if earlier rounds wrote some bytes, so the result is either the
        // full count or 0. The file position may have moved all the same.
        if (n <= 0) return 0;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

// Origin 1 counts from the current position, 2 from the end, anything else from the start. When
// the seek is refused, for example to before the start of the file, the position stays and is what
// gets returned.
uint64_t seekFile(int fd, int64_t offset, uint32_t origin) {
    if (fd < 0) return 0;
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(fd, static_cast<off_t>(offset), whence);
    return pos < 0 ? static_cast<uint64_t>(::lseek(fd, 0, SEEK_CUR)) : static_cast<uint64_t>(pos);
}

// ftruncate does not move the file position, so it is then set to the new end. Growing a file this
// way fills the added range with zeros.
bool truncateFile(int fd, uint64_t size) {
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
    ::lseek(fd, static_cast<off_t>(size), SEEK_SET);
    return true;
}

bool syncFile(int fd) { return fd >= 0 && ::fsync(fd) == 0; }

std::string currentFolder() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer was too short for the path, so it is doubled and the call
        // repeated. Other errors give an empty string.
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool setCurrentFolder(const std::string& path) { return ::chdir(resolveExistingPath(path).c_str()) == 0; }

FileError removeFile(const std::string& path, int* code) {
    if (::unlink(resolveExistingPath(path).c_str()) == 0) return FileError::kNone;
    // errno is saved before anything else can change it. code is left untouched when the removal
    // succeeds.
    const int err = errno;
    if (code) *code = err;
    switch (err) {
        case ENOENT: return FileError::kNotFound;
        case ENOTDIR: return FileError::kPathNotFound;
        // On Linux, unlink answers EISDIR for a folder, so trying to remove one this way is
        // reported as denied access.
        case EACCES: case EPERM: case EROFS: case EISDIR: return FileError::kAccessDenied;
        default: return FileError::kOther;
    }
}

std::string toNativePath(const std::string& path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

// The result is all or nothing: either each part was found, or the converted path comes back with
// its case untouched. With a folder "data" holding "a.txt", "Data\A.TXT" becomes "data/a.txt";
// without that file it becomes "Data/A.TXT", not "data/A.TXT".
std::string resolveExistingPath(const std::string& path) {
    const std::string native = toNativePath(path);
    if (native.empty() || exists(native)) return native;
    // Walk the parts, replacing each one that is missing by a case-insensitive match in its folder.
    std::string resolved;
    size_t start = 0;
    if (native[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= native.size()) {
        size_t end = native.find('/', start);
        if (end == std::string::npos) end = native.size();
        const std::string part = native.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = resolved + part;
            if (!exists(candidate) && part != "." && part != "..") {
                // Nothing is resolved yet at the first part of a relative path, so that part is
                // searched for in the current folder.
                const std::string folder = resolved.empty() ? "." : resolved;
                bool found = false;
                if (DIR* dir = ::opendir(folder.c_str())) {
                    while (dirent* e = ::readdir(dir)) {
                        // The first match in readdir's order wins, so among names that differ only
                        // in case the choice depends on the file system. An exact match was
                        // already taken by the exists test above.
                        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
                            candidate = resolved + e->d_name;
                            found = true;
                            break;
                        }
                    }
                    ::closedir(dir);
                }
                if (!found) return native;
            }
            resolved = candidate;
        }
        // Separators are copied as they come, so doubled and trailing slashes survive. resolved
        // therefore ends in a slash whenever another part is appended to it.
        if (end < native.size()) resolved += '/';
        start = end + 1;
    }
    return resolved;
}

// An entry that exists in any case is returned with its real spelling, so creating reuses it
// instead of adding a twin. Otherwise only the folder is resolved and the last part keeps the
// caller's case: "Save\New.txt" beside a folder "save" gives "save/New.txt".
std::string resolvePathForCreate(const std::string& path) {
    const std::string whole = resolveExistingPath(path);
    if (whole.empty() || exists(whole)) return whole;
    const size_t slash = whole.rfind('/');
    if (slash == std::string::npos) return whole;
    // The parent is the root, which has no case to resolve.
    if (slash == 0) return whole;
    return resolveExistingPath(whole.substr(0, slash)) + whole.substr(slash);
}

namespace {
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Iterative matching with one backtrack point: the last '*' seen.
bool matchPlain(const char* p, const char* pEnd, const char* n, const char* nEnd) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (n < nEnd) {
        if (p < pEnd && (*p == '?' || lowerAscii(*p) == lowerAscii(*n))) {
            ++p;
            ++n;
        } else if (p < pEnd && *p == '*') {
            star = ++p;
            resume = n;
        } else if (star) {
            // Lets the last '*' take one more character and tries the rest again. For "*ab"
            // against "aab", 'b' fails on the second 'a', so matching restarts from the pattern's
            // 'a' at that second 'a' and succeeds. Earlier stars need no retry, because the latest
            // one can absorb whatever they would.
            p = star;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pEnd && *p == '*') ++p;
    return p == pEnd;
}

bool hasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool isFolderPath(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool lessIgnoringCase(const FolderEntry& a, const FolderEntry& b) {
    const int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
    // Names equal but for case are ordered by their bytes, which keeps the sorted list the same
    // whatever order the folder was read in.
    return c != 0 ? c < 0 : a.name < b.name;
}
}  // namespace

bool matchWildcard(const std::string& pattern, const std::string& name) {
    const char* p = pattern.data();
    const char* n = name.data();
    if (matchPlain(p, p + pattern.size(), n, n + name.size())) return true;
    const size_t size = pattern.size();
    // A final ".*" may also stand for no extension at all: "*.*" fails on "readme" at first, then
    // matches as "*". Names containing a dot don't get this second try.
    if (size >= 2 && pattern[size - 2] == '.' && pattern[size - 1] == '*' && name.find('.') == std::string::npos) {
        return matchPlain(p, p + size - 2, n, n + name.size());
    }
    return false;
}

// Wildcards count only in the last part of the mask; the folder before it is looked up as a plain
// path. Matches are appended to out, which stays as it was when the result is false.
bool listMatchingEntries(const std::string& mask, std::vector<FolderEntry>& out) {
    const std::string native = toNativePath(mask);
    const size_t slash = native.rfind('/');
    const std::string pattern = slash == std::string::npos ? native : native.substr(slash + 1);
    // A mask that is empty or ends in a slash names no entry.
    if (pattern.empty()) return false;
    std::string folder;
    if (slash == std::string::npos) {
        folder = ".";
    } else if (slash == 0) {
        folder = "/";
    } else {
        folder = resolveExistingPath(native.substr(0, slash));
    }

    if (!hasWildcards(pattern)) {
        // One name: look it up directly instead of reading the whole folder.
        const std::string path = resolveExistingPath(folder == "." ? pattern : folder + "/" + pattern);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) return false;
        FolderEntry entry;
        // The name is taken from the resolved path, so the caller gets the spelling on disk and
        // not the one in the mask.
        const size_t last = path.rfind('/');
        entry.name = last == std::string::npos ? path : path.substr(last + 1);
        entry.isFolder = S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && isFolderPath(path));
        out.push_back(std::move(entry));
        return true;
    }

    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    std::vector<FolderEntry> found;
    while (dirent* e = ::readdir(dir)) {
        // "." and ".." come from readdir like other entries and are not filtered, so a mask of "*"
        // lists them as well.
        if (!matchWildcard(pattern, e->d_name)) continue;
        FolderEntry entry;
        entry.name = e->d_name;
        // d_type spares a stat per entry. Some file systems report DT_UNKNOWN, and a link has to
        // be followed to learn whether it leads to a folder, so those two cases do call stat.
        if (e->d_type == DT_DIR) {
            entry.isFolder = true;
        } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            entry.isFolder = isFolderPath(folder + "/" + entry.name);
        }
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    if (found.empty()) return false;
    std::sort(found.begin(), found.end(), lessIgnoringCase);
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

bool makeFolder(const std::string& path) {
    if (path.empty()) return false;
    // One level is created, so the parent must exist. A folder already there in another case
    // resolves to its real name, and mkdir then fails.
    return ::mkdir(resolvePathForCreate(path).c_str(), 0755) == 0;
}

bool copyFile(const std::string& from, const std::string& to) {
    const int in = ::open(resolveExistingPath(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat source;
    if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        ::close(in);
        return false;
    }
    const std::string target = resolvePathForCreate(to);
    struct stat existing;
    // Device and inode are compared because two different paths can reach one file through hard or
    // symbolic links.
    if (::stat(target.c_str(), &existing) == 0 && existing.st_dev == source.st_dev &&
        existing.st_ino == source.st_ino) {
        // Truncating the target would destroy the source.
        ::close(in);
        return false;
    }
    // The mode given here is cut by the umask and ignored for a file that already exists, so the
    // permissions are set again with fchmod after the copy.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, source.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const uint32_t got = readFile(in, buffer.data(), static_cast<uint32_t>(buffer.size()));
        if (got == 0) break;
        if (writeFile(out, buffer.data(), got) != got) {
            ok = false;
            break;
        }
    }
    ::fchmod(out, source.st_mode & 07777);
    // Some file systems report a failed write as late as close, so its result counts too.
    if (::close(out) != 0) ok = false;
    ::close(in);
    return ok;
}

// An existing target is not replaced: RENAME_NOREPLACE makes the check and the rename one step
// where the file system supports it. Across file systems the move becomes a copy followed by
// removing the source.
bool moveFile(const std::string& from, const std::string& to) {
    const std::string source = resolveExistingPath(from);
    const std::string target = resolvePathForCreate(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // The file system cannot refuse to replace: check first.
        if (exists(target)) return false;
        if (::rename(source.c_str(), target.c_str()) == 0) return true;
        // Taken again so that an EXDEV from the plain rename still reaches the copy below.
        err = errno;
    }
    if (err != EXDEV) return false;
    struct stat st;
    // lstat does not follow links, so a symbolic link is refused here instead of being copied as
    // the file it points to. The target is checked because copyFile would empty an existing one.
    if (::lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || exists(target)) return false;
    if (!copyFile(source, target)) {
        ::unlink(target.c_str());
        return false;
    }
    // The source goes last, once the copy is complete, so a failed copy leaves it in place.
    return ::unlink(source.c_str()) == 0;
}

namespace {
// A "Key:   value kB" line of a /proc file, in bytes; 0 when missing.
uint64_t readProcKilobytes(const char* file, const char* key) {
    FILE* f = std::fopen(file, "re");
    if (!f) return 0;
    char line[256];
    const size_t keyLength = std::strlen(key);
    uint64_t value = 0;
    while (std::fgets(line, sizeof line, f)) {
        // The colon must follow directly, so a longer key that merely starts with this one is not
        // taken. "VmSize:  2048 kB" gives 2097152.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            unsigned long long kb = 0;
            if (std::sscanf(line + keyLength + 1, "%llu", &kb) == 1) value = static_cast<uint64_t>(kb) * 1024;
            break;
        }
    }
    std::fclose(f);
    return value;
}
}  // namespace

// Adds the physical memory that can be had to the address space this process has not used yet.
// With 8 GiB available, no limit and 1 GiB mapped, that is 8 GiB plus 128 TiB less 1 GiB.
uint64_t availableMemory() {
    uint64_t physical = readProcKilobytes("/proc/meminfo", "MemAvailable");
    if (physical == 0) {
        struct sysinfo info;
        if (::sysinfo(&info) == 0) {
            // sysinfo counts in units of mem_unit bytes, hence the multiplication, which is done
            // in 64 bits.
            physical = (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
        }
    }
    // The user address space of a 64-bit process (47 bits), or the limit set on it.
    uint64_t addressSpace = uint64_t(1) << 47;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        addressSpace = std::min<uint64_t>(addressSpace, limit.rlim_cur);
    }
    const uint64_t used = readProcKilobytes("/proc/self/status", "VmSize");
    // The comparison keeps the unsigned subtraction from wrapping round when usage has reached the
    // limit.
    return physical + (addressSpace > used ? addressSpace - used : 0);
}

void sleepMs(uint32_t ms) {
    // nanosleep requires the nanoseconds to stay below one second, hence the split: 2500 ms
    // becomes 2 s and 500000000 ns. An interrupted call stores the remaining time in left, so the
    // loop sleeps just the rest.
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// The data goes to a temporary file that is flushed, closed and then renamed over the target, in
// that order. Others opening the path see the old content or the complete new one, and a failure
// up to the rename leaves the old file as it was.
bool writeFileAtomically(const std::string& path, const void* data, uint64_t size) {
    const std::string target = resolveExistingPath(path);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    std::string temp = target + ".tmpXXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    temp.assign(name.data());
    bool ok = true;
    const auto* p = static_cast<const char*>(data);
    uint64_t left = size;
    while (ok && left) {
        // One write on Linux transfers slightly less than 2 GiB at most, so large data goes out in
        // pieces of up to 1 GiB.
        const ssize_t n = ::write(fd, p, left > (1u << 30) ? (1u << 30) : static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
        } else {
            p += n;
            left -= static_cast<uint64_t>(n);
        }
    }
    // Keep the old file's permissions where there is one; a new file gets the usual 0644.
    struct stat st;
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    // The bytes must reach the disk before the rename does; otherwise a crash could leave the
    // final name on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is an entry in the folder, so the folder is flushed as well to make it last
    // through a crash. The new file is already in place, so a failure here does not change the
    // result.
    if (int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace platform
