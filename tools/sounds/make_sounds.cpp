// make_sounds: writes the sample game's sounds (a button click as WAV, a music loop, a speech line,
// the sample dialog's voices, the minigames' effects and the soundtrack pieces) from synthesized
// tones and noise into the given folder.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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

// A board minigame's sounds: a short wooden slide for a move, and three rising bell notes for the win.
Sound makeSlide() {
    Sound s;
    s.rate = 22050;
    Noise noise;
    const int total = s.rate * 18 / 100;
    double low = 0;
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double env = std::sin(kPi * static_cast<double>(i) / total);
        low += (noise.next() - low) * 0.08;
        s.samples.push_back(static_cast<float>((low * 2.5 + 0.2 * std::sin(2 * kPi * (220 - 200 * t) * t)) * env * 0.6));
    }
    return s;
}

Sound makeChime() {
    Sound s;
    s.rate = 22050;
    const double notes[3] = {523.25, 659.25, 783.99};
    const int step = s.rate * 18 / 100, total = step * 2 + s.rate * 7 / 10;
    for (int i = 0; i < total; ++i) {
        double value = 0;
        for (int n = 0; n < 3; ++n) {
            const int start = step * n;
            if (i < start) continue;
            const double t = static_cast<double>(i - start) / s.rate;
            value += std::exp(-t * 5.0) * (std::sin(2 * kPi * notes[n] * t) + 0.3 * std::sin(4 * kPi * notes[n] * t));
        }
        s.samples.push_back(static_cast<float>(value * 0.3));
    }
    return s;
}

// Keys found: three bright metallic pings a little apart, each with two inharmonic partials.
Sound makeKeys() {
    Sound s;
    s.rate = 22050;
    const int frames = s.rate * 500 / 1000;
    const double starts[3] = {0.0, 0.09, 0.2};
    const double pitches[3] = {2400.0, 3100.0, 2750.0};
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        double value = 0;
        for (int k = 0; k < 3; ++k) {
            const double u = t - starts[k];
            if (u < 0) continue;
            value += (std::sin(2 * kPi * pitches[k] * u) + 0.5 * std::sin(2 * kPi * pitches[k] * 2.76 * u)) *
                     std::exp(-u * 14);
        }
        s.samples.push_back(static_cast<float>(0.22 * value));
    }
    return s;
}

// A four-second machine hum for looping: a low drone with a slow throb, whole cycles throughout.
Sound makeHum() {
    Sound s;
    s.rate = 22050;
    const int frames = s.rate * 4;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double throb = 0.75 + 0.25 * std::sin(2 * kPi * 1.0 * t);
        const double drone = std::sin(2 * kPi * 55 * t) + 0.4 * std::sin(2 * kPi * 110 * t) + 0.15 * std::sin(2 * kPi * 165 * t);
        s.samples.push_back(static_cast<float>(0.2 * drone * throb));
    }
    return s;
}

// A tone gliding from f0 to f1 Hz over the given seconds, mixed with noise, faded in over 5 ms and
// out with the decay rate (0: held to the end, then a 5 ms fade): the maze's effects.
Sound makeSweep(double seconds, double f0, double f1, double noiseAmount, double decay) {
    Sound s;
    s.rate = 22050;
    Noise noise;
    const int frames = static_cast<int>(s.rate * seconds);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        phase += (f0 + (f1 - f0) * t / seconds) / s.rate;
        const double edge = std::min(1.0, std::min(t, seconds - t) / 0.005);
        const double env = edge * (decay > 0 ? std::exp(-t * decay) : 1.0);
        const double value = std::sin(2 * kPi * phase) * (1.0 - noiseAmount) + noise.next() * noiseAmount;
        s.samples.push_back(static_cast<float>(0.5 * value * env));
    }
    return s;
}


// The island minigame's sounds. A tone of frequency f gliding to g over the length, with a decay.
Sound makeGlide(double seconds, double f, double g, double decay, double noiseLevel) {
    Sound s;
    Noise noise;
    const int frames = static_cast<int>(s.rate * seconds);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        phase += (f + (g - f) * t / seconds) / s.rate;
        const double env = std::exp(-t * decay) * std::min(1.0, t * 200) * std::min(1.0, (seconds - t) * 50);
        s.samples.push_back(static_cast<float>(env * (0.4 * std::sin(2 * kPi * phase) + noiseLevel * noise.next())));
    }
    return s;
}

