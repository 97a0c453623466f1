// Local stream sockets: connect, listen, accept, non-blocking reads and complete writes.
#include "platform/PlatformSocket.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Fills addr for path; false when the path does not fit (or is empty).
bool makeAddress(const std::string& path, sockaddr_un& addr, int* error) {
    // Zeroing the whole struct also ends the path: the copy below brings no terminator of its own.
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty()) {
        if (error) *error = ENOENT;
        return false;
    }
    // A path as long as sun_path is refused too, so at least one zero byte stays behind it: with
    // the 108 bytes of Linux, 107 characters fit and 108 do not. A NUL inside the path would end
    // it early and name another file.
    if (path.size() >= sizeof addr.sun_path || path.find('\0') != std::string::npos) {
        if (error) *error = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

// Reads errno, so it must run before any call that could change it. The result is -1 in every
// case, which callers pass on as their failed descriptor.
int setError(int* error) {
    if (error) *error = errno;
    return -1;
}

}  // namespace

int connectLocalSocket(const std::string& path, int* error) {
    sockaddr_un addr;
    if (!makeAddress(path, addr, error)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return setError(error);
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        // Kept first because close may overwrite errno.
        const int code = errno;
        ::close(fd);
        if (error) *error = code;
        return -1;
    }
    return fd;
}

int listenLocalSocket(const std::string& path, int* error) {
    sockaddr_un addr;
    if (!makeAddress(path, addr, error)) return -1;
    ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return setError(error);
    // bind gives EADDRINUSE when the path exists, even if its listener is long gone, hence the
    // unlink before it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) < 0 || ::listen(fd, 4) < 0) {
        const int code = errno;
        ::close(fd);
        if (error) *error = code;
        return -1;
    }
    return fd;
}

int acceptLocalSocket(int listener, int timeoutMs) {
    if (listener < 0) return -1;
    if (waitReadable(listener, timeoutMs) != 1) return -1;
    int fd;
    do {
        fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool localSocketPair(int fds[2]) {
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0;
}

SocketRead receiveSome(int fd, void* buffer, size_t capacity, size_t* received, int* error) {
    if (received) *received = 0;
    // recv with a length of 0 would return 0, which the loop below takes for a closed peer.
    if (capacity == 0) return SocketRead::kPending;
    for (;;) {
        // MSG_DONTWAIT applies to this call alone; the descriptor itself stays blocking for
        // sendAll.
        const ssize_t n = ::recv(fd, buffer, capacity, MSG_DONTWAIT);
        if (n > 0) {
            if (received) *received = static_cast<size_t>(n);
            return SocketRead::kData;
        }
        if (n == 0) return SocketRead::kClosed;
        const int code = errno;
        if (code == EINTR) continue;
        if (code == EAGAIN || code == EWOULDBLOCK) return SocketRead::kPending;
        if (code == ECONNRESET || code == EPIPE) return SocketRead::kClosed;
        if (error) *error = code;
        return SocketRead::kError;
    }
}

bool sendAll(int fd, const void* data, size_t size, int* error) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        // A result of 0 sets no errno, so EIO replaces what could be a stale code.
        const int code = n == 0 ? EIO : errno;
        if (code == EINTR) continue;
        if (code == EAGAIN || code == EWOULDBLOCK) {
            pollfd pfd{fd, POLLOUT, 0};
            // setError gives -1, so the comparison yields false once the errno is stored. An
            // interrupted poll just leads to another send.
            if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return setError(error) == 0;
            continue;
        }
        if (error) *error = code;
        return false;
    }
    return true;
}

int waitReadable(int fd, int timeoutMs) {
    pollfd pfd{fd, POLLIN, 0};
    for (;;) {
        const int rc = ::poll(&pfd, 1, timeoutMs < 0 ? -1 : timeoutMs);
        // Hang-up and error conditions count as ready too; the read that follows tells them apart.
        if (rc > 0) return 1;
        if (rc == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

void closeSocket(int fd) {
    // A failed call's -1 may be passed in unchecked.
    if (fd >= 0) ::close(fd);
}

}  // namespace platform
