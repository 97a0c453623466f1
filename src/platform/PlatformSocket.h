// Local stream sockets (Unix domain) in the engine's terms: connect, listen, accept, a read that never
// blocks and a write of every byte that cannot raise SIGPIPE. The only code that calls socket APIs.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Connects a Unix-domain stream socket to path. Returns the descriptor (blocking, close-on-exec),
// or -1 with *error set to the errno (an empty or too long path gives ENAMETOOLONG / ENOENT).
int connectLocalSocket(const std::string& path, int* error);

// Removes whatever is at path, then binds and listens there. Returns the descriptor or -1 (*error).
int listenLocalSocket(const std::string& path, int* error);

// Waits up to timeoutMs (negative: forever) for one connection on a listening socket. Returns the
// accepted descriptor (blocking, close-on-exec), or -1 on time-out or failure.
int acceptLocalSocket(int listener, int timeoutMs);

// A pair of connected local stream sockets; false when the system refuses.
bool localSocketPair(int fds[2]);

enum class SocketRead {
    kData,     // *received bytes were stored (at least one)
    kPending,  // nothing has arrived yet
    kClosed,   // the peer has gone (end of stream, reset or broken pipe)
    kError,    // any other failure; *error holds the errno
};

// Takes what has arrived, up to capacity bytes, without waiting. A capacity of 0 reads nothing
// and gives kPending.
SocketRead receiveSome(int fd, void* buffer, size_t capacity, size_t* received, int* error);

// Writes every byte, looping over partial writes (and waiting when the descriptor is non-blocking).
// A closed peer gives false with *error = EPIPE; the process never receives SIGPIPE.
bool sendAll(int fd, const void* data, size_t size, int* error);

// Waits up to timeoutMs (negative: forever) until fd can be read or has reached end of stream.
// 1 ready, 0 time-out, -1 failure.
int waitReadable(int fd, int timeoutMs);

void closeSocket(int fd);

}  // namespace platform
