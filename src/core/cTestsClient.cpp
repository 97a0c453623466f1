// cTestsClient: connection, framing, dispatch by message id and sending of assembled messages.
#include "core/cTestsClient.h"

#include <algorithm>
#include <cstring>

#include "core/cByteReader.h"
#include "core/cLog.h"
#include "platform/PlatformSocket.h"

namespace {
std::string& channelPathSetting() {
    static std::string path;
    return path;
}
cTestsClient* s_current = nullptr;
}  // namespace

cTestsClient::cTestsClient() {
    connect();
}

cTestsClient::~cTestsClient() {
    disconnect();
}

void cTestsClient::setChannelPath(const std::string& path) {
    channelPathSetting() = path;
}

const std::string& cTestsClient::channelPath() {
    return channelPathSetting();
}

cTestsClient* cTestsClient::current() {
    return s_current;
}

void cTestsClient::connect() {
    // At most one client is connected: while one is current, this one included, the call changes
    // nothing.
    if (s_current) return;
    if (m_channel >= 0) {
        platform::closeSocket(m_channel);
        m_channel = -1;
    }
    int error = 0;
    m_channel = platform::connectLocalSocket(channelPath(), &error);
    if (m_channel < 0) {
        m_channel = -1;
        return;
    }
    // A new channel starts a new conversation: nothing of an earlier one is kept.
    m_output.setSize(kBufferSize);
    m_input.setSize(kBufferSize);
    // The positions carry meaning: in m_output the bytes assembled so far, in m_input the bytes
    // held of an unfinished message. Resizing does not reset them, so both are rewound.
    m_output.seek(0, cStream::kBegin);
    m_input.seek(0, cStream::kBegin);
    s_current = this;
}

void cTestsClient::disconnect() {
    if (m_channel < 0) return;
    if (s_current == this) s_current = nullptr;
    platform::closeSocket(m_channel);
    m_channel = -1;
}

void cTestsClient::registerHandler(u32 id, const cSharedPtr<cDelegateBase>& handler) {
    m_handlers[id] = handler;
}

void cTestsClient::unregisterHandler(u32 id) {
    m_handlers.erase(id);
}

void cTestsClient::poll() {
    if (m_channel < 0) return;
    const u32 held = m_input.position();
    // A handler may have shrunk the buffer through the reference it gets; the space behind the
    // held bytes must be back before the read.
    if (m_input.size() < kBufferSize) m_input.setSize(kBufferSize);
    if (held >= kBufferSize) {
        // Cannot happen (an unfinished message is always shorter than the buffer); start afresh.
        m_input.seek(0, cStream::kBegin);
        return;
    }
    size_t got = 0;
    int error = 0;
    switch (platform::receiveSome(m_channel, m_input.data() + held, kBufferSize - held, &got, &error)) {
        case platform::SocketRead::kPending:
            return;
        case platform::SocketRead::kClosed:
            disconnect();
            return;
        case platform::SocketRead::kError:
            VLOG(kLogNotice, "read IO error result : 0x%08X", static_cast<u32>(error));
            return;
        case platform::SocketRead::kData:
            break;
    }
    dispatch(held + static_cast<u32>(got));
}

u32 cTestsClient::receive(const void* data, u32 size) {
    // This also gives a client that never connected its buffer.
    if (m_input.size() < kBufferSize) m_input.setSize(kBufferSize);
    const u32 held = m_input.position();
    if (held >= kBufferSize) {
        m_input.seek(0, cStream::kBegin);
        return 0;
    }
    const u32 take = std::min(size, kBufferSize - held);
    if (take == 0) return 0;
    std::memcpy(m_input.data() + held, data, take);
    dispatch(held + take);
    return take;
}

