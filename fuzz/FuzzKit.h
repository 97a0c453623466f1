// Set-up shared by the fuzz targets: the check that stops a run, the silenced log, the input size
// limits, the roll-back of names interned by an input, the scratch folder and where failing inputs
// go, exactly sized copies of the input (as bytes, a stream or a sound file), and the promises every
// image reader keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/cCrashHandler.h"
#include "core/cLog.h"
#include "core/cNameRegistry.h"
#include "core/cStream.h"
#include "graphics/ImageCodecs.h"
#include "sound/cSubStream.h"

namespace fuzzkit {

// The program installs its crash handler while it starts; a fuzz run gives fatal signals back to
// the fuzzer and the sanitizers before they set up theirs, so that they report the failing input
// and save it.
inline const bool kFuzzerOwnsFatalSignals = (crashHandlerExit(), true);

// A broken promise stops the run with a crash the fuzzer reports.
inline void check(bool condition) {
    if (!condition) std::abort();
}

// The log's echo to stderr is turned off once, on the first input.
inline void quietLog() {
    static const bool quiet = (cLog::setEchoToStderr(false), true);
    (void)quiet;
}

// Inputs that intern names stay below this size (their names live until the input is done).
constexpr size_t kNamingInputLimit = size_t(1) << 16;

// Forgets, when it goes out of scope, every name interned while one input ran, so that a long run
// keeps its memory. The first one runs warmUp before it takes its mark: warmUp must reach the
// constants the reader interns lazily (its keywords), which outlive every input.
class NameRollback {
public:
    template <class WarmUp>
    explicit NameRollback(WarmUp warmUp) {
        static const u32 mark = (warmUp(), cNameRegistry::instance()->count());
        m_mark = mark;
    }
    ~NameRollback() { cNameRegistry::instance()->rollBackTo(m_mark); }
    NameRollback(const NameRollback&) = delete;
    NameRollback& operator=(const NameRollback&) = delete;

private:
    u32 m_mark = 0;
};

// Inputs read as whole files stay below this size.
constexpr size_t kFileInputLimit = size_t(1) << 20;

// A fresh folder of its own for a target that reads files, made on first use and removed at exit.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return new std::filesystem::path(pattern);  // kept for the removal at exit
    }();
    return *folder;
}

// For a target whose inputs run with the scratch folder as the current folder: a failing input is
// saved in the folder the fuzzer started in rather than in the scratch folder, unless the command
// line names a place. Called from the target's LLVMFuzzerInitialize, before the fuzzer reads its
// flags.
inline void saveArtifactsInStartFolder(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0 ||
            std::strncmp((*argv)[i], "-exact_artifact_path=", 21) == 0)
            return;
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.assign(*argv, *argv + *argc);
    texts.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
    pointers.clear();
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(texts.size());
    *argv = pointers.data();
}

// Replaces the file at path with exactly the input.
inline void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    check(bool(out));
}

// An exactly sized copy, so that a read past the end is caught by the sanitizer.
inline std::vector<uint8_t> exactCopy(const uint8_t* data, size_t size) {
    return std::vector<uint8_t>(data, data + size);
}

// Fills an empty stream with exactly the input, so any read past the end is seen, and rewinds it.
inline void fillStream(cMemoryStream& stream, const uint8_t* data, size_t size) {
    if (size) stream.write(data, static_cast<u32>(size));
    stream.seek(0, cStream::kBegin);
}

// The input as a sound file: an exactly sized stream and a window over all of it.
struct SoundFileInput {
    cMemoryStream stream;
    SoundDataWindow window;

    SoundFileInput(const uint8_t* data, size_t size)
        : window(&stream, nullptr, 0, static_cast<i32>(size)) {
        fillStream(stream, data, size);
    }
    SoundFileInput(const SoundFileInput&) = delete;
    SoundFileInput& operator=(const SoundFileInput&) = delete;
};

// The input with the checksum of every whole Ogg page ("OggS", the 27-byte header, its segment
// table and body inside the input) computed afresh, so that mutated pages reach the decoders
// instead of stopping at the page check. Bytes outside whole pages stay as they are.
inline std::vector<uint8_t> withOggChecksums(const uint8_t* data, size_t size) {
    static const auto table = [] {
        std::vector<u32> t(256);
        for (u32 i = 0; i < 256; ++i) {
            u32 r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 0;
    while (at + 27 <= size) {
        if (bytes[at] != 'O' || bytes[at + 1] != 'g' || bytes[at + 2] != 'g' || bytes[at + 3] != 'S') {
            ++at;
            continue;
        }
        const size_t segments = bytes[at + 26];
        if (at + 27 + segments > size) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
        const size_t end = at + 27 + segments + body;
        if (end > size) break;
        for (size_t i = 22; i < 26; ++i) bytes[at + i] = 0;
        u32 crc = 0;
        for (size_t i = at; i < end; ++i) crc = (crc << 8) ^ table[((crc >> 24) & 0xFF) ^ bytes[i]];
        for (size_t i = 0; i < 4; ++i) bytes[at + 22 + i] = uint8_t(crc >> (8 * i));
        at = end;
    }
    return bytes;
}

// One input through an image reader: arbitrary bytes give either a complete image in an engine pixel
// format (every row within the pixel buffer) or a failure.
inline int fuzzImageReader(u32 (*decode)(const u8*, size_t, cImage&), const uint8_t* data, size_t size) {
    quietLog();
    cImage image;
    if (decode(data, size, image) != kImageOk) return 0;
    check(image.width > 0 && image.height > 0 && image.width <= kMaxImageSide && image.height <= kMaxImageSide);
    check(image.pixels.size() == size_t(image.pitch) * image.rows());
    check(image.rowBytes() <= image.pitch);
    // Touch every pixel through the converter, and make a second format from it.
    const std::vector<u32> argb = imageToArgb(image);
    check(argb.size() == size_t(image.width) * image.height);
    check(convertImage(image, kPixelR5G6B5));
    return 0;
}

// A resource's bytes straight from the fuzz input, without a copy: read whole, never as a stream.
// The input must outlive the resource that holds this accessor.
class InputAccessor : public cDataAccessor {
public:
    InputAccessor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <class Bytes>
    explicit InputAccessor(const Bytes& bytes) : InputAccessor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}
    cStream* getStream() override { return nullptr; }
    bool readAll(cMemoryStream& out) override {
        out.setSize(0);
        out.seek(0, cStream::kBegin);
        if (m_size) out.write(m_data, u32(m_size));
        return m_size > 0;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

}  // namespace fuzzkit
