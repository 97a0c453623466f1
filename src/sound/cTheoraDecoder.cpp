// cTheoraDecoder: Theora decoding through libtheoradec and the Y'CbCr to RGB tables.
#include "sound/cTheoraDecoder.h"

#include <cstring>

namespace {

// Turns the Theora packets of one playback into pixels. While headers are parsed,
// acceptFirstHeader and nextHeader pass them to libtheora, and setUp allocates the decoder from
// what they gathered. After that decodeTo pulls packets, reading more of the file when none is
// complete, until a frame reaches the asked time, and takeFrame converts that frame through the
// shared tables. The two are linked by m_decoded and m_shown: a frame is new while the first is
// larger, so decodeTo has to run before takeFrame has anything to give.
struct YuvTables {
    i32 y[256], vr[256], ug[256], vg[256], ub[256];
    u8 clampTable[65536];
    YuvTables() {
        for (i32 i = 0; i < 256; ++i) {
            // Fixed point with 8 fraction bits and the offsets folded in: y[16] is (4768 - 4768)
            // >> 8 = 0 and y[235] is 65262 >> 8 = 254. The chroma terms are 0 at 128, so grey adds
            // no colour.
            y[i] = (298 * i - 4768) >> 8;
            vr[i] = (409 * i - 52352) >> 8;
            ug[i] = (100 * i - 12800) >> 8;
            vg[i] = (208 * i - 26624) >> 8;
            ub[i] = (516 * i - 66048) >> 8;
        }
        for (i32 v = 0; v < 65536; ++v) {
            // The index is the low 16 bits of a signed sum: -1 arrives as 65535, reads back as -1
            // and gives 0. The sums made from these tables stay within a few hundred of zero, far
            // inside the i16 range.
            const i32 s = static_cast<i16>(static_cast<u16>(v));
            clampTable[v] = static_cast<u8>(s < 0 ? 0 : (s > 255 ? 255 : s));
        }
    }
    u8 clamp(i32 v) const { return clampTable[static_cast<u16>(v)]; }
};

// A function-local static is filled once, even when two threads make the first call together.
const YuvTables& tables() {
    static const YuvTables t;
    return t;
}

}  // namespace