// Notes one after another (frequencies, each `step` seconds, ringing out).
Sound makeNotes(std::initializer_list<double> notes, double step) {
    Sound s;
    const int perNote = static_cast<int>(s.rate * step);
    const int frames = perNote * static_cast<int>(notes.size() + 1);
    s.samples.assign(static_cast<size_t>(frames), 0.0f);
    int start = 0;
    for (double f : notes) {
        for (int i = 0; start + i < frames; ++i) {
            const double t = static_cast<double>(i) / s.rate;
            const double v = 0.3 * std::exp(-t * 3) * std::min(1.0, t * 300) *
                             (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t));
            s.samples[static_cast<size_t>(start + i)] += static_cast<float>(v);
        }
        start += perNote;
    }
    for (int i = 0; i < 200; ++i) s.samples[s.samples.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / 200.0f;
    return s;
}

// A seamless loop: tones of whole cycles per loop and a swell of whole periods, with some noise
// shaped by the same swell (the sea, an engine, a humming tower).
Sound makeLoop(double seconds, std::initializer_list<double> tones, double swells, double noiseLevel) {
    Sound s;
    Noise noise;
    const int frames = static_cast<int>(s.rate * seconds);
    double smooth = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double swell = 0.6 + 0.4 * std::sin(2 * kPi * swells * t / seconds);
        double v = 0;
        for (double f : tones) v += std::sin(2 * kPi * std::round(f * seconds) / seconds * t);
        smooth += (noise.next() - smooth) * 0.08;
        s.samples.push_back(static_cast<float>(swell * (0.15 * v + noiseLevel * smooth)));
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
    ok = writeWav(folder + "/l08_mg_move.wav", makeSlide()) && ok;
    ok = writeOgg(folder + "/l08_mg_win.ogg", makeChime(), 0.1f) && ok;
    // The minigames' own: the shuffle's keys found, the hook's ambient loop.
    ok = writeWav(folder + "/l01_keys.wav", makeKeys()) && ok;
    ok = writeOgg(folder + "/mg05_ambient.ogg", makeHum(), 0.0f) && ok;
    // The maze minigame: a low drone, the hero's steps, the traps' strikes, death, spawn and win.
    ok = writeOgg(folder + "/mg08_maze_ambient.ogg", makeSweep(2.0, 82.5, 82.5, 0.1, 0), 0.0f) && ok;
    ok = writeOgg(folder + "/player_two_steps.ogg", makeSweep(0.5, 140, 90, 0.6, 12), 0.0f) && ok;
    ok = writeOgg(folder + "/obstacle_walls.ogg", makeSweep(0.4, 70, 40, 0.5, 8), 0.0f) && ok;
    ok = writeOgg(folder + "/obstacle_firethrow.ogg", makeSweep(1.0, 300, 300, 0.9, 0), 0.0f) && ok;
    ok = writeOgg(folder + "/player_death.ogg", makeSweep(0.6, 600, 150, 0.1, 3), 0.0f) && ok;
    ok = writeOgg(folder + "/player_spawn.ogg", makeSweep(0.4, 400, 900, 0.0, 4), 0.0f) && ok;
    ok = writeOgg(folder + "/mg08_maze_win.ogg", makeSweep(0.8, 520, 1040, 0.0, 2), 0.0f) && ok;
    // The island minigame: its ambience, ships, towers, hearts, defeat and win.
    ok = writeOgg(folder + "/mg04_towers_ambient.ogg", makeLoop(4.0, {}, 2, 1.6), 0.0f) && ok;
    ok = writeOgg(folder + "/warship_move.ogg", makeLoop(2.0, {55, 82.5}, 4, 0.4), 0.0f) && ok;
    ok = writeOgg(folder + "/tower_work.ogg", makeLoop(1.0, {440, 660}, 2, 0.0), 0.0f) && ok;
    ok = writeWav(folder + "/tower_charge.wav", makeGlide(0.5, 300, 1200, 2, 0.0)) && ok;
    ok = writeWav(folder + "/warship_death.wav", makeGlide(0.8, 220, 60, 4, 0.5)) && ok;
    ok = writeWav(folder + "/heart_broken.wav", makeNotes({660, 440}, 0.15)) && ok;
    ok = writeWav(folder + "/mg04_towers_defeat.wav", makeNotes({392, 330, 262, 196}, 0.25)) && ok;
    ok = writeWav(folder + "/mg04_towers_win.wav", makeNotes({523, 659, 784, 1047}, 0.18)) && ok;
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
