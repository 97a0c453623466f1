// velmor_probe: listens for the game's test client, sends scene requests and prints the replies.
//   velmor_probe --socket PATH [--timeout SECONDS] [--game-pid PID] COMMAND...
// With --game-pid, it gives up waiting for the game to connect as soon as that process has ended.
// Exit status: 0 all commands succeeded, 1 a command failed or timed out, 2 no connection (or bad
// arguments).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "platform/PlatformSocket.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The ids of the messages sent to the game. run() chooses between kVisibleRequest and
// kEnableRequest by the command's name, while --play, --stop and --stop-all share
// kAnimationRequest and differ by a number in its payload.
constexpr uint32_t kTreeRequest = 0xB05, kDescribeRequest = 0xB06, kAnimationRequest = 0xB0A,
                   kEnableRequest = 0xB16, kVisibleRequest = 0xB17, kClockRequest = 0xB18;
// The ids of the replies. A message carries just an id and a length, nothing that ties a reply to
// its request, so replies are matched by id and by order of arrival. kTreeReply also marks the end
// of the answers in fenced().
constexpr uint32_t kTreeReply = 0x105, kChildReply = 0x106, kObjectReply = 0x107, kClockReply = 0x108;
// 64 MiB, 67108864 bytes. It is checked against the length in a header before the payload is
// waited for.
constexpr uint32_t kLargestMessage = 64u << 20;

// One message taken off the stream. The payload is a copy without the header, so it stays valid
// while the connection reads on.
struct Message {
    uint32_t id = 0;
    Bytes payload;
};

// One object of the game's tree. The id is kept whole, with any '#' part, because containsPath()
// may have to match it exactly; plainName() cuts it where the name alone is wanted.
struct Node {
    std::string id;
    std::vector<Node> children;
};

// A node is its id and a count of children, each at least the 8 bytes of an empty id and count.
bool readNode(cByteReader& r, Node& node, int depth) {
    // The children follow their parent's count directly, each with its own subtree, so the
    // recursion reads the payload strictly front to back. The root has depth 0, and nesting deeper
    // than 100000 fails the read. On failure the node is left partly filled and must not be used.
    uint32_t count = 0;
    if (!r.readString(node.id, "id") || !r.readCount(count, 8, "children") || depth > 100000) return false;
    node.children.resize(count);
    for (Node& child : node.children) {
        if (!readNode(r, child, depth + 1)) return false;
    }
    return true;
}

// Cuts at the last '#', so "door#12" gives "door" and "a#b#3" gives "a#b". An id without '#' is
// returned unchanged.
std::string plainName(const std::string& id) {
    const size_t hash = id.rfind('#');
    return hash == std::string::npos ? id : id.substr(0, hash);
}

// "room.door" gives "room" from position 0, then "door" from position 5, where no further dot ends
// the loop. The result has at least one part: an empty path gives one empty part, and "a..b" gives
// an empty part in the middle.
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
    // All parts have been matched on the way down. The search starts with the children of the node
    // it is given, so the root itself is not part of a path.
    if (index == parts.size()) return true;
    const std::string& part = parts[index];
    const bool exact = part.find('#') != std::string::npos;
    for (const Node& child : node.children) {
        // A child that matches but lacks the rest of the path does not end the search, as siblings
        // may share a name. For "room.door" with room#1 empty and door#5 under room#2, room#1
        // matches the first part and fails below, then room#2 is tried and succeeds.
        if ((exact ? child.id : plainName(child.id)) == part && containsPath(child, parts, index + 1)) return true;
    }
    return false;
}

// Indents by two spaces a level, so a grandchild of the root has four. The '#' part is dropped, so
// siblings that differ only there print alike.
void printNode(const Node& node, int depth) {
    std::printf("%s%s\n", std::string(2 * depth, ' ').c_str(), plainName(node.id).c_str());
    for (const Node& child : node.children) printNode(child, depth + 1);
}

