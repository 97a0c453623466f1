// cTheoraDecoder: the video side of one movie playback: Theora headers, packet decoding up to a
// time with post-processing lowered for late frames, and the picture region converted to pixels.
#pragma once

#include <theora/theoradec.h>

#include "sound/cOggDemuxer.h"

class cTheoraDecoder : public cOggDemuxer {
public:
    // Larger encoded frames are refused (a damaged header asks for gigabytes).
    static constexpr u32 kMaxFrameSide = 4096;

    cTheoraDecoder(SoundDataWindow* window, std::recursive_mutex* lock);
    ~cTheoraDecoder() override;

    // The displayed picture: its size and its offsets inside the encoded frame.
    u32 pictureWidth() const { return m_info.pic_width; }
    u32 pictureHeight() const { return m_info.pic_height; }
    u32 pictureX() const { return m_info.pic_x; }
    u32 pictureY() const { return m_info.pic_y; }
    u32 frameWidth() const { return m_info.frame_width; }
    u32 frameHeight() const { return m_info.frame_height; }
    double framesPerSecond() const;

    // Decodes packets until a frame whose end time is at or after t is ready (nothing when the
    // waiting frame is still current). At the end of the data the decoder becomes inactive.
    void decodeTo(double t);
    // When a frame was decoded since the last call: writes the picture region (pictureWidth x
    // pictureHeight) as A8R8G8B8 pixels, or with yuv as A=255, R=Y, G=Cb, B=Cr, and returns true;
    // false when no new frame was decoded.
    bool takeFrame(u32* pixels, bool yuv);

    bool active() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    bool frameReady() const { return m_frameReady; }
    // A packet the decoder refused (damaged data), or the file ended before the stream did.
    bool failed() const { return m_failed; }
    double frameTime() const { return m_frameTime; }
    u32 decodedFrames() const { return m_decoded; }
    i32 postProcessingLevel() const { return m_ppLevel; }

protected:
    bool acceptFirstHeader(ogg_packet& packet) override;
    int nextHeader() override;
    bool setUp() override;

private:
    th_info m_info;
    th_comment m_comment;
    th_setup_info* m_setup = nullptr;
    th_dec_ctx* m_decoder = nullptr;
    bool m_frameReady = false;
    bool m_active = true;
    bool m_failed = false;
    double m_frameTime = 0.0;
    u32 m_decoded = 0;
    u32 m_shown = 0;
    i32 m_ppLevel = 0;
    i32 m_ppMax = 0;
    i32 m_ppAdjust = 0;
};

// The integer BT.601 conversion of one Y'CbCr sample to A8R8G8B8 (the tables are filled on first use).
u32 movieYuvToArgb(u8 y, u8 cb, u8 cr);
