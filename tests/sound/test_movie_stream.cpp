// Movie streams: clips written by the movie writer decoded back (frame count, picture region,
// colours, soundtrack length), the audio correction of the picture clock, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "MovieWriter.h"
#include "core/cStream.h"
#include "sound/cMovieStream.h"
#include "support/LogCapture.h"
#include "support/VorbisBytes.h"

namespace {

// A clip in memory with the stream over it.
struct Clip {
    MovieClipSettings settings;
    std::vector<u8> bytes;
    cMemoryStream memory;
    std::unique_ptr<cMovieStream> stream;

    explicit Clip(const MovieClipSettings& s) : settings(s), bytes(writeMovieClip(s)) { open(bytes); }
    Clip(const MovieClipSettings& s, std::vector<u8> data) : settings(s), bytes(std::move(data)) { open(bytes); }
    void open(const std::vector<u8>& data) {
        memory.write(data.data(), u32(data.size()));
        memory.seek(0, cStream::kBegin);
        stream = std::make_unique<cMovieStream>(SoundDataWindow(&memory, nullptr, 0, i32(data.size())));
    }
};

// The 150 x 90 picture at offset 6, 4 of a 160 x 96 frame, with a 22050 Hz mono soundtrack.
MovieClipSettings oddClip() {
    return {.width = 150, .height = 90, .offsetX = 6, .offsetY = 4, .frames = 25, .audioRate = 22050, .audioChannels = 1};
}

// Odd sizes and odd offsets: the chroma samples fall across the picture's pixel pairs.
MovieClipSettings oddOffsetClip() {
    return {.width = 45, .height = 31, .offsetX = 5, .offsetY = 3, .frames = 10, .audioRate = 0};
}

MovieClipSettings plainClip() { return {.width = 64, .height = 48, .frames = 30}; }

bool near(u32 argb, const u8 rgb[3], int tolerance) {
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return std::abs(r - rgb[0]) <= tolerance && std::abs(g - rgb[1]) <= tolerance && std::abs(b - rgb[2]) <= tolerance;
}

// Every byte of the soundtrack, read in device-sized pieces.
std::vector<i16> readAllAudio(cMovieStream& movie, SoundCursor& cursor) {
    std::vector<i16> out;
    std::vector<u8> buffer(17640);
    for (int guard = 0; guard < 100000 && !cursor.endOfData; ++guard) {
        const u32 got = movie.read(cursor, buffer.data(), u32(buffer.size()));
        if (got == 0) break;
        const size_t at = out.size();
        out.resize(at + got / 2);
        std::memcpy(out.data() + at, buffer.data(), got & ~1u);
    }
    return out;
}

}  // namespace

