// POSIX implementation of the file calls.
#include "platform/PlatformFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {
bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}
}  // namespace

int openFile(const std::string& path, uint32_t disposition, uint32_t access) {
    int flags = O_CLOEXEC;
    const bool rd = access & 2, wr = access & 4;
    flags |= (rd && wr) ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case 0: flags |= O_CREAT | O_TRUNC; break;
        case 1: flags |= O_CREAT | O_EXCL; break;
        case 2: flags |= O_CREAT; break;
        default: break;
    }
    const std::string native = resolveExistingPath(path);
    int fd = ::open(native.c_str(), flags, 0644);
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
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

uint32_t writeFile(int fd, const void* buffer, uint32_t count) {
    if (fd < 0) return 0;
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

uint64_t seekFile(int fd, int64_t offset, uint32_t origin) {
    if (fd < 0) return 0;
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(fd, static_cast<off_t>(offset), whence);
    return pos < 0 ? static_cast<uint64_t>(::lseek(fd, 0, SEEK_CUR)) : static_cast<uint64_t>(pos);
}

bool truncateFile(int fd, uint64_t size) {
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
    ::lseek(fd, static_cast<off_t>(size), SEEK_SET);
    return true;
}

bool syncFile(int fd) { return fd >= 0 && ::fsync(fd) == 0; }

std::string currentFolder() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool setCurrentFolder(const std::string& path) { return ::chdir(resolveExistingPath(path).c_str()) == 0; }

FileError removeFile(const std::string& path, int* code) {
    if (::unlink(resolveExistingPath(path).c_str()) == 0) return FileError::kNone;
    const int err = errno;
    if (code) *code = err;
    switch (err) {
        case ENOENT: return FileError::kNotFound;
        case ENOTDIR: return FileError::kPathNotFound;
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
                const std::string folder = resolved.empty() ? "." : resolved;
                bool found = false;
                if (DIR* dir = ::opendir(folder.c_str())) {
                    while (dirent* e = ::readdir(dir)) {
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
        if (end < native.size()) resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool writeFileAtomically(const std::string& path, const void* data, uint64_t size) {
    const std::string target = resolveExistingPath(path);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    std::string temp = target + ".tmpXXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    temp.assign(name.data());
    bool ok = true;
    const auto* p = static_cast<const char*>(data);
    uint64_t left = size;
    while (ok && left) {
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
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace platform