// Walks the frames with its own pos, since handlers move the stream position. Example: 30 bytes
// hold a 12-byte message and 18 bytes of a 20-byte one. The first is dispatched, the 18 move to
// the front and the position becomes 18, where the next read continues.
void cTestsClient::dispatch(u32 end) {
    const bool channelWasOpen = m_channel >= 0;
    u8* const buffer = m_input.data();
    u32 pos = 0;
    while (pos < end) {
        cByteReader frame(buffer + pos, end - pos);
        u32 id = 0;
        u32 length = 0;
        if (!frame.readU32(id, "message id") || !frame.readU32(length, "message length")) break;
        // Summed in 64 bits: a length of 0xFFFFFFFF would wrap to 7 in 32 bits and pass the check.
        const u64 total = u64(kHeaderSize) + length;
        if (total > kBufferSize) {
            // It could never be completed, and nothing after it can be found: the conversation is
            // out of step, so it ends here.
            VLOG(kLogNotice, "test message 0x%X claims %u bytes, more than the %u the client can hold", id, length,
                 kBufferSize - kHeaderSize);
            m_input.seek(0, cStream::kBegin);
            disconnect();
            return;
        }
        if (!frame.fits(length, 1)) break;  // the payload is still on its way

        auto it = m_handlers.find(id);
        if (it != m_handlers.end() && it->second.get()) {
            // Keep the handler alive even when it unregisters itself.
            const cSharedPtr<cDelegateBase> handler = it->second;
            m_input.seek(pos + 4, cStream::kBegin);
            handler->invoke<HandlerSignature>(m_input);
            // channelWasOpen tells a channel lost during the handler from receive being used with
            // none, where the remaining messages must still be dispatched.
            if (channelWasOpen && m_channel < 0) {
                // A reply failed and closed the channel: the rest is no longer wanted.
                m_input.seek(0, cStream::kBegin);
                return;
            }
        }
        // Advances by the frame's own length, so messages without a handler are skipped and a
        // handler's reads cannot shift the next frame.
        pos += static_cast<u32>(total);
    }
    if (pos < end) {
        // Keep the unfinished message at the buffer's start; the next read completes it.
        std::memmove(buffer, buffer + pos, end - pos);
        m_input.seek(end - pos, cStream::kBegin);
    } else {
        m_input.seek(0, cStream::kBegin);
    }
}

bool cTestsClient::send() {
    const u32 count = m_output.position();
    // Rewound before the checks, so without a channel the assembled message is dropped, not kept
    // for later. The bytes stay in place for sendAll, as seek moves only the position.
    m_output.seek(0, cStream::kBegin);
    if (m_channel < 0) return false;
    if (count == 0) return false;
    int error = 0;
    if (!platform::sendAll(m_channel, m_output.data(), count, &error)) {
        disconnect();
        return false;
    }
    return true;
}

void cTestsClient::beginMessage(u32 id) {
    // Bytes already in the output buffer stay in front of this message and go out with it, so the
    // start need not be 0.
    m_messageStart = m_output.position();
    writeU32(m_output, id);
    writeU32(m_output, 0);
}

// For sendText with "abc" at start 0 the end is 15: 8 header bytes, a 4-byte count and 3
// characters, so the payload is 7. The length is patched through data(), because a stream write
// would move the position that send takes as its count.
bool cTestsClient::endMessage() {
    const u32 end = m_output.position();
    const u32 payload = end - m_messageStart - kHeaderSize;
    storeU32LE(m_output.data() + m_messageStart + 4, payload);
    return send();
}

bool cTestsClient::sendReady() {
    beginMessage(kReadyMessage);
    return endMessage();
}

bool cTestsClient::sendResult(const std::string& text) {
    beginMessage(kResultMessage);
    writeU32(m_output, 0);
    writeString(m_output, text);
    return endMessage();
}

bool cTestsClient::sendText(const std::string& text) {
    beginMessage(kTextMessage);
    writeString(m_output, text);
    return endMessage();
}

void cTestsClient::writeU32(cStream& out, u32 value) {
    u8 bytes[4];
    storeU32LE(bytes, value);
    out.write(bytes, 4);
}

// The count is in bytes and no terminator follows; an empty text is just the four zero bytes of
// its count.
void cTestsClient::writeString(cStream& out, const std::string& text) {
    writeU32(out, static_cast<u32>(text.size()));
    if (!text.empty()) out.write(text.data(), static_cast<u32>(text.size()));
}
