// cOggDemuxer: the Ogg reading shared by a movie's two decoders: chunked reads of the movie's file
// under the movie stream's lock, page sync, and the header phase that finds the decoder's stream.
#pragma once

#include <ogg/ogg.h>

#include <mutex>

#include "core/Types.h"
#include "sound/cSubStream.h"

class cOggDemuxer {
public:
    static constexpr u32 kChunkSize = 8192;
    // Stop reading a file whose header phase goes on longer than this (a damaged file).
    static constexpr i32 kMaxHeaderPages = 4096;

    // window is shared by every decoder of the movie and read only under lock.
    cOggDemuxer(SoundDataWindow* window, std::recursive_mutex* lock);
    virtual ~cOggDemuxer();
    cOggDemuxer(const cOggDemuxer&) = delete;
    cOggDemuxer& operator=(const cOggDemuxer&) = delete;

    bool valid() const { return m_valid; }
    bool atEndOfFile() const { return m_endOfFile; }
    i32 headerCount() const { return m_headerCount; }
    // The last page of the decoder's stream has come (a file cut short never shows it).
    bool sawEndOfStream() const { return m_sawEnd; }

protected:
    // Finds the decoder's stream among the beginning-of-stream pages and reads its three header
    // packets; then set-up. Clears the valid flag on any failure.
    void parseHeaders();
    // Whether packet is the first header of this decoder's codec (it is then consumed).
    virtual bool acceptFirstHeader(ogg_packet& packet) = 0;
    // Takes one more header packet: 1 read, 0 none buffered yet, negative when broken.
    virtual int nextHeader() = 0;
    // After the three headers: the codec's decoder set-up; false when it fails.
    virtual bool setUp() = 0;

    // One chunk of the file into the sync state; false at end of file (nothing came).
    bool readStep();
    // Every buffered page into the decoder's own stream (other streams' pages are refused by it).
    void feedPages();
    // The next packet of the decoder's stream: 1 one came, 0 none buffered, -1 a gap (lost data).
    int nextPacket(ogg_packet& packet);

    i32 m_headerCount = 0;
    std::recursive_mutex* m_lock;
    SoundDataWindow* m_window;
    i64 m_filePosition = 0;
    bool m_endOfFile = false;
    ogg_sync_state m_sync;
    ogg_page m_page;
    ogg_stream_state m_stream;
    bool m_haveStream = false;
    bool m_sawEnd = false;
    bool m_valid = true;
};
