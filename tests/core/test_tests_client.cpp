// Test-automation client: connecting, framing of what arrives (complete, split, unknown, too long),
// replies, and what a broken channel or a failed write does to the connection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cTestsClient.h"
#include "support/LogCapture.h"
#include "support/SocketTestKit.h"

namespace {

using sockettest::Bytes;
using sockettest::put32;
using sockettest::ToolEnd;

// A frame is the id and the payload length, four bytes each, followed by the payload, so "hello"
// makes 8 + 5 = 13 bytes. The cut points in the tests below count on this 8-byte header.
Bytes frame(u32 id, const std::string& payload) { return sockettest::frame(id, Bytes(payload.begin(), payload.end())); }

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Records "ID:payload" for each message it is given; a lazy sink reads nothing of its message.
struct Sink {
    u32 id;
    // The sinks of a fixture share one log, so the order of dispatch across different handlers can
    // be checked too.
    std::vector<std::string>* log;
    bool lazy = false;
    // The stream arrives positioned just past the id, so the first thing to read is the length and
    // then that many payload bytes.
    void onMessage(cMemoryStream& in) {
        if (lazy) {
            log->push_back(std::to_string(id) + ":-");
            return;
        }
        u32 length = 0;
        in.read(&length, 4);
        std::string payload(length, '\0');
        // An empty payload skips the read and is logged as "ID:" with nothing after the colon,
        // which differs from the "ID:-" of a lazy sink.
        if (length) in.read(payload.data(), length);
        log->push_back(std::to_string(id) + ":" + payload);
    }
    // The delegate is bound to this object's address, so the sink has to outlive any dispatch by
    // the client it is registered with.
    cSharedPtr<cDelegateBase> delegate() { return cSharedPtr<cDelegateBase>(makeDelegate(this, &Sink::onMessage)); }
};

struct TestsClientTest : ::testing::Test {
    ToolEnd tool;
    std::vector<std::string> log;
    // Ids are logged in decimal: 0xA1 appears as 161, 0xB2 as 178 and 0xC3 as 195.
    Sink a{0xA1, &log};
    Sink b{0xB2, &log};
    Sink lazy{0xC3, &log, true};