TEST(MovieStream, ClipsDecodeToTheirPictureRegionFramesColoursAndSoundtrackLength) {
    for (const MovieClipSettings& settings : {oddClip(), oddOffsetClip(), plainClip()}) {
        SCOPED_TRACE(testing::Message() << settings.width << "x" << settings.height << " at " << settings.offsetX << ","
                                        << settings.offsetY);
        Clip clip(settings);
        cMovieStream& movie = *clip.stream;
        ASSERT_TRUE(movie.valid());
        EXPECT_TRUE(movie.hasVideo());
        EXPECT_EQ(movie.hasAudio(), settings.audioRate != 0);
        EXPECT_EQ(movie.width(), settings.width) << "the picture, not the padded frame";
        EXPECT_EQ(movie.height(), settings.height);

        SoundCursor cursor;
        movie.rewind(cursor);
        movie.silenceAudio(cursor);  // picture alone on the frame clock
        std::vector<u32> pixels(size_t(settings.width) * settings.height, 0);
        u32 frames = 0;
        const double step = 1.0 / settings.fps;
        // Frame k shows while the clock is in (k * step, (k + 1) * step]: stepping through the
        // middles of those spans meets every frame once.
        movie.advanceClock(cursor, step / 2);
        for (int i = 0; i < 1000 && movie.isActive(cursor); ++i) {
            movie.synchronize(cursor);
            if (movie.updateFrame(cursor, pixels.data())) {
                if (frames == 0 || frames == settings.frames / 2) {
                    // Probes beside the quadrant borders and in the corners: a picture shifted by
                    // its offsets, or padding shown, puts the wrong colour under at least one.
                    const u32 w = settings.width, h = settings.height;
                    struct Probe {
                        u32 x, y;
                        int quadrant;
                    } probes[] = {{2, 2, 0},         {w / 2 - 4, h / 4, 0}, {w / 2 + 4, h / 4, 1}, {w - 3, 2, 1},
                                  {w / 4, h / 2 - 4, 0}, {w / 4, h / 2 + 4, 2}, {w - 3, h - 3, 3},  {2, h - 3, 2}};
                    for (const Probe& p : probes) {
                        const u32 argb = pixels[size_t(p.y) * w + p.x];
                        EXPECT_EQ(argb >> 24, 0xFFu);
                        EXPECT_TRUE(near(argb, MovieClipColours::kQuadrants[p.quadrant], 40))
                            << "frame " << frames << " at " << p.x << "," << p.y << ": " << std::hex << argb;
                    }
                    // The moving square has moved 4 pixels per frame.
                    const u32 size = std::max<u32>(2, h / 6), left = (frames * 4) % (w - size);
                    const u32 y = h * 3 / 4;
                    EXPECT_TRUE(near(pixels[size_t(y) * w + left + size / 2], MovieClipColours::kSquare, 40))
                        << "square of frame " << frames;
                }
                ++frames;
            }
            movie.advanceClock(cursor, step);
        }
        EXPECT_FALSE(movie.isActive(cursor)) << "the picture ends with the file";
        EXPECT_FALSE(movie.failed(cursor));
        EXPECT_EQ(frames, settings.frames);

        if (settings.audioRate) {
            SoundCursor sound;
            movie.rewind(sound);
            const std::vector<i16> samples = readAllAudio(movie, sound);
            const double seconds = double(settings.frames) / settings.fps;
            const double got = double(samples.size()) / 2 / 44100.0;
            EXPECT_NEAR(got, seconds, step) << "44100 Hz stereo for the clip's length";
            EXPECT_TRUE(sound.endOfData);
            const i16 loudest = *std::max_element(samples.begin(), samples.end());
            EXPECT_GT(loudest, 6000) << "the tone is there";
            EXPECT_LT(loudest, 12000) << "and nothing louder than it";
        }
    }
}

TEST(MovieStream, DisplayTimeFollowsTheAudioHeardWithinOneFrame) {
    MovieClipSettings settings = plainClip();
    settings.frames = 100;  // 4 s
    Clip clip(settings);
    // The audio device plays at the clock's pace, then falls behind (a slow sound thread), then
    // runs ahead: the picture follows what was heard, never more than one frame away.
    for (double pace : {1.0, 0.8, 1.15}) {
        SCOPED_TRACE(pace);
        SoundCursor cursor;
        clip.stream->rewind(cursor);
        clip.stream->resetClock(cursor);
        std::vector<u8> buffer(4096);
        u64 delivered = 0;
        double worst = 0.0;
        const double dt = 1.0 / 60.0;
        for (int i = 1; i < 200; ++i) {
            clip.stream->advanceClock(cursor, dt);
            const double heard = i * dt * pace;
            const u64 heardBytes = u64(heard * 44100) * 4;
            // The device keeps about 0.25 s queued ahead of what is heard.
            while (delivered < heardBytes + 44100 && !cursor.endOfData) {
                delivered += clip.stream->read(cursor, buffer.data(), u32(buffer.size()));
            }
            cursor.bytesPlayed = u32(heardBytes);
            clip.stream->synchronize(cursor);
            if (i > 30) worst = std::max(worst, std::fabs(clip.stream->time(cursor) - heard));
        }
        EXPECT_LT(worst, 1.0 / settings.fps);
    }
}

TEST(MovieStream, TwoPlaybacksReadTheOneFileIndependently) {
    Clip clip(plainClip());
    SoundCursor a, b;
    clip.stream->rewind(a);
    clip.stream->rewind(b);
    clip.stream->silenceAudio(a);
    clip.stream->silenceAudio(b);
    std::vector<u32> pa(64 * 48), pb(64 * 48);
    clip.stream->advanceClock(a, 0.5);
    clip.stream->synchronize(a);
    ASSERT_TRUE(clip.stream->updateFrame(a, pa.data()));
    clip.stream->synchronize(b);
    ASSERT_TRUE(clip.stream->updateFrame(b, pb.data()));
    EXPECT_NE(pa, pb) << "b starts at its own first frame";
    cMoviePlayback* pa0 = cMovieStream::playback(a);
    cMoviePlayback* pb0 = cMovieStream::playback(b);
    EXPECT_EQ(pb0->video()->decodedFrames(), 1u);
    EXPECT_GT(pa0->video()->frameTime(), 0.45);
}

