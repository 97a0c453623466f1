// The bare library and system calls that benchmarks measure the game's own work against: libjpeg's
// decoder with its default settings, and a plain write of a file that must survive a crash.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/Types.h"

namespace reference {

// libjpeg's own decoder with its default settings, straight into 32-bit BGRX rows (the texture
// loader's pixels).
inline void decodeJpeg(const std::vector<u8>& file, std::vector<u8>& pixels) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * 4;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// The bytes written with plain calls: a temporary file beside path written, flushed to disk and
// renamed over it.
inline bool writeFlushRename(const std::string& path, const std::vector<u8>& bytes) {
    const std::string temporary = path + ".plain";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace reference
