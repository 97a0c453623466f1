// The head of the "gscene" files the test kits write: a tag the loader does not read, the name pool
// with the offset of each name, and the texture name indices.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

inline void appendGSceneHead(std::vector<u8>& out, u32 tag, const std::vector<std::string>& names,
                             const std::vector<u32>& textures) {
    auto put = [&](const void* data, size_t n) {
        const u8* p = static_cast<const u8*>(data);
        out.insert(out.end(), p, p + n);
    };
    auto put32 = [&](u32 v) { put(&v, 4); };
    std::string pool;
    std::vector<u32> offsets;
    for (const std::string& name : names) {
        offsets.push_back(u32(pool.size()));
        pool += name;
        pool += '\0';
    }
    put32(tag);
    put32(u32(pool.size()));
    put(pool.data(), pool.size());
    put32(u32(offsets.size()));
    for (u32 o : offsets) put32(o);
    put32(u32(textures.size()));
    for (u32 t : textures) put32(t);
}
