// make_sounds: writes the sample game's sounds (a button click as WAV, a music loop, a speech line,
// the sample dialog's voices and the soundtrack pieces as Ogg Vorbis) from synthesized tones and
// noise into the given folder.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Channels of float samples in [-1, 1], interleaved.
struct Sound {
    int rate = 22050;
    int channels = 1;
    std::vector<float> samples;
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// A small fixed-seed generator, so every run writes the same files.
struct Noise {
    uint32_t state = 0x2545F491u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// 16-bit PCM RIFF/WAVE.
bool writeWav(const std::string& path, const Sound& sound) {
    const uint32_t dataSize = static_cast<uint32_t>(sound.samples.size() * 2);
    const uint16_t blockAlign = static_cast<uint16_t>(sound.channels * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 4 + 8 + 16 + 8 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<uint16_t>(sound.channels));
    put32(out, static_cast<uint32_t>(sound.rate));
    put32(out, static_cast<uint32_t>(sound.rate) * blockAlign);
    put16(out, blockAlign);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataSize);
    for (float s : sound.samples) {
        const float c = s < -1.0f ? -1.0f : s > 1.0f ? 1.0f : s;
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    return writeFile(path, out);
}

bool writeOgg(const std::string& path, const Sound& sound, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, sound.channels, sound.rate, quality) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "make_sounds");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x56454C4D);  // a fixed serial number keeps the output stable

    std::vector<uint8_t> out;
    ogg_page page;
    auto emit = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) emit(page);

    const size_t frames = sound.frames();
    size_t done = 0;
    bool finished = false;
    while (!finished) {
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < sound.channels; ++c) buffer[c][i] = sound.samples[(done + i) * sound.channels + c];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    emit(page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        if (n == 0 && !finished) {
            while (ogg_stream_flush(&stream, &page) != 0) emit(page);
            finished = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return writeFile(path, out);
}

// A short click: a noise burst and a 1.8 kHz ping, both decaying within 60 ms.
Sound makeClick() {
    Sound s;
    s.rate = 22050;
    Noise noise;
    const int frames = s.rate * 60 / 1000;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double ping = std::sin(2 * kPi * 1800 * t) * std::exp(-t * 70);
        const double burst = noise.next() * std::exp(-t * 400);
        s.samples.push_back(static_cast<float>(0.45 * ping + 0.35 * burst));
    }
    return s;
}

// Eight seconds of a four-chord pad with a plucked bass, in stereo. Every tone has a whole number
// of cycles per chord and the envelopes start and end at zero, so the loop point is seamless.
Sound makeMusic() {
    Sound s;
    s.rate = 22050;
    s.channels = 2;
    const double chordSeconds = 2.0;
    const double chords[4][3] = {{220.0, 277.0, 329.5}, {196.0, 246.5, 293.5}, {174.5, 220.0, 261.5},
                                 {196.0, 247.0, 293.5}};
    const double bass[4] = {110.0, 98.0, 87.5, 98.0};
    const int perChord = static_cast<int>(s.rate * chordSeconds);
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < perChord; ++i) {
            const double t = static_cast<double>(i) / s.rate;
            const double swell = std::sin(kPi * t / chordSeconds);  // 0 at both ends of the chord
            double left = 0, right = 0;
            for (int k = 0; k < 3; ++k) {
                const double tone = std::sin(2 * kPi * chords[c][k] * t) + 0.3 * std::sin(4 * kPi * chords[c][k] * t);
                left += tone * (k == 0 ? 0.6 : k == 1 ? 0.4 : 0.5);
                right += tone * (k == 0 ? 0.4 : k == 1 ? 0.6 : 0.5);
            }
            const double beat = std::fmod(t, 0.5);
            const double pluck = std::sin(2 * kPi * bass[c] * t) * std::exp(-beat * 9) * swell;
            s.samples.push_back(static_cast<float>(0.12 * left * swell + 0.3 * pluck));
            s.samples.push_back(static_cast<float>(0.12 * right * swell + 0.3 * pluck));
        }
    }
    return s;
}

