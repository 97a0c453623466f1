// Vorbis header checks: a reader of the setup header's bit-packed layout (codebooks, time-domain
// placeholders, floors, residues) that knows each codebook's code tree and lookup and which books
// the residues read vectors from, and an Ogg page walk that finds the setup header of every Vorbis
// stream in a file.
#include "sound/VorbisHeaderCheck.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Bits least significant first, as Vorbis packs them. Reading past the end sets the broken flag and
// gives zeros.
class BitReader {
public:
    BitReader(const u8* data, size_t bytes) : m_data(data), m_bits(static_cast<u64>(bytes) * 8) {}

    u32 read(int count) {
        if (m_broken || m_at + static_cast<u64>(count) > m_bits) {
            m_broken = true;
            return 0;
        }
        u32 value = 0;
        for (int i = 0; i < count; ++i, ++m_at) value |= static_cast<u32>((m_data[m_at >> 3] >> (m_at & 7)) & 1) << i;
        return value;
    }
    void skip(u64 bits) {
        if (m_broken || bits > m_bits - m_at) {
            m_broken = true;
            return;
        }
        m_at += bits;
    }
    bool broken() const { return m_broken; }

private:
    const u8* m_data;
    u64 m_bits;
    u64 m_at = 0;
    bool m_broken = false;
};

int bitCount(u64 value) {
    int bits = 0;
    for (; value; value >>= 1) ++bits;
    return bits;
}

// Whether r^dimensions <= entries.
bool latticeFits(u64 r, u32 dimensions, u64 entries) {
    u64 power = 1;
    for (u32 i = 0; i < dimensions; ++i) {
        if (r != 0 && power > entries / r) return false;
        power *= r;
    }
    return power <= entries;
}

// The greatest r with r^dimensions <= entries (the value count of a lattice lookup).
u64 latticeValues(u64 entries, u32 dimensions) {
    if (entries == 0 || dimensions == 0) return 0;
    u64 r = static_cast<u64>(std::pow(static_cast<double>(entries), 1.0 / dimensions));
    while (r > 1 && !latticeFits(r, dimensions, entries)) --r;
    while (latticeFits(r + 1, dimensions, entries)) ++r;
    return r;
}

constexpr u32 kCodebookSync = 0x564342;

struct Codebook {
    u32 dimensions = 0;
    u32 lookup = 0;
    u32 used = 0;  // entries with a codeword
    // Whether the used entries' codeword lengths fill the code tree exactly: the sum of
    // 2^(32 - length) over them is 2^32. No used entry, or a single one of length 1, also counts.
    bool completeCode = false;
};

// Reads one codebook; false when its layout is broken.
bool readCodebook(BitReader& bits, Codebook& book) {
    if (bits.read(24) != kCodebookSync) return false;
    book.dimensions = bits.read(16);
    const u32 entries = bits.read(24);
    if (bits.broken()) return false;
    u64 kraft = 0;  // in units of 2^-32
    u32 used = 0;
    u32 lastLength = 0;
    if (bits.read(1) == 0) {
        // Lengths per entry, each possibly marked unused.
        const bool sparse = bits.read(1) != 0;
        for (u32 i = 0; i < entries && !bits.broken(); ++i) {
            if (sparse && !bits.read(1)) continue;
            lastLength = bits.read(5) + 1;
            kraft += u64(1) << (32 - lastLength);
            ++used;
        }
    } else {
        // Runs of entries in order of length.
        u32 at = 0;
        u32 length = bits.read(5) + 1;
        while (at < entries && !bits.broken()) {
            const u32 run = bits.read(bitCount(entries - at));
            if (run > entries - at || (run > 0 && length > 32)) return false;
            if (run > 0) {
                kraft += u64(run) << (32 - length);
                used += run;
                lastLength = length;
            }
            at += run;
            ++length;
        }
    }
    book.used = used;
    book.completeCode = used == 0 || (used == 1 && lastLength == 1) || kraft == (u64(1) << 32);
    book.lookup = bits.read(4);
    if (book.lookup == 1 || book.lookup == 2) {
        bits.skip(32 + 32);
        const u32 valueBits = bits.read(4) + 1;
        bits.read(1);
        const u64 values =
            book.lookup == 1 ? latticeValues(entries, book.dimensions) : static_cast<u64>(entries) * book.dimensions;
        bits.skip(values * valueBits);
    } else if (book.lookup != 0) {
        return false;
    }
    return !bits.broken();
}

}  // namespace

bool isVorbisIdentification(const u8* packet, size_t bytes) {
    return packet && bytes >= 7 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0;
}