    void registerSinks(cTestsClient& client) {
        client.registerHandler(a.id, a.delegate());
        client.registerHandler(b.id, b.delegate());
        client.registerHandler(lazy.id, lazy.delegate());
    }
};

TEST_F(TestsClientTest, ConnectsOnlyToAListeningPathAndOnlyWhileNoOtherClientIsCurrent) {
    {
        // The path is static and is set before the constructor runs, because constructing a client
        // already tries to connect.
        cTestsClient::setChannelPath("");
        cTestsClient none;
        EXPECT_FALSE(none.isConnected());
        cTestsClient::setChannelPath(tool.folder / "nobody-listens.sock");
        cTestsClient missing;
        EXPECT_FALSE(missing.isConnected());
        EXPECT_EQ(cTestsClient::current(), nullptr);
    }
    cTestsClient::setChannelPath(tool.path);
    cTestsClient first;
    ASSERT_TRUE(first.isConnected());
    EXPECT_EQ(cTestsClient::current(), &first);
    {
        // While another client is current, construction yields an unconnected object and leaves
        // the current one in place.
        cTestsClient second;
        EXPECT_FALSE(second.isConnected());
        EXPECT_EQ(cTestsClient::current(), &first);
        first.disconnect();
        EXPECT_EQ(cTestsClient::current(), nullptr);
        // The failed attempt is not final: once the first client has released the current slot,
        // the same object can connect.
        second.connect();
        EXPECT_TRUE(second.isConnected());
        EXPECT_EQ(cTestsClient::current(), &second);
    }
    EXPECT_EQ(cTestsClient::current(), nullptr);  // the destructor disconnected
}

// Each step writes some bytes, polls once and lists the messages dispatched by that poll.
struct FramingCase {
    const char* name;
    // Each pair holds the bytes to write and the log expected after one poll. An empty list means
    // that the poll must dispatch nothing.
    std::vector<std::pair<Bytes, std::vector<std::string>>> steps;
};

TEST_F(TestsClientTest, DispatchesCompleteMessagesInOrderAndKeepsAnUnfinishedOneForTheNextPoll) {
    // Cutting this 13-byte frame at 2 falls inside the id, at 5 inside the length, and at 10 after
    // two payload bytes.
    const Bytes hello = frame(0xA1, "hello");
    // The frame has 8 + 15 = 23 bytes. A cut at 12 leaves the whole header and four payload bytes
    // behind a complete message.
    const Bytes partial = frame(0xB2, "the second half");
    const FramingCase cases[] = {
        {"two in one read", {{join({frame(0xA1, "one"), frame(0xB2, "two")}), {"161:one", "178:two"}}}},
        {"empty payloads", {{join({frame(0xB2, ""), frame(0xA1, "")}), {"178:", "161:"}}}},
        {"split inside the id",
         {{Bytes(hello.begin(), hello.begin() + 2), {}}, {Bytes(hello.begin() + 2, hello.end()), {"161:hello"}}}},
        {"split inside the header",
         {{Bytes(hello.begin(), hello.begin() + 5), {}}, {Bytes(hello.begin() + 5, hello.end()), {"161:hello"}}}},
        {"split inside the payload",
         {{Bytes(hello.begin(), hello.begin() + 10), {}}, {Bytes(hello.begin() + 10, hello.end()), {"161:hello"}}}},
        {"complete message, then the start of the next",
         {{join({frame(0xA1, "x"), Bytes(partial.begin(), partial.begin() + 12)}), {"161:x"}},
          {Bytes(partial.begin() + 12, partial.end()), {"178:the second half"}}}},
        {"unknown id skipped by its length",
         {{join({frame(0x999, "not for anyone"), frame(0xA1, "after")}), {"161:after"}}}},
        {"a handler that reads nothing does not shift the next message",
         {{join({frame(0xC3, "left unread"), frame(0xB2, "next")}), {"195:-", "178:next"}}}},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new client. The one before it is destroyed at the end of its iteration,
        // which frees the current slot for this one.
        cTestsClient client;
        ASSERT_TRUE(tool.accept());
        registerSinks(client);
        for (const auto& [bytes, expected] : c.steps) {
            // Clearing before each step ties the expected list to this poll alone, so a message
            // dispatched too early or twice shows up.
            log.clear();
            tool.write(bytes);
            client.poll();
            EXPECT_EQ(log, expected);
        }
        // Position 0 means that no bytes are held back. An unknown or unread message that was not
        // fully consumed would leave some here.
        EXPECT_EQ(client.input().position(), 0u);
        EXPECT_TRUE(client.isConnected());
        tool.hangUp();
    }
}

TEST_F(TestsClientTest, KeepsTheUnfinishedTailAtTheBufferStart) {
    cTestsClient client;
    ASSERT_TRUE(tool.accept());
    registerSinks(client);
    const Bytes second = frame(0xB2, "tail");
    // The first 9 of the 12 bytes are the header and the letter 't', so the length is known but
    // three payload bytes are still due.
    tool.write(join({frame(0xA1, "head"), Bytes(second.begin(), second.begin() + 9)}));
    client.poll();
    EXPECT_EQ(log, std::vector<std::string>{"161:head"});
    // The input position is the number of bytes held. The assertion stops the test before the
    // comparison below reads nine bytes.
    ASSERT_EQ(client.input().position(), 9u);
    // The tail arrived behind the 12 bytes of the "head" frame, so it must have been moved from
    // offset 12 to offset 0.
    EXPECT_EQ(std::memcmp(client.input().data(), second.data(), 9), 0);
    // Nothing new arrived: the poll ends quietly and keeps the tail.
    LogCapture capture;
    client.poll();
    EXPECT_EQ(client.input().position(), 9u);
    EXPECT_TRUE(capture.entries.empty());
}

TEST_F(TestsClientTest, ABrokenChannelDisconnectsSilentlyAndAFailedWriteDisconnectsToo) {
    // The capture spans both blocks: neither a hang-up found while reading nor a failed write may
    // log anything.
    LogCapture capture;
    {
        cTestsClient client;
        ASSERT_TRUE(tool.accept());
        registerSinks(client);
        tool.write(frame(0xA1, "last words"));
        tool.hangUp();
        client.poll();  // what arrived before the hang-up is still dispatched
        EXPECT_EQ(log, std::vector<std::string>{"161:last words"});
        // With the data used up, this poll meets the end of the channel and has to give up the
        // connection and the current slot.
        client.poll();
        EXPECT_FALSE(client.isConnected());
        EXPECT_EQ(cTestsClient::current(), nullptr);
    }
    {
        cTestsClient client;
        ASSERT_TRUE(tool.accept());
        // The peer is gone before anything is sent, so here it is the write that discovers the
        // broken channel, with no poll in between.
        tool.hangUp();
        // A closed peer must not raise SIGPIPE (which would end this test program).
        EXPECT_FALSE(client.sendText("anyone there?"));
        EXPECT_FALSE(client.isConnected());
        EXPECT_EQ(cTestsClient::current(), nullptr);
        // The output buffer is emptied even though the write failed, so the unsent bytes cannot
        // end up in front of a later message.
        EXPECT_EQ(client.output().position(), 0u);
        EXPECT_FALSE(client.sendReady());  // no channel: nothing is written
    }
    EXPECT_TRUE(capture.entries.empty());
}

TEST_F(TestsClientTest, SendsFramedMessagesWithLittleEndianLengths) {
    cTestsClient client;
    ASSERT_TRUE(tool.accept());
    // The result payload is a 32-bit zero, the text length 2 and "ok", 10 bytes in all, or 18 with
    // the frame header.
    Bytes result;
    put32(result, 0);
    put32(result, 2);
    result.push_back('o');
    result.push_back('k');
    // A text payload carries its own length inside the frame: 4 + 3 = 7 bytes for "abc", so the
    // frame header says 7 and the inner field says 3.
    Bytes text;
    put32(text, 3);
    text.insert(text.end(), {'a', 'b', 'c'});
    // The lambdas capture nothing and so convert to plain function pointers, which lets one table
    // hold the different send calls.
    const std::pair<bool (*)(cTestsClient&), Bytes> cases[] = {
        {[](cTestsClient& c) { return c.sendReady(); }, frame(0x202, "")},
        {[](cTestsClient& c) { return c.sendResult("ok"); }, frame(0x201, std::string(result.begin(), result.end()))},
        {[](cTestsClient& c) { return c.sendText("abc"); }, frame(0x1CC, std::string(text.begin(), text.end()))},
    };
    for (const auto& [sendIt, expected] : cases) {
        EXPECT_TRUE(sendIt(client));
        EXPECT_EQ(tool.read(expected.size()), expected);
        // Each send must leave the output buffer empty, or the next case would begin with the
        // bytes of this one.
        EXPECT_EQ(client.output().position(), 0u);
    }
}

// Answers each message with the same payload under id + 1, from inside the dispatch.
struct Echo {
    cTestsClient* client;
    u32 id;
    void onMessage(cMemoryStream& in) {
        u32 length = 0;
        in.read(&length, 4);
        std::string payload(length, '\0');
        if (length) in.read(payload.data(), length);
        // The payload has been copied out of the input by now. The reply is built in the client's
        // output buffer between beginMessage and endMessage.
        client->beginMessage(id + 1);
        client->output().write(payload.data(), length);
        client->endMessage();
    }
};

TEST_F(TestsClientTest, HandlersReplyFromInsideTheDispatchAndMayUnregisterThemselves) {
    cTestsClient client;
    ASSERT_TRUE(tool.accept());
    Echo echo{&client, 0x50};
    client.registerHandler(0x50, cSharedPtr<cDelegateBase>(makeDelegate(&echo, &Echo::onMessage)));
    struct Once {
        cTestsClient* client;
        int calls = 0;
        void onMessage(cMemoryStream&) {
            ++calls;
            // This removes the handler while its own call is still running, so the dispatch loop
            // has to cope with its table changing under it.
            client->unregisterHandler(0x60);
        }
    } once{&client};
    client.registerHandler(0x60, cSharedPtr<cDelegateBase>(makeDelegate(&once, &Once::onMessage)));

    // All four messages arrive in one batch. The second 0x60 comes after the handler was removed,
    // so it is skipped like an unknown id and the "pong" behind it is still answered.
    tool.write(join({frame(0x50, "ping"), frame(0x60, ""), frame(0x60, ""), frame(0x50, "pong")}));
    client.poll();
    // Two replies of 8 + 4 bytes make the 24 read here. They carry id 0x51 and keep the order of
    // the requests.
    EXPECT_EQ(tool.read(24), join({frame(0x51, "ping"), frame(0x51, "pong")}));
    EXPECT_EQ(once.calls, 1);
    EXPECT_FALSE(client.hasHandler(0x60));
}

TEST_F(TestsClientTest, AMessageLongerThanTheBufferEndsTheConnectionWhileOneThatFitsIsAwaited) {
    {
        LogCapture capture;
        cTestsClient client;
        ASSERT_TRUE(tool.accept());
        registerSinks(client);
        Bytes header;
        put32(header, 0xA1);
        // This announces a payload one byte longer than fits in the buffer beside its header. The
        // length alone decides: only 64 payload bytes follow.
        put32(header, cTestsClient::kBufferSize - cTestsClient::kHeaderSize + 1);
        tool.write(join({frame(0xB2, "before"), header, Bytes(64, 'x')}));
        client.poll();
        EXPECT_EQ(log, std::vector<std::string>{"178:before"});
        EXPECT_FALSE(client.isConnected());
        EXPECT_EQ(cTestsClient::current(), nullptr);
        // Unlike a hang-up, an oversized message is reported, with exactly one log entry.
        EXPECT_EQ(capture.entries.size(), 1u);
        tool.hangUp();
    }
    {
        // The largest message that fits: its start is held until the rest comes, then dispatched.
        cTestsClient client;
        ASSERT_TRUE(tool.accept());
        registerSinks(client);
        // The log still holds "178:before" from the first block.
        log.clear();
        // With its header this message fills the buffer to the last byte, the exact limit of what
        // must be accepted.
        const std::string payload(cTestsClient::kBufferSize - cTestsClient::kHeaderSize, 'y');
        const Bytes big = frame(0xA1, payload);
        tool.write(Bytes(big.begin(), big.begin() + 4096));
        client.poll();
        EXPECT_TRUE(client.isConnected());
        EXPECT_EQ(client.input().position(), 4096u);
        // The rest is handed straight to receive, without the socket. The return value shows that
        // all of it was taken, and the dispatch happens within the call.
        EXPECT_EQ(client.receive(big.data() + 4096, static_cast<u32>(big.size() - 4096)), big.size() - 4096);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "161:" + payload);
        EXPECT_EQ(client.input().position(), 0u);
    }
}

TEST_F(TestsClientTest, ANewConnectionDoesNotInheritAnUnfinishedMessage) {
    cTestsClient client;
    ASSERT_TRUE(tool.accept());
    registerSinks(client);
    const Bytes cut = frame(0xB2, "never finished");
    // Eleven bytes are the header and three of the 14 payload bytes, so the client is left waiting
    // for eleven more.
    tool.write(Bytes(cut.begin(), cut.begin() + 11));
    client.poll();
    ASSERT_EQ(client.input().position(), 11u);
    client.disconnect();
    tool.hangUp();

    // The same client object connects again and its sinks are not registered a second time, so
    // handlers must survive a disconnect.
    client.connect();
    ASSERT_TRUE(tool.accept());
    tool.write(frame(0xA1, "fresh"));
    client.poll();
    // Had the old eleven bytes been kept, the start of the new frame would have completed the cut
    // message and 178 would have been logged.
    EXPECT_EQ(log, std::vector<std::string>{"161:fresh"});
}

}  // namespace
