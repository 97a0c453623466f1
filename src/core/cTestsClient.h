// cTestsClient: the game's end of the test-automation channel. Framed messages {u32 id, u32 length,
// payload} travel both ways over a local stream socket; incoming ones go to handlers by id.
#pragma once

#include <map>
#include <string>

#include "core/Types.h"
#include "core/cSharedPtr.h"
#include "core/cStream.h"

class cTestsClient {
public:
    // Size of each of the two message buffers; a message longer than this can never be received.
    static constexpr u32 kBufferSize = 1u << 20;
    static constexpr u32 kHeaderSize = 8;

    // Messages the client can send on its own.
    enum : u32 {
        kReadyMessage = 0x202,   // empty payload
        kResultMessage = 0x201,  // u32 0, then a string
        kTextMessage = 0x1CC,    // a string
    };

    // A handler is invoked as void(cMemoryStream& input) with the input positioned at the request's
    // length field. It reads the length, then at most that many payload bytes; whatever it reads or
    // leaves, the next message is taken from just after this one's payload.
    using HandlerSignature = void(cMemoryStream&);

    // Connects at once (see connect).
    cTestsClient();
    cTestsClient(const cTestsClient&) = delete;
    cTestsClient& operator=(const cTestsClient&) = delete;
    virtual ~cTestsClient();

    // The socket path that connect uses; empty makes every connect fail.
    static void setChannelPath(const std::string& path);
    static const std::string& channelPath();
    // The connected client, or null.
    static cTestsClient* current();

    // Only while no client is current: opens the channel to the channel path; on success both
    // buffers are sized to kBufferSize and emptied and this client becomes current.
    void connect();
    // Closes an open channel and clears the current client.
    void disconnect();
    bool isConnected() const { return m_channel >= 0; }

    // Sets the handler of id, replacing an earlier one.
    void registerHandler(u32 id, const cSharedPtr<cDelegateBase>& handler);
    void unregisterHandler(u32 id);
    bool hasHandler(u32 id) const { return m_handlers.count(id) != 0; }

    // Takes what has arrived on the channel (one read, never waiting) and dispatches every complete
    // message in order; an unfinished one is kept for the next poll.
    void poll();
    // Dispatches bytes as if one read had delivered them (at most the free buffer space is taken;
    // returns how many were). Used where no channel delivers the bytes.
    u32 receive(const void* data, u32 size);
    // Drops an unfinished message held from earlier reads.
    void discardInput() { m_input.seek(0, cStream::kBegin); }

    // Writes the output buffer's bytes up to its position to the channel; the buffer is rewound in
    // every case. True when bytes were written; a failed write disconnects and gives false.
    bool send();

    // Message assembly in the output buffer: id and a length placeholder, then the payload, then
    // endMessage patches the length and sends.
    void beginMessage(u32 id);
    bool endMessage();
    cMemoryStream& output() { return m_output; }
    cMemoryStream& input() { return m_input; }

    bool sendReady();
    bool sendResult(const std::string& text);
    bool sendText(const std::string& text);

    // Little-endian encoding used inside payloads; a string is a u32 byte count, then the bytes.
    // Payloads are read with cByteReader.
    static void writeU32(cStream& out, u32 value);
    static void writeString(cStream& out, const std::string& text);

private:
    // Dispatches the complete messages among the first end bytes of the input buffer.
    void dispatch(u32 end);

    int m_channel = -1;
    cMemoryStream m_output;
    cMemoryStream m_input;
    std::map<u32, cSharedPtr<cDelegateBase>> m_handlers;
    u32 m_messageStart = 0;  // where beginMessage put the current message's id
};
