// MovieWriter: synthesized pictures and tone through libtheoraenc and libvorbisenc, muxed into one
// Ogg file with the pages of both streams in time order.
#include "MovieWriter.h"

#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Draws pictures pixel by pixel, converts them to 4:2:0 planes for Theora, encodes a sine tone
// with Vorbis and joins both as Ogg pages in one byte vector. movieClipPixel gives the colours
// inside the picture, while writeMovieClip paints the padding around it. Header pages go to the
// output first; data pages are collected with their times and sorted before they are appended. The
// Theora encoder has to live until the last video page is timed, because th_granule_time needs it.
constexpr double kPi = 3.14159265358979323846;

// A finished data page held back until both streams are encoded; time is in seconds, computed from
// the page's granule position, and is the key of the final sort.
struct Page {
    double time;
    std::vector<uint8_t> bytes;
};

// Copies the bytes at once, since an ogg_page only points into buffers of its stream that later
// calls may overwrite.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

uint8_t clampByte(double v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : std::lround(v))); }

// BT.601 weights scaled by 256, limited range: white gives y = 16 + 219.859 * 255 / 256 = 235 and
// black gives 16. The weights of cb and of cr each sum to zero, so greys come out as 128.
void rgbToYcbcr(const uint8_t rgb[3], uint8_t& y, uint8_t& cb, uint8_t& cr) {
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    y = clampByte(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256);
    cb = clampByte(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256);
    cr = clampByte(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256);
}

void setRgb(uint8_t rgb[3], double r, double g, double b) {
    rgb[0] = clampByte(r);
    rgb[1] = clampByte(g);
    rgb[2] = clampByte(b);
}

// One pixel of the bay at sunset; the boat's sails fill the middle of the square's place (left, top,
// size), so the first white pixel of its middle row moves exactly as the square would.
void bayPixel(const MovieClipSettings& s, uint32_t left, uint32_t top, uint32_t size, uint32_t px, uint32_t py,
              uint8_t rgb[3]) {
    const double w = s.width, h = s.height, x = px + 0.5, y = py + 0.5;
    // Doubles, so bx and by simply go negative left of or above the boat, where unsigned
    // arithmetic would wrap around.
    const double bx = x - left, by = y - top, n = size;
    // Sails: two white triangles on either side of the mast; hull: a brown trapezoid under them.
    const double mast = n * 0.5;
    if (by >= 0 && by < n * 0.78) {
        const double t = by / (n * 0.78);  // 0 at the top of the sails
        // Both sails widen downwards with t. For n = 40 the row at by = 20.5 has t = 0.657, so the
        // left sail starts at bx = 20 - 0.657 * 18.4 = 7.9, the same distance from left in every
        // frame.
        if ((bx >= mast - t * (n * 0.46) && bx < mast) || (bx >= mast + 1.0 && bx < mast + 1.0 + t * (n * 0.36))) {
            setRgb(rgb, 255, 255, 255);
            return;
        }
        if (bx >= mast && bx < mast + 1.0) {
            setRgb(rgb, 90, 60, 30);
            return;
        }
    }
    if (by >= n * 0.78 && by < n && bx >= (by - n * 0.78) * 0.6 && bx < n - (by - n * 0.78) * 0.6) {
        setRgb(rgb, 120, 70, 35);
        return;
    }
    if (y < h / 2) {
        // The sky: deep red above the horizon glow; the sun low in the right half.
        const double sx = x - w * 0.75, sy = y - h * 0.38, r = h * 0.09;
        if (sx * sx + sy * sy <= r * r) {
            setRgb(rgb, 255, 220, 110);
            return;
        }
        const double t = y / (h / 2);
        const double stripe = std::fabs(std::sin((y / h) * 40.0 + x / w * 3.0));
        // The sine is close to zero only in thin slanted bands; those become clouds, limited to
        // the right part of the sky and to a middle range of its height.
        const double cloud = (x > w * 0.55 && stripe < 0.12 && t > 0.25 && t < 0.6) ? 0.75 : 1.0;
        setRgb(rgb, (200 + 40 * t) * cloud, (20 + 80 * t * t) * cloud, (40 - 10 * t) * cloud);
        return;
    }
    // The shore runs from the horizon's middle to the lower right: sea to its left, sand to its right.
    const double shore = w * 0.8 + (y - h / 2) * 0.12;
    if (x < shore) {
        const double wave = std::sin(x * 0.35 + y * 1.7) > 0.93 ? 1.35 : 1.0;
        // Blue is raised by 1.1 at most, to 231; the full 1.35 would give 283.5 and be clipped at
        // 255.
        setRgb(rgb, 40 * wave, 60 * wave, 210 * std::min(wave, 1.1));
    } else if (x < shore + 3.0) {
        setRgb(rgb, 200, 200, 190);  // the wet edge of the sand
    } else {
        const double grain = std::sin(x * 2.3) * std::sin(y * 1.9) > 0.8 ? 0.9 : 1.0;
        setRgb(rgb, 230 * grain, 220 * grain, 40 * grain);
    }
}

}  // namespace

