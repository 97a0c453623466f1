// Image files built in memory for the texture tests: the masked file that pairs a colour image with
// a separate alpha mask image.
#pragma once

#include <vector>

#include "core/Types.h"
#include "core/cByteWriter.h"

namespace imagetest {

// The colour image's byte count and bytes, then the mask image's byte count and bytes.
inline std::vector<u8> maskedFile(const std::vector<u8>& color, const std::vector<u8>& mask) {
    cByteWriter out;
    out.u32le(u32(color.size())).bytes(color.data(), color.size());
    out.u32le(u32(mask.size())).bytes(mask.data(), mask.size());
    return out.data();
}

}  // namespace imagetest