TEST(MovieStream, DamagedOrCutFilesEndTheirPlaybackAndNeverPlayNoise) {
    MovieClipSettings settings = plainClip();
    settings.frames = 50;
    const std::vector<u8> good = writeMovieClip(settings);
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        bool pictureExpected;
    };
    std::vector<Case> cases;
    cases.push_back({"cut at half", std::vector<u8>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), true});
    cases.push_back({"cut inside the headers", std::vector<u8>(good.begin(), good.begin() + 200), false});
    {
        std::vector<u8> scrambled = good;
        for (size_t i = good.size() / 4; i < good.size(); i += 211) scrambled[i] ^= 0x5A;
        cases.push_back({"scrambled after the headers", scrambled, true});
    }
    {
        std::vector<u8> noise(20000);
        u32 state = 12345;
        for (u8& b : noise) b = u8((state = state * 1103515245u + 12345u) >> 16);
        cases.push_back({"not an Ogg file", noise, false});
    }
    cases.push_back({"empty", {}, false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clip clip(settings, c.bytes);
        cMovieStream& movie = *clip.stream;
        EXPECT_EQ(movie.hasVideo(), c.pictureExpected);
        SoundCursor cursor;
        movie.rewind(cursor);
        std::vector<i16> samples = readAllAudio(movie, cursor);
        if (!samples.empty()) {
            i32 loudest = 0;
            for (i16 s : samples) loudest = std::max(loudest, std::abs(i32(s)));
            EXPECT_LT(loudest, 12000) << "no sample louder than the tone";
        }
        std::vector<u32> pixels(size_t(std::max(1u, movie.width())) * std::max(1u, movie.height()));
        int steps = 0;
        for (; steps < 10000 && movie.isActive(cursor); ++steps) {
            movie.advanceClock(cursor, 0.04);
            movie.synchronize(cursor);
            movie.updateFrame(cursor, pixels.data());
        }
        EXPECT_FALSE(movie.isActive(cursor)) << "playback ends";
        EXPECT_TRUE(movie.failed(cursor)) << "and reports the damage";
    }
}

// A soundtrack whose setup header the system's Vorbis decoder takes and then divides by zero with
// (a residue of type 0 reading vectors from a codebook without dimensions) is refused and logged;
// the picture plays on the frame clock. The same soundtrack with a one-dimensional book is heard.
TEST(MovieStream, ASoundtrackWithABookWithoutDimensionsIsLeftOut) {
    MovieClipSettings settings = plainClip();
    settings.audioRate = 0;
    const std::vector<u8> picture = writeMovieClip(settings);
    const std::vector<std::string> video = soundtest::oggPages(std::string(picture.begin(), picture.end()));
    ASSERT_GT(video.size(), 1u);
    for (u32 dimensions : {1u, 0u}) {
        SCOPED_TRACE(testing::Message() << "vector book of " << dimensions << " dimensions");
        soundtest::VorbisStreamSettings sound;
        sound.vectorBookDimensions = dimensions;
        sound.serial = 77;
        const std::vector<std::string> audio = soundtest::oggPages(soundtest::vorbisStreamBytes(sound));
        // Both first pages ahead of the rest, then each stream's other pages.
        std::string file = video[0] + audio[0];
        for (size_t i = 1; i < video.size(); ++i) file += video[i];
        for (size_t i = 1; i < audio.size(); ++i) file += audio[i];

        LogCapture log;
        Clip clip(settings, std::vector<u8>(file.begin(), file.end()));
        cMovieStream& movie = *clip.stream;
        ASSERT_TRUE(movie.valid());
        EXPECT_TRUE(movie.hasVideo());
        EXPECT_EQ(movie.hasAudio(), dimensions != 0);
        EXPECT_EQ(log.contains("Ogg Vorbis data refused: a residue reads vectors from a codebook without dimensions"), dimensions == 0);
        SoundCursor cursor;
        movie.rewind(cursor);
        EXPECT_EQ(readAllAudio(movie, cursor).empty(), dimensions == 0);
        movie.rewind(cursor);
        movie.silenceAudio(cursor);
        std::vector<u32> pixels(size_t(movie.width()) * movie.height());
        int frames = 0;
        for (int steps = 0; steps < 10000 && movie.isActive(cursor); ++steps) {
            movie.advanceClock(cursor, 0.04);
            movie.synchronize(cursor);
            frames += movie.updateFrame(cursor, pixels.data()) ? 1 : 0;
        }
        EXPECT_FALSE(movie.isActive(cursor));
        EXPECT_FALSE(movie.failed(cursor));
        EXPECT_GT(frames, 0);
    }
}
