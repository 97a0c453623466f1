// The reference side of the Ogg benchmarks: vorbisfile reading a stream straight from bytes in
// memory through its callbacks, with no layer of ours between.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace benchkit {

struct MemoryOgg {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    template <class Bytes>
    explicit MemoryOgg(const Bytes& bytes) : data(reinterpret_cast<const unsigned char*>(bytes.data())), size(bytes.size()) {}

    static size_t read(void* out, size_t itemSize, size_t count, void* self) {
        auto* m = static_cast<MemoryOgg*>(self);
        const size_t n = std::min(itemSize * count, m->size - m->position);
        std::memcpy(out, m->data + m->position, n);
        m->position += n;
        return itemSize ? n / itemSize : 0;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* m = static_cast<MemoryOgg*>(self);
        const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->position) : ogg_int64_t(m->size);
        const ogg_int64_t to = base + offset;
        if (to < 0 || to > ogg_int64_t(m->size)) return -1;
        m->position = static_cast<size_t>(to);
        return 0;
    }
    static long tell(void* self) { return static_cast<long>(static_cast<MemoryOgg*>(self)->position); }

    static constexpr ov_callbacks callbacks() { return {&read, &seek, nullptr, &tell}; }
};

}  // namespace benchkit