// Owns the socket and turns its byte stream into messages. m_buffer lives across calls because one
// read may bring the end of one message and the start of the next. Hand it on by reference, as
// Probe takes it: the destructor closes the descriptor, and a copy would close it again.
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
            // Parsing starts again from the front of the buffer in each round. The reader is local
            // and nothing is erased until a message is complete, so a header claiming 100 bytes
            // with 60 of them here is simply read again after the next receive. As this comes
            // before the deadline check, a message already in the buffer is returned even when the
            // time is up.
            cByteReader in(m_buffer.data(), m_buffer.size());
            uint32_t id = 0, length = 0;
            if (in.readU32(id, "id") && in.readU32(length, "length")) {
                // A length this large means the stream is not where a header should be. Without
                // this check the loop would go on collecting bytes for that payload until the
                // deadline.
                if (length > kLargestMessage) {
                    std::fprintf(stderr, "velmor_probe: a reply claims %u bytes\n", length);
                    m_closed = true;
                    return -1;
                }
                std::span<const uint8_t> payload;
                if (in.readSpan(payload, length, "payload")) {
                    out.id = id;
                    // The span does not own its bytes, so they are copied out before the erase
                    // below shifts the buffer.
                    out.payload.assign(payload.begin(), payload.end());
                    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + in.position());
                    return 1;
                }
            }
            // Tested after parsing, so complete messages that came before the connection ended can
            // still be taken.
            if (m_closed) return -1;
            // The cast cuts off fractions, so less than a whole millisecond left counts as a
            // time-out.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return 0;
            // Any result but 1 goes round again, and the check of the remaining time ends the
            // loop.
            if (platform::waitReadable(m_fd, static_cast<int>(left)) != 1) continue;
            uint8_t chunk[65536];
            size_t got = 0;
            int error = 0;
            switch (platform::receiveSome(m_fd, chunk, sizeof chunk, &got, &error)) {
                case platform::SocketRead::kData:
                    m_buffer.insert(m_buffer.end(), chunk, chunk + got);
                    break;
                // Nothing came after all; the loop goes back to waiting.
                case platform::SocketRead::kPending:
                    break;
                case platform::SocketRead::kClosed:
                case platform::SocketRead::kError:
                    std::fprintf(stderr, "velmor_probe: the game closed the connection\n");
                    m_closed = true;
                    // No complete message is lost here: the buffer was parsed at the top of this
                    // round and held none.
                    return -1;
            }
        }
    }
    // Waits for the next message of that id, passing over others; the ones passed are kept in skipped.
    int await(uint32_t id, Message& out, Clock::time_point deadline, std::vector<Message>* skipped = nullptr) {
        for (;;) {
            // A time-out or a lost connection is passed on as it is. Messages put in skipped
            // before that stay there, and without skipped they are dropped.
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

// Puts the header that Connection::next() expects before a payload: the id, then the payload's
// size without the header, both 32-bit little-endian. A tree request with an empty payload is thus
// 8 bytes, 05 0B 00 00 and four zeros.
Bytes frame(uint32_t id, const Bytes& payload) {
    cByteWriter out;
    out.u32le(id).u32le(static_cast<uint32_t>(payload.size())).bytes(payload.data(), payload.size());
    return std::move(out.data());
}

void printPairs(cByteReader& r) {
    // Prints the pairs from the reader's present position to the end of the payload, so a caller
    // must first read whatever precedes them. A pair cut short is not printed, and the failed read
    // ends the loop.
    while (r.ok() && r.left() > 0) {
        std::string key, value;
        r.readString(key, "key");
        r.readString(value, "value");
        if (r.ok()) std::printf("%s=%s\n", key.c_str(), value.c_str());
    }
}

struct Command {
    std::string name;
    std::vector<std::string> args;
};

// The number of arguments a command takes, or -1 for an unknown one. Probe::run() indexes args
// without checking, so it relies on these counts. A command added here also needs its branch in
// run(), or it would be sent as an animation request.
int argumentCount(const std::string& name) {
    if (name == "--tree" || name == "--clock") return 0;
    if (name == "--frames" || name == "--game-time" || name == "--wait-for" || name == "--wait-gone" || name == "--describe" || name == "--stop-all") return 1;
    if (name == "--visible" || name == "--enable" || name == "--play" || name == "--stop") return 2;
    return -1;
}

void usage() {
    std::fprintf(stderr,
                 "usage: velmor_probe --socket PATH [--timeout SECONDS] [--game-pid PID] COMMAND...\n"
                 "  --wait-for ID_PATH | --wait-gone ID_PATH | --tree | --describe ID_PATH | --visible ID_PATH 0|1\n"
                 "  --enable ID_PATH 0|1 | --play ID_PATH ANIM | --stop ID_PATH ANIM | --stop-all ID_PATH\n"
                 "  --clock | --frames COUNT | --game-time SECONDS\n");
}

// Whether the process pid has ended: it is gone, or a zombie its parent has not reaped yet.
bool processEnded(pid_t pid) {
    // Signal 0 sends nothing and only tests whether the process exists. ESRCH means there is none;
    // another error, such as a missing permission, means that it is still there.
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE* f = std::fopen(path, "r");
    // The process existed a moment ago, so a stat file that cannot be opened is taken as its end.
    if (!f) return true;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The state follows the command's name, which is in parentheses and may hold any character.
    const char* close = read ? std::strrchr(line, ')') : nullptr;
    // Searching for the last ')' copes with a name that holds one: in "42 (a) b) Z 1" it finds the
    // one before " Z". A line that could not be read counts as still running.
    return close && close[1] == ' ' && close[2] == 'Z';
}

// Waits up to timeoutMs for the game to connect; -1 when none did, or when the game process (if
// gamePid is set) ended first.
int acceptGame(int listener, int timeoutMs, pid_t gamePid) {
    // With no process to watch, a single wait covers the whole time-out.
    if (gamePid <= 0) return platform::acceptLocalSocket(listener, timeoutMs);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return -1;
        // Waits in slices of at most 200 ms so that the process is looked at between them. With
        // 1000 ms to go, a game that dies at once is noticed after about 200 ms instead of at the
        // end.
        const int fd = platform::acceptLocalSocket(listener, static_cast<int>(std::min<long long>(left, 200)));
        // A connection is taken before the process is checked, so a game that connects and then
        // ends is still accepted.
        if (fd >= 0) return fd;
        if (processEnded(gamePid)) {
            std::fprintf(stderr, "velmor_probe: the game (process %d) ended\n", static_cast<int>(gamePid));
            return -1;
        }
    }
}

// Carries out commands one at a time over a connection it does not own, which must outlive it. Its
// methods print results to stdout and failures mostly to stderr, and return the codes that main()
// turns into the exit status.
class Probe {
public:
    Probe(Connection& connection, int timeoutSeconds) : m_conn(connection), m_timeout(timeoutSeconds) {}

    // 0 done, 1 failed (the next commands still run), -1 the connection is gone.
    int run(const Command& c) {
        // The time-out holds for a single command: three commands with 20 s may take up to 60 s
        // together.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(m_timeout);
        if (c.name == "--tree") return tree(deadline);
        if (c.name == "--wait-for") return waitFor(c.args[0], true, deadline);
        if (c.name == "--wait-gone") return waitFor(c.args[0], false, deadline);
        if (c.name == "--describe") return describe(c.args[0], deadline);
        if (c.name == "--clock") return clock(deadline);
        if (c.name == "--frames") return frames(std::strtoul(c.args[0].c_str(), nullptr, 10), deadline);
        if (c.name == "--game-time") return gameTime(std::strtod(c.args[0].c_str(), nullptr), deadline);
        // The commands left over all start their payload with the object's path.
        cByteWriter p;
        p.string(c.args[0]);
        if (c.name == "--visible" || c.name == "--enable") {
            p.u32le(static_cast<uint32_t>(std::strtoul(c.args[1].c_str(), nullptr, 10)));
            return setFlag(frame(c.name == "--visible" ? kVisibleRequest : kEnableRequest, p.data()), deadline);
        }
        if (c.name == "--stop-all") {
            // The number after the path tells the cases apart: 0 stops all and has no name after
            // it, 1 plays and 2 stops the animation named next.
            p.u32le(0);
        } else {
            p.u32le(c.name == "--play" ? 1 : 2);
            p.string(c.args[1]);
        }
        std::vector<Message> replies;
        // The replies are collected but not looked at. Success here means that the game answered
        // the tree request sent behind this one, not that the animation was found.
        return fenced(frame(kAnimationRequest, p.data()), deadline, replies);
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
        cByteReader reader(m.payload.data(), m.payload.size());
        uint32_t roots = 0;
        // Only the first root is read, and a reply without any is malformed. That returns -1 like
        // a lost connection, so main() runs no further commands.
        if (!reader.readU32(roots, "roots") || roots < 1 || !readNode(reader, root, 0)) {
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
            // One comparison serves both directions: --wait-for ends when the path is found,
            // --wait-gone when it is not.
            if (containsPath(root, parts, 0) == present) {
                std::printf("%s %s\n", present ? "found" : "gone", path.c_str());
                std::fflush(stdout);
                return 0;
            }
            // Keeps the game from being asked without a pause; an answer is thus at most about ten
            // times a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::fprintf(stderr, "velmor_probe: timed out waiting for %s\n", path.c_str());
        return 1;
    }

    // Sends the request followed by a tree request; the replies to the request are the messages that
    // arrive before the tree reply. 0 done, 1 time-out, -1 gone.
    int fenced(const Bytes& request, Clock::time_point deadline, std::vector<Message>& replies) {
        // A request may bring no answer, which by itself would only show as a time-out. The tree
        // request behind it is answered in any case, so its reply closes the set, and an empty
        // replies then means no answer. This rests on the game answering in the order of the
        // requests.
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
        cByteWriter p;
        p.string(path);
        std::vector<Message> replies;
        const int r = fenced(frame(kDescribeRequest, p.data()), deadline, replies);
        if (r != 0) return r;
        bool any = false;
        for (const Message& m : replies) {
            // Messages of other kinds may also have arrived before the tree reply; they are passed
            // over.
            if (m.id != kObjectReply && m.id != kChildReply) continue;
            cByteReader reader(m.payload.data(), m.payload.size());
            std::string replyPath;
            // The path comes first in the payload; printPairs() carries on from where this read
            // stops.
            reader.readString(replyPath, "path");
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

    // One clock request: 1 with frames and game time, 0 time-out, -1 gone.
    int readClock(uint64_t& frameCount, std::string& gameTime, Clock::time_point deadline) {
        if (!m_conn.send(frame(kClockRequest, {}))) return -1;
        Message m;
        const int r = m_conn.await(kClockReply, m, deadline);
        if (r != 1) return r;
        cByteReader reader(m.payload.data(), m.payload.size());
        std::string key, value;
        while (reader.ok() && reader.left() > 0 && reader.readString(key, "key") && reader.readString(value, "value")) {
            // Pairs with other keys are ignored, and a key absent from the reply leaves the
            // caller's value as it was.
            if (key == "frames") frameCount = std::strtoull(value.c_str(), nullptr, 10);
            if (key == "game_time") gameTime = value;
        }
        return 1;
    }

    // Prints the frames the game has presented and its clock.
    int clock(Clock::time_point deadline) {
        uint64_t frameCount = 0;
        std::string gameTime;
        const int r = readClock(frameCount, gameTime, deadline);
        if (r == 0) return timedOut("the clock");
        if (r < 0) return -1;
        std::printf("frames=%llu\ngame_time=%s\n", static_cast<unsigned long long>(frameCount), gameTime.c_str());
        return 0;
    }

    // Waits until the game has presented count frames after the first answer: each request is
    // answered after a presented frame, so one is sent as soon as the previous one is answered.
    int frames(uint64_t count, Clock::time_point deadline) {
        // With a first answer of 1200 and a count of 30, requests go on until an answer gives 1230
        // or more. A count of 0 is done with the first answer. The number printed is the last one
        // received, which may lie past the target.
        uint64_t first = 0, now = 0;
        std::string gameTime;
        int r = readClock(first, gameTime, deadline);
        now = first;
        while (r == 1 && now < first + count) r = readClock(now, gameTime, deadline);
        if (r == 0) return timedOut("the frames");
        if (r < 0) return -1;
        std::printf("frames=%llu\ngame_time=%s\n", static_cast<unsigned long long>(now), gameTime.c_str());
        return 0;
    }

    // Waits until the game's own clock has run the given seconds past its first answer.
    int gameTime(double seconds, Clock::time_point deadline) {
        uint64_t frameCount = 0;
        // The clock is kept as text so that it is printed just as the game sent it, and converted
        // only to compare. From "12.5" with 2 seconds asked for, the wait ends at the first answer
        // of 14.5 or later.
        std::string text;
        int r = readClock(frameCount, text, deadline);
        const double first = std::strtod(text.c_str(), nullptr);
        while (r == 1 && std::strtod(text.c_str(), nullptr) < first + seconds) r = readClock(frameCount, text, deadline);
        if (r == 0) return timedOut("the game's clock");
        if (r < 0) return -1;
        std::printf("frames=%llu\ngame_time=%s\n", static_cast<unsigned long long>(frameCount), text.c_str());
        return 0;
    }

    int setFlag(const Bytes& request, Clock::time_point deadline) {
        std::vector<Message> replies;
        const int r = fenced(request, deadline, replies);
        if (r != 0) return r;
        for (const Message& m : replies) {
            // The first object reply decides: its pairs are printed and the command succeeds. The
            // path is read merely to get past it. Without such a reply the command fails with 1.
            if (m.id != kObjectReply) continue;
            cByteReader reader(m.payload.data(), m.payload.size());
            std::string path;
            reader.readString(path, "path");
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
    pid_t gamePid = 0;
    std::vector<Command> commands;
    // Commands are only collected here, so a bad argument anywhere ends the program before it
    // listens. Options may stand between commands and still apply to all of them. An option that
    // lacks its value falls through to argumentCount(), which does not know it, and is refused.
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
        if (arg == "--game-pid" && i + 1 < argc) {
            gamePid = static_cast<pid_t>(std::atoi(argv[++i]));
            continue;
        }
        const int count = argumentCount(arg);
        // The last argument needed is at i + count, which must be below argc: a command at 5 with
        // two arguments needs an argc of at least 8.
        if (count < 0 || i + count >= argc) {
            std::fprintf(stderr, "velmor_probe: bad argument %s\n", arg.c_str());
            usage();
            return 2;
        }
        Command c{arg, {}};
        for (int k = 0; k < count; ++k) c.args.push_back(argv[++i]);
        commands.push_back(c);
    }
    // atoi gives 0 for text that is no number, so such a time-out is refused here too.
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
    // Output to a pipe is held back until flushed. A script that starts the game on seeing this
    // line would otherwise not get it in time.
    std::fflush(stdout);
    const int fd = acceptGame(listener, timeoutSeconds * 1000, gamePid);
    // One connection is all that is served, so the listener and its socket file go as soon as the
    // wait is over, whether or not a game came.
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
        // Without a connection the remaining commands cannot run. An ordinary failure is only
        // remembered in status, and a later success does not clear it.
        if (r < 0) return 1;
        if (r > 0) status = 1;
    }
    return status;
}