// Depends on its arguments alone, so pixels and frames may be asked for in any order. x and y
// count from the picture's corner, without offsetX and offsetY.
void movieClipPixel(const MovieClipSettings& settings, uint32_t frame, uint32_t x, uint32_t y, uint8_t rgb[3]) {
    const uint32_t size = std::max<uint32_t>(2, settings.height / 6);
    // At least 1, so the modulo below is defined even when the square is as wide as the picture.
    const uint32_t travel = settings.width > size ? settings.width - size : 1;
    // Four pixels a frame, then back to the left edge: at 320x240 size is 40 and travel 280, so
    // frame 69 has left = 276 and frame 70 has 0.
    const uint32_t left = (frame * 4) % travel;
    const uint32_t top = settings.height * 3 / 4 - size / 2;
    if (settings.bay) {
        bayPixel(settings, left, top, size, x, y, rgb);
        return;
    }
    const uint8_t* c;
    if (x >= left && x < left + size && y >= top && y < top + size) {
        c = MovieClipColours::kSquare;
    } else {
        // Bit 0 is the right half and bit 1 the lower half, matching the order of kQuadrants:
        // (200, 200) at 320x240 gives 1 + 2 = 3, bottom right.
        const int q = (x >= settings.width / 2 ? 1 : 0) + (y >= settings.height / 2 ? 2 : 0);
        c = MovieClipColours::kQuadrants[q];
    }
    std::memcpy(rgb, c, 3);
}

