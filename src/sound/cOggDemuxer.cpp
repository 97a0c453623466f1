// cOggDemuxer: chunked reads, page sync and header parsing over libogg.
#include "sound/cOggDemuxer.h"

#include <cstring>

// Turns chunks of a shared file into packets of a single logical Ogg stream. readStep puts raw
// bytes into the sync state, feedPages moves the complete pages into the chosen stream, and
// nextPacket draws packets from it; a result of 0 there means more bytes or pages are needed.
// parseHeaders has to pick the stream first, because until then nextPacket yields nothing and
// feedPages drops the pages it takes. The codec's part is supplied through acceptFirstHeader,
// nextHeader and setUp.
cOggDemuxer::cOggDemuxer(SoundDataWindow* window, std::recursive_mutex* lock) : m_lock(lock), m_window(window) {
    ogg_sync_init(&m_sync);
    std::memset(&m_page, 0, sizeof(m_page));
    std::memset(&m_stream, 0, sizeof(m_stream));
}

cOggDemuxer::~cOggDemuxer() {
    if (m_haveStream) ogg_stream_clear(&m_stream);
    ogg_sync_clear(&m_sync);
}

bool cOggDemuxer::readStep() {
    if (m_endOfFile || !m_window) return false;
    char* buffer = ogg_sync_buffer(&m_sync, kChunkSize);
    if (!buffer) {
        m_endOfFile = true;
        return false;
    }
    u32 got = 0;
    {
        std::unique_lock<std::recursive_mutex> guard;
        if (m_lock) guard = std::unique_lock<std::recursive_mutex>(*m_lock);
        // Another decoder may have moved the shared window since the last chunk, so this reader's
        // own offset is restored and saved again under the same lock.
        m_window->seek(m_filePosition, 0);
        got = m_window->read(buffer, kChunkSize);
        m_filePosition = m_window->position;
    }
    ogg_sync_wrote(&m_sync, static_cast<long>(got));
    if (got == 0) m_endOfFile = true;
    return got != 0;
}

void cOggDemuxer::feedPages() {
    while (ogg_sync_pageout(&m_sync, &m_page) > 0) {
        // libogg refuses a page whose serial number differs, so another stream's last page cannot
        // set m_sawEnd.
        if (m_haveStream && ogg_stream_pagein(&m_stream, &m_page) == 0 && ogg_page_eos(&m_page)) m_sawEnd = true;
    }
}

int cOggDemuxer::nextPacket(ogg_packet& packet) {
    if (!m_haveStream) return 0;
    const int r = ogg_stream_packetout(&m_stream, &packet);
    return r > 0 ? 1 : (r < 0 ? -1 : 0);
}

void cOggDemuxer::parseHeaders() {
    // Phase 1: the beginning-of-stream pages, one per logical stream, come first.
    bool done = false;
    i32 pages = 0;
    while (!done && m_valid) {
        const int got = ogg_sync_pageout(&m_sync, &m_page);
        if (got == 0) {
            if (!readStep()) {
                m_valid = false;
                return;
            }
            continue;
        }
        if (got < 0) continue;  // skipped bytes before a page
        if (++pages > kMaxHeaderPages) {
            m_valid = false;
            return;
        }
        if (!ogg_page_bos(&m_page)) {
            if (!m_haveStream) {
                m_valid = false;
                return;
            }
            ogg_stream_pagein(&m_stream, &m_page);
            done = true;
            break;
        }
        ogg_stream_state trial;
        ogg_stream_init(&trial, ogg_page_serialno(&m_page));
        ogg_stream_pagein(&trial, &m_page);
        ogg_packet packet;
        if (!m_haveStream && ogg_stream_packetout(&trial, &packet) == 1 && acceptFirstHeader(packet)) {
            // The struct copy hands trial's buffers to m_stream, so trial must not be cleared on
            // this branch.
            m_stream = trial;
            m_haveStream = true;
            m_headerCount = 1;
        } else {
            ogg_stream_clear(&trial);
        }
    }
    // Phase 2: the remaining header packets.
    while (m_headerCount < 3) {
        const int r = nextHeader();
        if (r < 0) {
            m_valid = false;
            return;
        }
        if (r > 0) continue;
        // Counts passes that found no header packet, including those that only read a chunk, so
        // damaged data cannot keep the loop going indefinitely.
        if (++pages > kMaxHeaderPages) {
            m_valid = false;
            return;
        }
        const int got = ogg_sync_pageout(&m_sync, &m_page);
        if (got > 0) {
            if (ogg_stream_pagein(&m_stream, &m_page) == 0 && ogg_page_eos(&m_page)) m_sawEnd = true;
        } else if (got == 0 && !readStep()) {
            m_valid = false;
            return;
        }
    }
    if (!setUp()) m_valid = false;
}
