// cMovieStream and cMoviePlayback: the playback context's decoders, the soundtrack reads of the
// sound thread and the picture side of the main thread.
#include "sound/cMovieStream.h"

#include <atomic>

namespace {
// Read only in rewind(), so a change reaches the next playback and not one already running.
std::atomic<bool> g_audioAvailable{true};
}

void cMovieStream::setAudioAvailable(bool available) { g_audioAvailable.store(available); }

// Both decoders work over the same window and lock. One that finds no header or is not valid is
// dropped, so a null audio() or video() means this playback has no usable stream of that kind. The
// audio flag does not decide this: cMovieStream's constructor passes false and still learns
// whether there is a soundtrack.
cMoviePlayback::cMoviePlayback(SoundDataWindow* window, std::recursive_mutex* lock, bool audio) {
    m_audio = std::make_unique<cVorbisDecoder>(window, lock, audio);
    if (m_audio->headerCount() < 1 || !m_audio->valid()) m_audio.reset();
    m_video = std::make_unique<cTheoraDecoder>(window, lock);
    if (m_video->headerCount() < 1 || !m_video->valid()) m_video.reset();
}

cMovieStream::cMovieStream(const SoundDataWindow& window) : m_window(window) {
    m_format.formatTag = 1;
    m_format.channels = 2;
    m_format.samplesPerSec = 44100;
    // 44100 frames of 4 bytes (2 channels of 2 bytes each) make 176400.
    m_format.avgBytesPerSec = 176400;
    m_format.blockAlign = 4;
    m_format.bitsPerSample = 16;
    // Serves only to learn what the file holds and is gone when the constructor ends; rewind()
    // makes the decoders that play.
    cMoviePlayback trial(&m_window, &m_lock, false);
    m_hasAudio = trial.audio() != nullptr;
    if (cTheoraDecoder* video = trial.video()) {
        m_hasVideo = true;
        m_width = video->pictureWidth();
        m_height = video->pictureHeight();
    }
}

// The cast is unchecked, so the cursor's context must come from rewind() of a movie stream.
// Without a context the result is null, which the callers test.
cMoviePlayback* cMovieStream::playback(const SoundCursor& cursor) {
    return static_cast<cMoviePlayback*>(cursor.context.get());
}

void cMovieStream::rewind(SoundCursor& cursor) {
    cSoundSource::rewind(cursor);
    // Frees the old decoders before the new ones are built, so the cursor never holds two sets at
    // once.
    cursor.context.reset();
    cursor.context = std::make_unique<cMoviePlayback>(&m_window, &m_lock, g_audioAvailable.load());
}

u32 cMovieStream::read(SoundCursor& cursor, void* buffer, u32 count) {
    cMoviePlayback* p = playback(cursor);
    if (!p || !p->audio()) {
        cursor.endOfData = 1;
        return 0;
    }
    const u32 got = p->audio()->read(buffer, count, cursor.bytesPlayed);
    cursor.position += got;
    // Only a short read at the end of the file ends the data: bytes decoded ahead still play.
    cursor.endOfData = got < count && p->audio()->atEndOfFile() ? 1 : 0;
    return got;
}

bool cMovieStream::isActive(const SoundCursor& cursor) const {
    const cMoviePlayback* p = playback(cursor);
    if (!p) return false;
    return (p->audio() && p->audio()->active()) || (p->video() && p->video()->active());
}

bool cMovieStream::failed(const SoundCursor& cursor) const {
    const cMoviePlayback* p = playback(cursor);
    // A picture found at construction but not by this playback counts as a failure; a file with
    // sound only does not fail for lacking one.
    return !valid() || !p || (m_hasVideo && !p->video()) || (p->video() && p->video()->failed());
}

float cMovieStream::time(const SoundCursor& cursor) const {
    const cMoviePlayback* p = playback(cursor);
    return p ? static_cast<float>(p->displayTime) : 0.0f;
}

bool cMovieStream::updateFrame(SoundCursor& cursor, u32* pixels, bool yuv) {
    cMoviePlayback* p = playback(cursor);
    if (!p || !p->video()) return false;
    // displayTime is set by synchronize(), so that call has to come first in a frame.
    p->video()->decodeTo(p->displayTime);
    return p->video()->takeFrame(pixels, yuv);
}

void cMovieStream::resetClock(SoundCursor& cursor) {
    if (cMoviePlayback* p = playback(cursor)) {
        p->clock = 0.0;
        p->displayTime = 0.0;
    }
}

// The playback stays in the cursor, so time() still answers after a stop.
void cMovieStream::stop(SoundCursor& cursor) {
    cMoviePlayback* p = playback(cursor);
    if (!p) return;
    if (p->audio()) p->audio()->setActive(false);
    if (p->video()) p->video()->setActive(false);
}

void cMovieStream::silenceAudio(SoundCursor& cursor) {
    cMoviePlayback* p = playback(cursor);
    if (p && p->audio()) p->audio()->setActive(false);
}

void cMovieStream::advanceClock(SoundCursor& cursor, double dt) {
    // A negative or NaN dt adds 0, so this call cannot turn the clock back.
    if (cMoviePlayback* p = playback(cursor)) p->clock += dt > 0.0 ? dt : 0.0;
}

void cMovieStream::synchronize(SoundCursor& cursor) {
    cMoviePlayback* p = playback(cursor);
    if (!p) return;
    p->displayTime = p->clock;
    // A silenced soundtrack never sets a mark: its scale stays 1 and the picture keeps the clock.
    if (p->video() && p->audio()) p->displayTime = p->audio()->correct(p->clock);
}
