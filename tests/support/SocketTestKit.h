// Shared by the tests that play the tool's end of the test channel: byte buffers, message frames, and
// a listening socket in a fresh folder that sends bytes to the client and reads back what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Types.h"
#include "core/cTestsClient.h"
#include "platform/PlatformSocket.h"
#include "support/TempFolder.h"

namespace sockettest {

using Bytes = std::vector<u8>;

inline void put32(Bytes& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

// A message as it travels: id, payload length, payload.
inline Bytes frame(u32 id, const Bytes& payload) {
    Bytes out;
    put32(out, id);
    put32(out, static_cast<u32>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The tool's end: listens in a fresh folder and points the client at it; accept takes the client.
struct ToolEnd {
    TempFolder folder;
    std::string path;
    int listener = -1;
    int peer = -1;

    explicit ToolEnd(const std::string& name = "tests.sock") : path(folder / name) {
        int error = 0;
        listener = platform::listenLocalSocket(path, &error);
        cTestsClient::setChannelPath(path);
    }
    ~ToolEnd() {
        platform::closeSocket(peer);
        platform::closeSocket(listener);
        cTestsClient::setChannelPath("");
    }
    ToolEnd(const ToolEnd&) = delete;
    ToolEnd& operator=(const ToolEnd&) = delete;

    bool accept() {
        peer = platform::acceptLocalSocket(listener, 2000);
        return peer >= 0;
    }
    void write(const Bytes& bytes) {
        int error = 0;
        ASSERT_TRUE(platform::sendAll(peer, bytes.data(), bytes.size(), &error));
    }
    void hangUp() {
        platform::closeSocket(peer);
        peer = -1;
    }
    // Exactly count bytes, waiting up to two seconds; fewer when they do not come.
    Bytes read(size_t count) {
        Bytes out(count);
        size_t have = 0;
        while (have < count && platform::waitReadable(peer, 2000) == 1) {
            size_t got = 0;
            int error = 0;
            if (platform::receiveSome(peer, out.data() + have, count - have, &got, &error) !=
                platform::SocketRead::kData) {
                break;
            }
            have += got;
        }
        out.resize(have);
        return out;
    }
};

}  // namespace sockettest