// Worked example: (81, 90, 240) has luma 75 and red term 178, so r = 253; green is 75 - (-15 + 91)
// = -1 and blue is 75 - 77 = -2, both clamped to 0, giving 0xFFFD0000.
u32 movieYuvToArgb(u8 y, u8 cb, u8 cr) {
    const YuvTables& t = tables();
    const i32 luma = t.y[y];
    const u32 r = t.clamp(luma + t.vr[cr]);
    const u32 g = t.clamp(luma - (t.ug[cb] + t.vg[cr]));
    const u32 b = t.clamp(luma + t.ub[cb]);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The info and comment structs must be initialised before any header is parsed into them. Parsing
// starts in this body because virtual calls made from the base constructor would not reach this
// class's overrides.
cTheoraDecoder::cTheoraDecoder(SoundDataWindow* window, std::recursive_mutex* lock) : cOggDemuxer(window, lock) {
    th_info_init(&m_info);
    th_comment_init(&m_comment);
    parseHeaders();
}

// The decoder and the setup data are still null when the headers failed early, hence the checks.
cTheoraDecoder::~cTheoraDecoder() {
    if (m_decoder) th_decode_free(m_decoder);
    if (m_setup) th_setup_free(m_setup);
    th_comment_clear(&m_comment);
    th_info_clear(&m_info);
}

// The rate is a fraction, for example 30000 / 1001 = 29.97; a zero denominator, as before any
// header was read, gives 0.
double cTheoraDecoder::framesPerSecond() const {
    if (m_info.fps_denominator == 0) return 0.0;
    return static_cast<double>(m_info.fps_numerator) / m_info.fps_denominator;
}

bool cTheoraDecoder::acceptFirstHeader(ogg_packet& packet) {
    return th_decode_headerin(&m_info, &m_comment, &m_setup, &packet) > 0;
}

// Returns 1 for a header taken, 0 when no packet is complete yet and -1 on failure. libtheora
// answers 0 for a video data packet, which is too early here and so counts as a failure too.
int cTheoraDecoder::nextHeader() {
    ogg_packet packet;
    const int r = nextPacket(packet);
    if (r == 0) return 0;
    if (r < 0) return -1;
    if (th_decode_headerin(&m_info, &m_comment, &m_setup, &packet) <= 0) return -1;
    ++m_headerCount;
    return 1;
}

bool cTheoraDecoder::setUp() {
    // The picture region must lie inside the frame (the header decoder checks it; a 0 size is
    // refused here as well).
    if (m_info.pic_width == 0 || m_info.pic_height == 0 || m_info.pic_x + m_info.pic_width > m_info.frame_width ||
        m_info.pic_y + m_info.pic_height > m_info.frame_height || m_info.fps_denominator == 0 ||
        m_info.fps_numerator == 0 || m_info.frame_width > kMaxFrameSide || m_info.frame_height > kMaxFrameSide)
        return false;
    m_decoder = th_decode_alloc(&m_info, m_setup);
    if (!m_decoder) return false;
    int level = 0;
    // Post-processing starts at the highest level the library offers; decodeTo lowers it step by
    // step when frames come late.
    th_decode_ctl(m_decoder, TH_DECCTL_GET_PPLEVEL_MAX, &level, sizeof(level));
    m_ppMax = level;
    m_ppLevel = level;
    th_decode_ctl(m_decoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
    m_ppAdjust = 0;
    return true;
}

void cTheoraDecoder::decodeTo(double t) {
    if (!m_decoder || !m_active) return;
    // takeFrame leaves m_frameReady set, so a frame already shown also stays current until t
    // passes its end time.
    if (m_frameReady && t <= m_frameTime) return;
    m_frameReady = false;
    while (!m_frameReady) {
        ogg_packet packet;
        const int r = nextPacket(packet);
        if (r < 0) {
            // Lost or damaged pages: the frames after the hole would be built on missing ones.
            m_failed = true;
            m_active = false;
            return;
        }
        if (r == 0) {
            if (m_endOfFile) {
                // A file that ends before its stream's last page was cut short.
                if (!m_sawEnd) m_failed = true;
                m_active = false;
                return;
            }
            readStep();
            feedPages();
            continue;
        }
        // A late frame asks for one level less, applied here before the next packet is decoded.
        // Nothing in this loop raises the level again.
        if (m_ppAdjust != 0) {
            m_ppLevel += m_ppAdjust;
            if (m_ppLevel < 0) m_ppLevel = 0;
            th_decode_ctl(m_decoder, TH_DECCTL_SET_PPLEVEL, &m_ppLevel, sizeof(m_ppLevel));
            m_ppAdjust = 0;
        }
        if (packet.granulepos >= 0) {
            th_decode_ctl(m_decoder, TH_DECCTL_SET_GRANPOS, &packet.granulepos, sizeof(packet.granulepos));
        }
        ogg_int64_t granule = 0;
        const int result = th_decode_packetin(m_decoder, &packet, &granule);
        // TH_DUPFRAME means the packet repeats the previous picture; it still takes up time in the
        // stream, so it is timed like any other frame.
        if (result == 0 || result == TH_DUPFRAME) {
            const double time = th_granule_time(m_decoder, granule);
            if (time >= t) {
                m_frameTime = time;
                m_frameReady = true;
                ++m_decoded;
            } else if (m_ppLevel > 0) {
                m_ppAdjust = -1;
            }
        } else if (result != TH_DUPFRAME) {
            // A damaged packet: the picture cannot be trusted any further.
            m_failed = true;
            m_active = false;
            return;
        }
    }
}

bool cTheoraDecoder::takeFrame(u32* pixels, bool yuv) {
    if (!m_decoder) return false;
    if (m_decoded <= m_shown) {
        // No frame is waiting and the file is used up, so playback ends here.
        if (m_endOfFile && !m_frameReady) m_active = false;
        return false;
    }
    // Several frames decoded since the last call count as one: only the newest picture is written.
    // The frame is used up even if pixels is null or the library gives no planes.
    m_shown = m_decoded;
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(m_decoder, planes) != 0 || !pixels) return false;
    const u32 xShift = (m_info.pixel_fmt & 1) ? 0 : 1;  // 4:2:0 and 4:2:2 halve the chroma width
    const u32 yShift = m_info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const u32 width = m_info.pic_width;
    const u32 height = m_info.pic_height;
    const YuvTables& t = tables();
    for (u32 row = 0; row < height; ++row) {
        const u32 fy = row + m_info.pic_y;
        // The cast keeps the product signed; u32 times a negative int stride would become a huge
        // offset.
        const u8* yRow = planes[0].data + static_cast<ptrdiff_t>(fy) * planes[0].stride;
        const u8* cbRow = planes[1].data + static_cast<ptrdiff_t>(fy >> yShift) * planes[1].stride;
        const u8* crRow = planes[2].data + static_cast<ptrdiff_t>(fy >> yShift) * planes[2].stride;
        u32* out = pixels + static_cast<size_t>(row) * width;
        if (yuv) {
            for (u32 col = 0; col < width; ++col) {
                const u32 fx = col + m_info.pic_x;
                out[col] = 0xFF000000u | u32(yRow[fx]) << 16 | u32(cbRow[fx >> xShift]) << 8 | crRow[fx >> xShift];
            }
            continue;
        }
        // The pair loop needs an even left edge. With pic_x = 3 the first pixel is the second half
        // of a chroma pair, so the general loop below handles it.
        if (xShift == 1 && (m_info.pic_x & 1) == 0) {
            // Pixel pairs share their chroma sample: its terms are looked up once per pair.
            const u8* luma = yRow + m_info.pic_x;
            const u8* cbs = cbRow + (m_info.pic_x >> 1);
            const u8* crs = crRow + (m_info.pic_x >> 1);
            const u32 pairs = width / 2;
            for (u32 c = 0; c < pairs; ++c) {
                const i32 red = t.vr[crs[c]], green = t.ug[cbs[c]] + t.vg[crs[c]], blue = t.ub[cbs[c]];
                const i32 l0 = t.y[luma[2 * c]], l1 = t.y[luma[2 * c + 1]];
                out[2 * c] = 0xFF000000u | u32(t.clamp(l0 + red)) << 16 | u32(t.clamp(l0 - green)) << 8 |
                             t.clamp(l0 + blue);
                out[2 * c + 1] = 0xFF000000u | u32(t.clamp(l1 + red)) << 16 | u32(t.clamp(l1 - green)) << 8 |
                                 t.clamp(l1 + blue);
            }
            // An odd width leaves one pixel with a chroma sample of its own: for width 5, pairs is
            // 2 and pixel 4 uses sample 2.
            if (width & 1) {
                const u32 c = pairs;
                const i32 l = t.y[luma[2 * c]];
                out[2 * c] = 0xFF000000u | u32(t.clamp(l + t.vr[crs[c]])) << 16 |
                             u32(t.clamp(l - (t.ug[cbs[c]] + t.vg[crs[c]]))) << 8 | t.clamp(l + t.ub[cbs[c]]);
            }
            continue;
        }
        // Neighbouring pixels share their chroma sample: its terms are looked up once.
        u32 chroma = ~0u;
        i32 red = 0, green = 0, blue = 0;
        for (u32 col = 0; col < width; ++col) {
            const u32 fx = col + m_info.pic_x;
            // The starting value ~0u matches no real index, so the first pixel loads its terms.
            // With halved chroma and pic_x = 3 the indices run 1, 2, 2, 3.
            if ((fx >> xShift) != chroma) {
                chroma = fx >> xShift;
                const u8 cb = cbRow[chroma];
                const u8 cr = crRow[chroma];
                red = t.vr[cr];
                green = t.ug[cb] + t.vg[cr];
                blue = t.ub[cb];
            }
            const i32 luma = t.y[yRow[fx]];
            out[col] = 0xFF000000u | u32(t.clamp(luma + red)) << 16 | u32(t.clamp(luma - green)) << 8 |
                       t.clamp(luma + blue);
        }
    }
    return true;
}