const char* vorbisSetupFault(const u8* packet, size_t bytes) {
    if (!packet || bytes < 7 || packet[0] != 5 || std::memcmp(packet + 1, "vorbis", 6) != 0) return nullptr;
    BitReader bits(packet + 7, bytes - 7);

    // Every codebook is built when decoding starts, used or not. One whose code tree is over- or
    // underfull fails to build; the decoder then refuses the stream, but a second start on the
    // same headers (a seek, a loop back to the start) goes on with the books left unbuilt and
    // divides by zero. A used book of lattice values without dimensions has no greatest lattice
    // size: building it never ends.
    std::vector<Codebook> books(bits.read(8) + 1);
    for (Codebook& book : books) {
        if (!readCodebook(bits, book)) return nullptr;
        if (!book.completeCode) return "a codebook's codeword lengths do not make a complete code";
        if (book.lookup == 1 && book.dimensions == 0 && book.used > 0)
            return "a codebook of lattice values has no dimensions";
    }

    // Time-domain transforms: placeholders, each 16 bits.
    const u32 transforms = bits.read(6) + 1;
    bits.skip(u64(transforms) * 16);

    const u32 floors = bits.read(6) + 1;
    for (u32 f = 0; f < floors; ++f) {
        const u32 type = bits.read(16);
        if (bits.broken()) return nullptr;
        if (type == 0) {
            bits.skip(8 + 16 + 16 + 6 + 8);
            const u32 count = bits.read(4) + 1;
            bits.skip(u64(count) * 8);
        } else if (type == 1) {
            const u32 partitions = bits.read(5);
            u32 classOf[32] = {};
            int maxClass = -1;
            for (u32 p = 0; p < partitions; ++p) {
                classOf[p] = bits.read(4);
                maxClass = std::max(maxClass, static_cast<int>(classOf[p]));
            }
            u32 classDimensions[16] = {};
            for (int c = 0; c <= maxClass; ++c) {
                classDimensions[c] = bits.read(3) + 1;
                const u32 subclasses = bits.read(2);
                if (subclasses) bits.read(8);
                bits.skip(u64(8) << subclasses);
            }
            bits.read(2);
            const u32 rangeBits = bits.read(4);
            u64 points = 0;
            for (u32 p = 0; p < partitions; ++p) points += classDimensions[classOf[p]];
            bits.skip(points * rangeBits);
        } else {
            return nullptr;
        }
        if (bits.broken()) return nullptr;
    }

    const u32 residues = bits.read(6) + 1;
    for (u32 r = 0; r < residues; ++r) {
        const u32 type = bits.read(16);
        if (type > 2) return nullptr;
        bits.skip(24 + 24 + 24);
        const u32 classifications = bits.read(6) + 1;
        bits.read(8);  // the classification book: the decoder checks its dimensions itself
        u32 cascade[64] = {};
        for (u32 c = 0; c < classifications; ++c) {
            const u32 low = bits.read(3);
            const u32 high = bits.read(1) ? bits.read(5) : 0;
            cascade[c] = high << 3 | low;
        }
        // A residue of type 0 steps through each partition by the book's dimensions: a book
        // without dimensions divides by zero in the first audio packet that reaches it. (The other
        // types read such a book to the end of the packet and go on.)
        for (u32 c = 0; c < classifications; ++c) {
            for (int stage = 0; stage < 8; ++stage) {
                if (!(cascade[c] & (1u << stage))) continue;
                const u32 index = bits.read(8);
                if (bits.broken()) return nullptr;
                if (type == 0 && index < books.size() && books[index].dimensions == 0 && books[index].used > 0) {
                    return "a residue reads vectors from a codebook without dimensions";
                }
            }
        }
        if (bits.broken()) return nullptr;
    }
    return nullptr;
}

const char* oggVorbisSetupFault(SoundDataWindow& window) {
    // The streams still gathering their header packets, by serial number. A sound file has one at
    // a time; a file that starts more at once than kMaxGathering is not read further.
    constexpr size_t kMaxGathering = 16;
    struct Stream {
        ogg_stream_state state;
        int packets = 0;
    };
    std::map<int, Stream> gathering;
    const auto stop = [&gathering](std::map<int, Stream>::iterator it) {
        ogg_stream_clear(&it->second.state);
        gathering.erase(it);
    };
    const i32 start = window.position;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    const char* fault = nullptr;
    ogg_page page;
    constexpr u32 kChunk = 8192;
    while (!fault) {
        const int got = ogg_sync_pageout(&sync, &page);
        if (got < 0) continue;  // bytes skipped up to the next page
        if (got == 0) {
            char* buffer = ogg_sync_buffer(&sync, kChunk);
            const u32 read = buffer ? window.read(buffer, kChunk) : 0;
            if (read == 0) break;
            ogg_sync_wrote(&sync, static_cast<long>(read));
            continue;
        }
        const int serial = ogg_page_serialno(&page);
        auto it = gathering.find(serial);
        if (ogg_page_bos(&page) && it == gathering.end()) {
            // A new stream, or a chained link that uses the serial number again. A page flagged as a
            // start of a stream still gathering its headers goes on with that stream: the decoder
            // reads its packets as that stream's next headers.
            if (gathering.size() >= kMaxGathering) {
                fault = "too many streams start without their headers";
                break;
            }
            it = gathering.try_emplace(serial).first;
            ogg_stream_init(&it->second.state, serial);
        }
        if (it == gathering.end() || ogg_stream_pagein(&it->second.state, &page) != 0) continue;
        Stream& s = it->second;
        ogg_packet packet;
        for (;;) {
            const int r = ogg_stream_packetout(&s.state, &packet);
            if (r == 0) break;
            const size_t bytes = static_cast<size_t>(packet.bytes);
            ++s.packets;
            // A gap among the headers, or a stream that is not Vorbis: the decoder does not play it.
            const bool done =
                r < 0 || (s.packets == 1 && !isVorbisIdentification(packet.packet, bytes)) || s.packets == 3;
            if (r > 0 && s.packets == 3) fault = vorbisSetupFault(packet.packet, bytes);
            if (done) {
                stop(it);
                break;
            }
        }
    }
    for (auto& entry : gathering) ogg_stream_clear(&entry.second.state);
    ogg_sync_clear(&sync);
    window.seek(start, 0);
    return fault;
}
