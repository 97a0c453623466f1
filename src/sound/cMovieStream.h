// cMovieStream: one Ogg Theora + Vorbis movie file as a sound source (its soundtrack, 16-bit stereo
// at 44100 Hz) and as a picture source, with cMoviePlayback, the decoders and clock of one playback.
#pragma once

#include <memory>
#include <mutex>

#include "sound/cSoundSource.h"
#include "sound/cTheoraDecoder.h"
#include "sound/cVorbisDecoder.h"

// The decoders and clocks of one playback; kept in the playing cursor.
class cMoviePlayback : public cSoundPlaybackContext {
public:
    cMoviePlayback(SoundDataWindow* window, std::recursive_mutex* lock, bool audio);

    cVorbisDecoder* audio() const { return m_audio.get(); }
    cTheoraDecoder* video() const { return m_video.get(); }

    double clock = 0.0;        // the sum of frame times since play
    double displayTime = 0.0;  // the clock corrected by the audio heard

private:
    std::unique_ptr<cVorbisDecoder> m_audio;
    std::unique_ptr<cTheoraDecoder> m_video;
};

class cMovieStream : public cSoundSource {
public:
    // Reads the headers once to learn what the file holds; check valid.
    explicit cMovieStream(const SoundDataWindow& window);

    // The file holds a usable picture or soundtrack.
    bool valid() const { return m_hasVideo || m_hasAudio; }
    bool hasAudio() const { return m_hasAudio; }
    bool hasVideo() const { return m_hasVideo; }
    // The displayed picture's size (the encoded frame's padding is never shown); 0 without video.
    u32 width() const { return m_width; }
    u32 height() const { return m_height; }

    // ---- Soundtrack ----
    float duration() const override { return 0.0f; }
    // The soundtrack's decoded length is not known ahead: the largest size, so that the sound
    // device streams it through a full ring (a ring the size of the file would underrun).
    u32 byteSize() const override { return 0xFFFFFFFCu; }
    const WaveFormat& format() const override { return m_format; }
    // A new playback (both decoders from the start of the file) replaces the cursor's previous one.
    void rewind(SoundCursor& cursor) override;
    u32 read(SoundCursor& cursor, void* buffer, u32 count) override;

    // ---- Picture (main thread) ----
    static cMoviePlayback* playback(const SoundCursor& cursor);
    // A playback exists and one of its decoders still runs.
    bool isActive(const SoundCursor& cursor) const;
    // The file holds nothing playable, or the playback's picture ended on damaged or missing data.
    bool failed(const SoundCursor& cursor) const;
    // The display time of the playback (0 without one).
    float time(const SoundCursor& cursor) const;
    // Decodes up to the display time; when a new frame came, writes it into pixels (width x height
    // A8R8G8B8, or raw Y'CbCr with yuv) and returns true.
    bool updateFrame(SoundCursor& cursor, u32* pixels, bool yuv = false);
    void resetClock(SoundCursor& cursor);
    void stop(SoundCursor& cursor);
    // The soundtrack will not be heard: the picture runs on the frame clock alone.
    void silenceAudio(SoundCursor& cursor);
    void advanceClock(SoundCursor& cursor, double dt);
    // The display time from the clock, corrected by the audio heard (called before each render).
    void synchronize(SoundCursor& cursor);

    // Whether a new playback starts its soundtrack (false when there is no valid sound device).
    static void setAudioAvailable(bool available);

private:
    SoundDataWindow m_window;
    mutable std::recursive_mutex m_lock;  // serializes the decoders' reads of the shared window
    u32 m_width = 0;
    u32 m_height = 0;
    WaveFormat m_format;
    bool m_hasAudio = false;
    bool m_hasVideo = false;
};