std::vector<uint8_t> writeMovieClip(const MovieClipSettings& settings) {
    std::vector<uint8_t> out;
    // A zero fps would also divide by zero when the length of the tone is computed.
    if (settings.width == 0 || settings.height == 0 || settings.fps == 0) return out;
    th_info info;
    th_info_init(&info);
    // Theora needs frame sizes in multiples of 16, so these round up: offset 6 and width 150 give
    // 171 & ~15 = 160.
    info.frame_width = (settings.offsetX + settings.width + 15) & ~15u;
    info.frame_height = (settings.offsetY + settings.height + 15) & ~15u;
    info.pic_width = settings.width;
    info.pic_height = settings.height;
    info.pic_x = settings.offsetX;
    info.pic_y = settings.offsetY;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.fps_numerator = settings.fps;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.quality = settings.quality;
    // With no target bitrate the encoder works at the constant quality set above.
    info.target_bitrate = 0;
    // Six bits of the granule position count the frames since the last keyframe, which limits the
    // keyframe distance to 64.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder) {
        th_info_clear(&info);
        return out;
    }
    ogg_stream_state video;
    // The serial number tells the streams of one file apart, so it must differ from the sound's.
    ogg_stream_init(&video, 0x5eed0001);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    std::vector<uint8_t> videoHeaders;
    bool first = true;
    // All header packets have to be fetched before the first picture is handed in. Those after the
    // first stay queued in the stream until the sound's first page is out.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&video, &packet);
        if (first) {
            // The beginning-of-stream page holds the first header alone.
            while (ogg_stream_flush(&video, &page) > 0) appendPage(out, page);
            first = false;
        }
    }

    const bool audio = settings.audioRate > 0 && settings.audioChannels > 0;
    vorbis_info vinfo;
    vorbis_comment vcomment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state sound;
    std::vector<uint8_t> audioHeaders;
    if (audio) {
        vorbis_info_init(&vinfo);
        vorbis_encode_init_vbr(&vinfo, static_cast<long>(settings.audioChannels), static_cast<long>(settings.audioRate), 0.3f);
        vorbis_comment_init(&vcomment);
        vorbis_analysis_init(&dsp, &vinfo);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&sound, 0x5eed0002);
        ogg_packet id, com, code;
        vorbis_analysis_headerout(&dsp, &vcomment, &id, &com, &code);
        // Ogg wants the beginning-of-stream pages of all streams before any other page, so this
        // header goes straight to out while the remaining ones wait in audioHeaders.
        ogg_stream_packetin(&sound, &id);
        while (ogg_stream_flush(&sound, &page) > 0) appendPage(out, page);
        ogg_stream_packetin(&sound, &com);
        ogg_stream_packetin(&sound, &code);
        while (ogg_stream_flush(&sound, &page) > 0) appendPage(audioHeaders, page);
    }
    while (ogg_stream_flush(&video, &page) > 0) appendPage(videoHeaders, page);
    out.insert(out.end(), videoHeaders.begin(), videoHeaders.end());
    out.insert(out.end(), audioHeaders.begin(), audioHeaders.end());

    std::vector<Page> pages;
    // Pictures.
    const uint32_t fw = info.frame_width, fh = info.frame_height;
    // Chroma has half the size both ways; the division is exact because fw and fh are multiples of
    // 16.
    std::vector<uint8_t> planeY(size_t(fw) * fh), planeCb(size_t(fw / 2) * (fh / 2)), planeCr(planeCb.size());
    std::vector<uint8_t> lumaRow(fw);
    for (uint32_t f = 0; f < settings.frames; ++f) {
        for (uint32_t y = 0; y < fh; ++y) {
            for (uint32_t x = 0; x < fw; ++x) {
                uint8_t rgb[3];
                const bool inside = x >= settings.offsetX && x < settings.offsetX + settings.width && y >= settings.offsetY &&
                                    y < settings.offsetY + settings.height;
                if (inside) movieClipPixel(settings, f, x - settings.offsetX, y - settings.offsetY, rgb);
                else std::memcpy(rgb, MovieClipColours::kPadding, 3);
                uint8_t yy, cb, cr;
                rgbToYcbcr(rgb, yy, cb, cr);
                planeY[size_t(y) * fw + x] = yy;
                // Each 2x2 block takes the chroma of its top left pixel, with no averaging: pixel
                // (6, 4) fills chroma sample (3, 2).
                if ((x & 1) == 0 && (y & 1) == 0) {
                    planeCb[size_t(y / 2) * (fw / 2) + x / 2] = cb;
                    planeCr[size_t(y / 2) * (fw / 2) + x / 2] = cr;
                }
            }
        }
        th_ycbcr_buffer buffer;
        buffer[0] = {static_cast<int>(fw), static_cast<int>(fh), static_cast<int>(fw), planeY.data()};
        buffer[1] = {static_cast<int>(fw / 2), static_cast<int>(fh / 2), static_cast<int>(fw / 2), planeCb.data()};
        buffer[2] = {static_cast<int>(fw / 2), static_cast<int>(fh / 2), static_cast<int>(fw / 2), planeCr.data()};
        th_encode_ycbcr_in(encoder, buffer);
        // Packets must be drained before the next picture goes in. The flag is true for the last
        // frame only and makes its packet end the stream.
        while (th_encode_packetout(encoder, f + 1 == settings.frames, &packet) > 0) {
            ogg_stream_packetin(&video, &packet);
            while (ogg_stream_pageout(&video, &page) > 0) {
                Page p{th_granule_time(encoder, ogg_page_granulepos(&page)), {}};
                appendPage(p.bytes, page);
                pages.push_back(std::move(p));
            }
        }
    }
    // pageout releases only pages that are full enough, so the remainder has to be flushed.
    while (ogg_stream_flush(&video, &page) > 0) {
        Page p{th_granule_time(encoder, ogg_page_granulepos(&page)), {}};
        appendPage(p.bytes, page);
        pages.push_back(std::move(p));
    }

    // Tone.
    if (audio) {
        // The tone lasts as long as the pictures: 150 frames at 25 fps and 44100 Hz give 264600
        // samples. The product is taken in 64 bits and before the division, so it neither
        // overflows nor loses a fraction early.
        const uint64_t total = uint64_t(settings.frames) * settings.audioRate / settings.fps;
        const uint32_t chunk = 1024;
        // The <= allows one extra pass with n == 0, which tells Vorbis that the input has ended.
        // For 22050 samples that is 21 full chunks, one of 546 and the empty one.
        for (uint64_t done = 0; done <= total;) {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(chunk, total - done));
            if (n == 0) {
                vorbis_analysis_wrote(&dsp, 0);
            } else {
                float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
                for (uint32_t i = 0; i < n; ++i) {
                    const double t = double(done + i) / settings.audioRate;
                    const float v = static_cast<float>(0.3 * std::sin(2 * kPi * settings.toneHz * t));
                    for (uint32_t c = 0; c < settings.audioChannels; ++c) buffer[c][i] = v;
                }
                vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            }
            while (vorbis_analysis_blockout(&dsp, &block) == 1) {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                ogg_packet op;
                while (vorbis_bitrate_flushpacket(&dsp, &op)) {
                    ogg_stream_packetin(&sound, &op);
                    while (ogg_stream_pageout(&sound, &page) > 0) {
                        // A Vorbis granule position counts samples per channel, so dividing by the
                        // rate gives seconds comparable with the video's.
                        Page p{double(ogg_page_granulepos(&page)) / settings.audioRate, {}};
                        appendPage(p.bytes, page);
                        pages.push_back(std::move(p));
                    }
                }
            }
            if (n == 0) break;
            done += n;
        }
        while (ogg_stream_flush(&sound, &page) > 0) {
            Page p{double(ogg_page_granulepos(&page)) / settings.audioRate, {}};
            appendPage(p.bytes, page);
            pages.push_back(std::move(p));
        }
        // These objects were initialised only when there is sound, so they are cleared inside this
        // branch, the block and dsp state before the vinfo they were set up from.
        ogg_stream_clear(&sound);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&vcomment);
        vorbis_info_clear(&vinfo);
    }
    // Must be stable: pages of equal time keep the order they were added in, so neither stream's
    // pages swap, and video comes before sound.
    std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.time < b.time; });
    for (const Page& p : pages) out.insert(out.end(), p.bytes.begin(), p.bytes.end());

    ogg_stream_clear(&video);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}