// Voice-like sound: a glottal buzz with a gliding pitch around basePitch, shaped into syllables
// (vowels taken in turn from firstVowel) by changing vowel formants and a little breath noise. The
// defaults make the two-second speech line.
Sound makeSpeech(double basePitch = 125, int syllables = 5, int firstVowel = 0) {
    Sound s;
    s.rate = 22050;
    Noise noise;
    const double vowels[5][2] = {{730, 1090}, {270, 2290}, {570, 840}, {530, 1840}, {300, 870}};
    const double syllable = 0.34;
    const int frames = static_cast<int>(s.rate * syllable * syllables + s.rate * 0.2);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const int index = static_cast<int>(t / syllable);
        const double within = std::fmod(t, syllable) / syllable;
        const double pitch = basePitch + 25 * std::sin(2 * kPi * t * 0.6) - 15 * within;
        phase += pitch / s.rate;
        double value = 0;
        if (index < syllables) {
            const int vowel = (firstVowel + index) % 5;
            const double env = std::sin(kPi * std::min(1.0, within * 1.15));
            for (int h = 1; h <= 24; ++h) {
                const double f = h * pitch;
                double weight = 0;
                for (int k = 0; k < 2; ++k) {
                    const double d = (f - vowels[vowel][k]) / (k == 0 ? 90.0 : 120.0);
                    weight += std::exp(-d * d) * (k == 0 ? 1.0 : 0.6);
                }
                value += weight * std::sin(2 * kPi * h * phase) / std::sqrt(static_cast<double>(h));
            }
            value = value * env * 0.3 + noise.next() * 0.02 * env;
        }
        s.samples.push_back(static_cast<float>(value));
    }
    return s;
}

// A short soundtrack piece of about `seconds`: a melody of plucked tones over a soft drone, in the
// scale and tempo of the variant, fading in and out at both ends.
Sound makePiece(int variant, double seconds) {
    Sound s;
    s.rate = 22050;
    const double roots[5] = {220.0, 196.0, 246.9, 174.6, 261.6};
    const double beats[5] = {0.5, 0.4, 0.6, 0.45, 0.35};
    const int steps[5][8] = {{0, 3, 7, 10, 7, 5, 3, 0},
                             {0, 2, 3, 7, 8, 7, 3, 2},
                             {0, 4, 7, 12, 11, 7, 4, 2},
                             {0, 5, 3, 8, 7, 3, 5, 0},
                             {0, 7, 5, 9, 12, 9, 7, 4}};
    const double root = roots[variant % 5];
    const double beat = beats[variant % 5];
    const int frames = static_cast<int>(s.rate * seconds);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const int note = static_cast<int>(t / beat);
        const double within = std::fmod(t, beat);
        const double pitch = root * std::pow(2.0, steps[variant % 5][note % 8] / 12.0);
        const double pluck = std::sin(2 * kPi * pitch * t) * std::exp(-within * 6);
        const double drone = std::sin(2 * kPi * root / 2 * t) + 0.5 * std::sin(2 * kPi * root * 0.75 * t);
        const double edge = std::min(1.0, std::min(t, seconds - t) / 0.5);
        s.samples.push_back(static_cast<float>((0.35 * pluck + 0.1 * drone) * edge));
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = writeWav(folder + "/button.wav", makeClick());
    ok = writeOgg(folder + "/music_loop.ogg", makeMusic(), 0.0f) && ok;
    ok = writeOgg(folder + "/speech_line.ogg", makeSpeech(), 0.1f) && ok;
    // The sample dialog's voices: the hero speaks low, the keeper high, three syllables a line.
    ok = writeOgg(folder + "/voice_hero_1.ogg", makeSpeech(110, 3, 0), 0.1f) && ok;
    ok = writeOgg(folder + "/voice_hero_2.ogg", makeSpeech(110, 3, 2), 0.1f) && ok;
    ok = writeOgg(folder + "/voice_keeper_1.ogg", makeSpeech(190, 3, 1), 0.1f) && ok;
    ok = writeOgg(folder + "/voice_keeper_2.ogg", makeSpeech(190, 3, 3), 0.1f) && ok;
    // The soundtrack window's five pieces, twelve to sixteen seconds each.
    const char* const pieces[5] = {"track00menu", "08_town_of_corpses", "02_station_between_two_worlds", "track_4",
                                   "track_5"};
    for (int i = 0; i < 5; ++i)
        ok = writeOgg(folder + "/" + pieces[i] + ".ogg", makePiece(i, 12.0 + i), 0.0f) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_sounds: writing into %s failed\n", folder.c_str());
        return 1;
    }
    return 0;
}
