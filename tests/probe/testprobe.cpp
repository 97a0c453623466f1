// velmor_probe: listens for the game's test client, sends scene requests and prints the replies.
//   velmor_probe --socket PATH [--timeout SECONDS] COMMAND...
// Exit status: 0 all commands succeeded, 1 a command failed or timed out, 2 no connection (or bad
// arguments).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/PlatformSocket.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kTreeRequest = 0xB05, kDescribeRequest = 0xB06, kAnimationRequest = 0xB0A,
                   kEnableRequest = 0xB16, kVisibleRequest = 0xB17;
constexpr uint32_t kTreeReply = 0x105, kChildReply = 0x106, kObjectReply = 0x107;
constexpr uint32_t kLargestMessage = 64u << 20;

void put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putString(Bytes& out, const std::string& s) {
    put32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Message {
    uint32_t id = 0;
    Bytes payload;
};

// Bounded reading of a payload; any field that does not fit marks it bad.
struct Reader {
    const Bytes& b;
    size_t at = 0;
    bool ok = true;
    uint32_t u32() {
        if (!ok || b.size() - at < 4) {
            ok = false;
            return 0;
        }
        const uint32_t v = get32(b.data() + at);
        at += 4;
        return v;
    }
    std::string str() {
        const uint32_t n = u32();
        if (!ok || b.size() - at < n) {
            ok = false;
            return {};
        }
        std::string s(b.begin() + at, b.begin() + at + n);
        at += n;
        return s;
    }
    bool done() const { return at == b.size(); }
};

struct Node {
    std::string id;
    std::vector<Node> children;
};

bool readNode(Reader& r, Node& node, int depth) {
    node.id = r.str();
    const uint32_t count = r.u32();
    if (!r.ok || depth > 100000 || count > r.b.size()) return false;
    node.children.resize(count);
    for (Node& child : node.children) {
        if (!readNode(r, child, depth + 1)) return false;
    }
    return true;
}

std::string plainName(const std::string& id) {
    const size_t hash = id.rfind('#');
    return hash == std::string::npos ? id : id.substr(0, hash);
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t dot = path.find('.', at);
        parts.push_back(path.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    return parts;
}

// Whether a path of ids below node exists; a part without '#' matches the name part of an id.
bool containsPath(const Node& node, const std::vector<std::string>& parts, size_t index) {
    if (index == parts.size()) return true;
    const std::string& part = parts[index];
    const bool exact = part.find('#') != std::string::npos;
    for (const Node& child : node.children) {
        if ((exact ? child.id : plainName(child.id)) == part && containsPath(child, parts, index + 1)) return true;
    }
    return false;
}

void printNode(const Node& node, int depth) {
    std::printf("%s%s\n", std::string(2 * depth, ' ').c_str(), plainName(node.id).c_str());
    for (const Node& child : node.children) printNode(child, depth + 1);
}

class Connection {
public:
    explicit Connection(int fd) : m_fd(fd) {}
    ~Connection() { platform::closeSocket(m_fd); }

    bool send(const Bytes& bytes) {
        int error = 0;
        if (platform::sendAll(m_fd, bytes.data(), bytes.size(), &error)) return true;
        std::fprintf(stderr, "velmor_probe: the game closed the connection\n");
        m_closed = true;
        return false;
    }
    // 1 a message, 0 time-out, -1 the connection is gone or out of step.
    int next(Message& out, Clock::time_point deadline) {
        for (;;) {
            if (m_buffer.size() >= 8) {
                const uint32_t length = get32(m_buffer.data() + 4);
                if (length > kLargestMessage) {
                    std::fprintf(stderr, "velmor_probe: a reply claims %u bytes\n", length);
                    m_closed = true;
                    return -1;
                }
                if (m_buffer.size() - 8 >= length) {
                    out.id = get32(m_buffer.data());
                    out.payload.assign(m_buffer.begin() + 8, m_buffer.begin() + 8 + length);
                    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 8 + length);
                    return 1;
                }
            }
            if (m_closed) return -1;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return 0;
            if (platform::waitReadable(m_fd, static_cast<int>(left)) != 1) continue;
            uint8_t chunk[65536];
            size_t got = 0;
            int error = 0;
            switch (platform::receiveSome(m_fd, chunk, sizeof chunk, &got, &error)) {
                case platform::SocketRead::kData:
                    m_buffer.insert(m_buffer.end(), chunk, chunk + got);
                    break;
                case platform::SocketRead::kPending:
                    break;
                case platform::SocketRead::kClosed:
                case platform::SocketRead::kError:
                    std::fprintf(stderr, "velmor_probe: the game closed the connection\n");
                    m_closed = true;
                    return -1;
            }
        }
    }
    // Waits for the next message of that id, passing over others; the ones passed are kept in skipped.
    int await(uint32_t id, Message& out, Clock::time_point deadline, std::vector<Message>* skipped = nullptr) {
        for (;;) {
            const int r = next(out, deadline);
            if (r != 1) return r;
            if (out.id == id) return 1;
            if (skipped) skipped->push_back(out);
        }
    }

private:
    int m_fd;
    bool m_closed = false;
    Bytes m_buffer;
};

Bytes frame(uint32_t id, const Bytes& payload) {
    Bytes out;
    put32(out, id);
    put32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void printPairs(Reader& r) {
    while (r.ok && !r.done()) {
        const std::string key = r.str();
        const std::string value = r.str();
        if (r.ok) std::printf("%s=%s\n", key.c_str(), value.c_str());
    }
}

struct Command {
    std::string name;
    std::vector<std::string> args;
};

int argumentCount(const std::string& name) {
    if (name == "--tree") return 0;
    if (name == "--wait-for" || name == "--wait-gone" || name == "--describe" || name == "--stop-all") return 1;
    if (name == "--visible" || name == "--enable" || name == "--play" || name == "--stop") return 2;
    return -1;
}

void usage() {
    std::fprintf(stderr,
                 "usage: velmor_probe --socket PATH [--timeout SECONDS] COMMAND...\n"
                 "  --wait-for ID_PATH | --wait-gone ID_PATH | --tree | --describe ID_PATH | --visible ID_PATH 0|1\n"
                 "  --enable ID_PATH 0|1 | --play ID_PATH ANIM | --stop ID_PATH ANIM | --stop-all ID_PATH\n");
}

class Probe {
public:
    Probe(Connection& connection, int timeoutSeconds) : m_conn(connection), m_timeout(timeoutSeconds) {}

    // 0 done, 1 failed (the next commands still run), -1 the connection is gone.
    int run(const Command& c) {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(m_timeout);
        if (c.name == "--tree") return tree(deadline);
        if (c.name == "--wait-for") return waitFor(c.args[0], true, deadline);
        if (c.name == "--wait-gone") return waitFor(c.args[0], false, deadline);
        if (c.name == "--describe") return describe(c.args[0], deadline);
        if (c.name == "--visible" || c.name == "--enable") {
            Bytes p;
            putString(p, c.args[0]);
            put32(p, static_cast<uint32_t>(std::strtoul(c.args[1].c_str(), nullptr, 10)));
            return setFlag(frame(c.name == "--visible" ? kVisibleRequest : kEnableRequest, p), deadline);
        }
        Bytes p;
        putString(p, c.args[0]);
        if (c.name == "--stop-all") {
            put32(p, 0);
        } else {
            put32(p, c.name == "--play" ? 1 : 2);
            putString(p, c.args[1]);
        }
        std::vector<Message> replies;
        return fenced(frame(kAnimationRequest, p), deadline, replies);
    }

private:
    int timedOut(const char* what) {
        std::fprintf(stderr, "velmor_probe: timed out waiting for %s\n", what);
        return 1;
    }

    // Reads the tree reply; 1 with the root, 0 time-out, -1 gone.
    int readTree(Node& root, Clock::time_point deadline, std::vector<Message>* before = nullptr) {
        Message m;
        const int r = m_conn.await(kTreeReply, m, deadline, before);
        if (r != 1) return r;
        Reader reader{m.payload};
        const uint32_t roots = reader.u32();
        if (!reader.ok || roots < 1 || !readNode(reader, root, 0)) {
            std::fprintf(stderr, "velmor_probe: a malformed tree reply\n");
            return -1;
        }
        return 1;
    }

    int tree(Clock::time_point deadline) {
        if (!m_conn.send(frame(kTreeRequest, {}))) return -1;
        Node root;
        const int r = readTree(root, deadline);
        if (r == 0) return timedOut("the tree");
        if (r < 0) return -1;
        printNode(root, 0);
        return 0;
    }

    // Repeats tree requests until the path is in the tree (present) or no longer in it (!present).
    int waitFor(const std::string& path, bool present, Clock::time_point deadline) {
        const std::vector<std::string> parts = splitPath(path);
        while (Clock::now() < deadline) {
            if (!m_conn.send(frame(kTreeRequest, {}))) return -1;
            Node root;
            const int r = readTree(root, deadline);
            if (r < 0) return -1;
            if (r == 0) break;
            if (containsPath(root, parts, 0) == present) {
                std::printf("%s %s\n", present ? "found" : "gone", path.c_str());
                std::fflush(stdout);
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::fprintf(stderr, "velmor_probe: timed out waiting for %s\n", path.c_str());
        return 1;
    }

    // Sends the request followed by a tree request; the replies to the request are the messages that
    // arrive before the tree reply. 0 done, 1 time-out, -1 gone.
    int fenced(const Bytes& request, Clock::time_point deadline, std::vector<Message>& replies) {
        Bytes both = request;
        const Bytes fence = frame(kTreeRequest, {});
        both.insert(both.end(), fence.begin(), fence.end());
        if (!m_conn.send(both)) return -1;
        Node ignored;
        const int r = readTree(ignored, deadline, &replies);
        if (r == 0) return timedOut("the game's answer");
        return r < 0 ? -1 : 0;
    }

    int describe(const std::string& path, Clock::time_point deadline) {
        Bytes p;
        putString(p, path);
        std::vector<Message> replies;
        const int r = fenced(frame(kDescribeRequest, p), deadline, replies);
        if (r != 0) return r;
        bool any = false;
        for (const Message& m : replies) {
            if (m.id != kObjectReply && m.id != kChildReply) continue;
            Reader reader{m.payload};
            const std::string replyPath = reader.str();
            std::printf("%s %s\n", m.id == kObjectReply ? "object" : "child", replyPath.c_str());
            printPairs(reader);
            any = true;
        }
        if (!any) {
            std::printf("no reply\n");
            return 1;
        }
        return 0;
    }

    int setFlag(const Bytes& request, Clock::time_point deadline) {
        std::vector<Message> replies;
        const int r = fenced(request, deadline, replies);
        if (r != 0) return r;
        for (const Message& m : replies) {
            if (m.id != kObjectReply) continue;
            Reader reader{m.payload};
            reader.str();
            printPairs(reader);
            return 0;
        }
        std::printf("no reply\n");
        return 1;
    }

    Connection& m_conn;
    int m_timeout;
};

}  // namespace

int main(int argc, char** argv) {
    std::string socketPath;
    int timeoutSeconds = 20;
    std::vector<Command> commands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--socket" && i + 1 < argc) {
            socketPath = argv[++i];
            continue;
        }
        if (arg == "--timeout" && i + 1 < argc) {
            timeoutSeconds = std::atoi(argv[++i]);
            continue;
        }
        const int count = argumentCount(arg);
        if (count < 0 || i + count >= argc) {
            std::fprintf(stderr, "velmor_probe: bad argument %s\n", arg.c_str());
            usage();
            return 2;
        }
        Command c{arg, {}};
        for (int k = 0; k < count; ++k) c.args.push_back(argv[++i]);
        commands.push_back(c);
    }
    if (socketPath.empty() || timeoutSeconds <= 0) {
        usage();
        return 2;
    }

    int error = 0;
    const int listener = platform::listenLocalSocket(socketPath, &error);
    if (listener < 0) {
        std::fprintf(stderr, "velmor_probe: cannot listen on %s (errno %d)\n", socketPath.c_str(), error);
        return 2;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    const int fd = platform::acceptLocalSocket(listener, timeoutSeconds * 1000);
    platform::closeSocket(listener);
    ::unlink(socketPath.c_str());
    if (fd < 0) {
        std::fprintf(stderr, "velmor_probe: no game connected within %d s\n", timeoutSeconds);
        return 2;
    }

    Connection connection(fd);
    Probe probe(connection, timeoutSeconds);
    int status = 0;
    for (const Command& c : commands) {
        const int r = probe.run(c);
        std::fflush(stdout);
        if (r < 0) return 1;
        if (r > 0) status = 1;
    }
    return status;
}
