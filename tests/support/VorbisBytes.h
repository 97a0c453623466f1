// A tiny Ogg Vorbis stream written bit by bit for the sound tests: one mono channel, short blocks
// only, two codebooks (a classification book and a vector book), one floor of type 1, one residue
// and silent audio packets that make the decoder read the residue. The values that the
// sound readers must refuse (codeword lengths that make no complete code, a vector book without
// dimensions) can be set per stream.
#pragma once

#include <ogg/ogg.h>

#include <string>
#include <vector>

#include "core/Types.h"

namespace soundtest {

// Bits least significant first, as Vorbis packs them.
class VorbisBitWriter {
public:
    void put(u32 value, int bits) {
        for (int i = 0; i < bits; ++i, ++m_at) {
            if ((m_at & 7) == 0) m_bytes.push_back(0);
            if ((value >> i) & 1) m_bytes.back() |= static_cast<u8>(1u << (m_at & 7));
        }
    }
    void bytes(const char* text, size_t count) {
        for (size_t i = 0; i < count; ++i) put(static_cast<u8>(text[i]), 8);
    }
    const std::vector<u8>& data() const { return m_bytes; }

private:
    std::vector<u8> m_bytes;
    size_t m_at = 0;
};

struct VorbisStreamSettings {
    std::vector<u32> classBookLengths = {1, 1};  // codeword lengths of the classification book
    u32 vectorBookDimensions = 1;                // the book the residue reads vectors from
    u32 vectorBookLookup = 2;                    // 1: values on a lattice, 2: values listed per entry
    u32 residueType = 0;                         // 0, 1 or 2
    int serial = 1;
    int audioPackets = 24;
};

inline std::vector<u8> vorbisIdentificationPacket() {
    VorbisBitWriter w;
    w.put(1, 8);
    w.bytes("vorbis", 6);
    w.put(0, 32);      // version
    w.put(1, 8);       // channels
    w.put(22050, 32);  // rate
    w.put(0, 32);
    w.put(0, 32);
    w.put(0, 32);
    w.put(8, 4);  // short blocks of 256 samples
    w.put(8, 4);  // long blocks of 256 samples
    w.put(1, 1);  // framing
    return w.data();
}

inline std::vector<u8> vorbisCommentPacket() {
    VorbisBitWriter w;
    w.put(3, 8);
    w.bytes("vorbis", 6);
    w.put(4, 32);
    w.bytes("test", 4);
    w.put(0, 32);  // no comments
    w.put(1, 1);   // framing
    return w.data();
}

inline std::vector<u8> vorbisSetupPacket(const VorbisStreamSettings& s) {
    VorbisBitWriter w;
    w.put(5, 8);
    w.bytes("vorbis", 6);
    w.put(2 - 1, 8);  // two codebooks
    // Book 0, the classification book: one dimension, by default two entries with one-bit codewords.
    w.put(0x564342, 24);
    w.put(1, 16);
    w.put(static_cast<u32>(s.classBookLengths.size()), 24);
    w.put(0, 1);  // lengths not ordered
    w.put(0, 1);  // every entry used
    for (u32 length : s.classBookLengths) w.put(length - 1, 5);
    w.put(0, 4);  // no value lookup
    // Book 1, the vector book: two entries, all values zero (two per dimension: listed per entry, or
    // the two lattice points of one dimension).
    w.put(0x564342, 24);
    w.put(s.vectorBookDimensions, 16);
    w.put(2, 24);
    w.put(0, 1);
    w.put(0, 1);
    w.put(0, 5);
    w.put(0, 5);
    w.put(s.vectorBookLookup, 4);
    w.put(0, 32);  // minimum 0
    w.put(0, 32);  // delta 0
    w.put(0, 4);   // one-bit values
    w.put(0, 1);
    for (u32 i = 0; i < 2 * s.vectorBookDimensions; ++i) w.put(0, 1);
    // One time-domain placeholder.
    w.put(0, 6);
    w.put(0, 16);
    // One floor.
    w.put(0, 6);
    w.put(1, 16);
    w.put(0, 5);  // no partitions: only the two end posts
    w.put(0, 2);  // multiplier 1
    w.put(7, 4);  // range bits: the last post at 128
    // One residue over the 128 spectral lines, in four partitions of 32 lines of one class, whose
    // first stage reads the vector book.
    w.put(0, 6);
    w.put(s.residueType, 16);
    w.put(0, 24);
    w.put(128, 24);
    w.put(32 - 1, 24);
    w.put(0, 6);  // one classification
    w.put(0, 8);  // the classification book
    w.put(1, 3);  // stage 0 only
    w.put(0, 1);
    w.put(1, 8);  // the vector book
    // One mapping: one submap, no coupling.
    w.put(0, 6);
    w.put(0, 16);
    w.put(0, 1);
    w.put(0, 1);
    w.put(0, 2);
    w.put(0, 8);
    w.put(0, 8);  // floor 0
    w.put(0, 8);  // residue 0
    // One mode of short blocks.
    w.put(0, 6);
    w.put(0, 1);
    w.put(0, 16);
    w.put(0, 16);
    w.put(0, 8);
    w.put(1, 1);  // framing
    return w.data();
}

// An audio packet whose floor is in use, so that the residue is decoded; the rest is zero bits.
inline std::vector<u8> vorbisAudioPacket() {
    VorbisBitWriter w;
    w.put(0, 1);  // audio
    w.put(1, 1);  // floor in use
    w.put(100, 8);
    w.put(100, 8);
    for (int i = 0; i < 64; ++i) w.put(0, 8);
    return w.data();
}

// The whole logical stream as Ogg pages: the identification header alone on the first page, the
// other two headers on the next, then the audio packets a few to a page.
inline std::string vorbisStreamBytes(const VorbisStreamSettings& s) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, s.serial);
    std::string out;
    ogg_page page;
    const auto drain = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    };
    std::vector<std::vector<u8>> headers = {vorbisIdentificationPacket(), vorbisCommentPacket(), vorbisSetupPacket(s)};
    for (size_t i = 0; i < headers.size(); ++i) {
        ogg_packet packet{};
        packet.packet = headers[i].data();
        packet.bytes = static_cast<long>(headers[i].size());
        packet.b_o_s = i == 0;
        packet.packetno = static_cast<ogg_int64_t>(i);
        ogg_stream_packetin(&stream, &packet);
        if (i != 1) drain(true);
    }
    std::vector<u8> audio = vorbisAudioPacket();
    for (int i = 0; i < s.audioPackets; ++i) {
        ogg_packet packet{};
        packet.packet = audio.data();
        packet.bytes = static_cast<long>(audio.size());
        packet.e_o_s = i + 1 == s.audioPackets;
        packet.granulepos = 128 * i;  // every block after the first adds half a block
        packet.packetno = 3 + i;
        ogg_stream_packetin(&stream, &packet);
        if (i % 6 == 5) drain(true);
    }
    drain(true);
    ogg_stream_clear(&stream);
    return out;
}

// The Ogg pages of a file, each as its bytes (a page: 27 header bytes, the segment table, the body).
inline std::vector<std::string> oggPages(const std::string& bytes) {
    std::vector<std::string> pages;
    size_t at = 0;
    while (at + 27 <= bytes.size()) {
        const size_t segments = static_cast<u8>(bytes[at + 26]);
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i)
            length += static_cast<u8>(bytes[at + 27 + i]);
        pages.push_back(bytes.substr(at, length));
        at += length;
    }
    return pages;
}

}  // namespace soundtest
