// Buffer and display-mode tests without a device: vertex formats and strides, growth that keeps the
// vertices, locks, the shared quad index pattern, the screen quads and the lenient mode choice.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cIndexBuffer.h"
#include "graphics/cScreenQuad.h"
#include "graphics/cVertexBuffer.h"
#include "graphics/cVideoMode.h"

namespace {

// Five packed floats, 20 bytes, the layout of kFvfXyz | kFvfTex1. The tests cast and compare raw
// buffer bytes through it, so its fields must stay in step with that format.
struct Vertex {
    float x, y, z, u, v;
};

// Only x varies, which makes each vertex recognisable: vertices(5, 100) gives x from 100 to 104.
std::vector<Vertex> vertices(u32 n, float base) {
    std::vector<Vertex> out(n);
    for (u32 i = 0; i < n; ++i) out[i] = {base + float(i), 1, 2, 3, 4};
    return out;
}

}  // namespace

TEST(VertexBuffer, StridesOfFvfCodesAndDeclarations) {
    struct Case {
        u32 fvf;
        u32 stride;
    };
    // The strides are sums of field sizes. For example, the second is 16 + 4 + 8 = 28, and the
    // fourth is 12 for the position, 16 for four blend slots, 12 for the normal and 8 for the
    // coordinates, 48 in all; the packed indices take the last blend slot and add nothing.
    const Case cases[] = {
        {kFvfXyz | kFvfTex1, 20},
        {kFvfXyzRhw | kFvfDiffuse | kFvfTex1, 28},
        {kFvfXyz | kFvfNormal | kFvfDiffuse | kFvfTex2, 44},
        {kFvfXyzB4 | kFvfLastBetaUByte4 | kFvfNormal | kFvfTex1, 48},
        {kFvfXyz | kFvfTex1 | (1u << 16), 24},  // a 3-float first coordinate set
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fvfVertexSize(c.fvf), c.stride) << std::hex << c.fvf;
        cVertexBuffer buffer(c.fvf, nullptr, 0);
        EXPECT_EQ(buffer.stride(), c.stride);
        EXPECT_EQ(buffer.fvf(), c.fvf);
    }
    // The last real element starts at byte 16 and holds two floats, so the stride is 16 + 8 = 24.
    // The 0xFF entry ends the list and is included in the count of 4.
    const sVertexElement elements[4] = {{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
                                        {0, 12, kDeclColor, 0, kUsageColor, 0},
                                        {0, 16, kDeclFloat2, 0, kUsageTexCoord, 0},
                                        {0xFF, 0, kDeclUnused, 0, 0, 0}};
    cVertexBuffer declared(kFvfDeclaration, elements, 4);
    EXPECT_EQ(declared.stride(), 24u);
    EXPECT_EQ(declared.fvf(), 0u);
    EXPECT_TRUE(declared.hasDeclaration());
    cVertexBuffer copy;
    // Only the layout is copied, so the copy has a stride but no storage.
    copy.copyFormat(declared);
    EXPECT_EQ(copy.stride(), 24u);
    EXPECT_EQ(copy.capacity(), 0u);
}

TEST(VertexBuffer, WritePastTheCapacityGrowsExactlyAndKeepsTheVertices) {
    cVertexBuffer buffer(kFvfXyz | kFvfTex1, nullptr, 0);
    const std::vector<Vertex> first = vertices(12, 0);
    buffer.write(0, first.data(), 12);
    EXPECT_EQ(buffer.count(), 12u);
    EXPECT_EQ(buffer.capacity(), 12u);

    const std::vector<Vertex> more = vertices(5, 100);
    // Starts inside the held range and ends at 10 + 5 = 15, so the capacity becomes 15 with no
    // spare room.
    buffer.write(10, more.data(), 5);
    EXPECT_EQ(buffer.capacity(), 15u);
    EXPECT_EQ(buffer.count(), 15u);
    const Vertex* held = reinterpret_cast<const Vertex*>(buffer.data());
    // Only ten of the first twelve are compared, since the second write replaced vertices 10 and
    // 11.
    EXPECT_EQ(0, std::memcmp(held, first.data(), 10 * sizeof(Vertex))) << "vertices before the write are kept";
    EXPECT_EQ(0, std::memcmp(held + 10, more.data(), 5 * sizeof(Vertex)));

    // resize grows exactly too, and keeps what was written.
    buffer.resize(20);
    EXPECT_EQ(buffer.capacity(), 20u);
    EXPECT_EQ(held = reinterpret_cast<const Vertex*>(buffer.data()), held);
    EXPECT_EQ(0, std::memcmp(buffer.data(), first.data(), 10 * sizeof(Vertex)));
}

TEST(VertexBuffer, ResizeSetCapacityAndLockRanges) {
    cVertexBuffer buffer(kFvfXyz | kFvfTex1, nullptr, 0);
    EXPECT_EQ(buffer.lock(0, 0), nullptr) << "no buffer yet";
    buffer.resize(10);
    ASSERT_TRUE(buffer.hasBuffer());
    u8* base = static_cast<u8*>(buffer.lock(0, 0));
    ASSERT_NE(base, nullptr);
    buffer.unlock();
    // A count of 0 means all vertices from the first one on; the offset is 3 * 20 = 60 bytes.
    EXPECT_EQ(buffer.lock(3, 0), base + 3 * 20) << "from vertex 3 up to the count";
    // 9 + 5 would end at 14, but only 10 vertices exist, so the lock is shortened instead of
    // refused.
    EXPECT_EQ(buffer.lock(9, 5), base + 9 * 20) << "clamped to the count";
    EXPECT_EQ(buffer.lock(10, 1), nullptr) << "past the count";

    // Resizing to 0 empties the buffer but keeps its storage, whereas setCapacity(0) below
    // releases it.
    buffer.resize(0);
    EXPECT_EQ(buffer.count(), 0u);
    EXPECT_EQ(buffer.capacity(), 10u);
    EXPECT_TRUE(buffer.hasBuffer());
    buffer.resize(4);
    buffer.setCapacity(0);
    EXPECT_EQ(buffer.count(), 0u);
    EXPECT_FALSE(buffer.hasBuffer());
    // A smaller capacity keeps the vertices below it.
    const std::vector<Vertex> v = vertices(8, 0);
    buffer.write(0, v.data(), 8);
    buffer.setCapacity(5);
    // The count may not exceed the capacity, so it falls from 8 to 5.
    EXPECT_EQ(buffer.count(), 5u);
    EXPECT_EQ(0, std::memcmp(buffer.data(), v.data(), 5 * sizeof(Vertex)));
    // A new format drops the buffer.
    buffer.setFormat(kFvfXyz, nullptr, 0);
    EXPECT_EQ(buffer.capacity(), 0u);
    EXPECT_FALSE(buffer.hasBuffer());
}

TEST(VertexBuffer, DynamicBitJoinsAndLeavesTheDeviceResourceList) {
    // The resource list is global and may already have entries, so the checks are relative to this
    // count.
    const size_t before = cDirectGraphics::deviceResourceCount();
    {
        cVertexBuffer buffer(kFvfXyz, nullptr, 0);
        buffer.resize(4);
        buffer.setFlags(cVertexBuffer::kDynamic, true);
        EXPECT_EQ(cDirectGraphics::deviceResourceCount(), before + 1);
        EXPECT_EQ(buffer.capacity(), 0u) << "a pool change drops the buffer";
        // Changing another flag on a buffer that is already dynamic must not register it a second
        // time.
        buffer.setFlags(cVertexBuffer::kContentsLost, true);
        EXPECT_EQ(cDirectGraphics::deviceResourceCount(), before + 1);
        buffer.setFlags(cVertexBuffer::kDynamic, false);
        EXPECT_EQ(cDirectGraphics::deviceResourceCount(), before);
        buffer.setFlags(cVertexBuffer::kDynamic, true);
        buffer.resize(3);
        // Losing the device releases the storage but keeps the capacity of 3, from which the reset
        // creates it again.
        buffer.onLostDevice();
        EXPECT_FALSE(buffer.hasBuffer());
        EXPECT_EQ(buffer.capacity(), 3u);
        buffer.onResetDevice();
        EXPECT_TRUE(buffer.hasBuffer());
        EXPECT_EQ(buffer.count(), 3u);
    }
    // The buffer was still dynamic when its scope ended; without this removal the list would point
    // to a destroyed object.
    EXPECT_EQ(cDirectGraphics::deviceResourceCount(), before) << "the destructor leaves the list";
}

TEST(IndexBuffer, GrowthLocksAndKeptIndices) {
    cIndexBuffer indices;
    EXPECT_EQ(indices.lock(0, 0), nullptr);
    indices.resize(6);
    u16* p = indices.lock(0, 0);
    ASSERT_NE(p, nullptr);
    // Writes 1 to 6, so index 5 holds 6, the value looked for after the growth to 9.
    std::iota(p, p + 6, u16(1));
    indices.unlock();
    // The range 4 to 13 is cut to the six indices held; offsets here count indices, not bytes.
    EXPECT_EQ(indices.lock(4, 9), p + 4);
    EXPECT_EQ(indices.lock(6, 0), nullptr);
    indices.resize(9);
    EXPECT_EQ(indices.capacity(), 9u);
    EXPECT_EQ(indices.data()[5], 6);
    indices.setCapacity(0);
    EXPECT_FALSE(indices.hasBuffer());
    EXPECT_EQ(indices.count(), 0u);
}

TEST(ScreenQuad, SharedQuadIndexPatternWrapsAt16384Quads) {
    cScreenQuad quad;
    quad.init(sRect{0, 0, 1024, 768}, 0, 0);
    const cIndexBuffer& indices = quad.indices();
    // 30000 quads of 6 indices each.
    ASSERT_EQ(indices.count(), 180000u);
    // Probes the start, both sides of the wrap and the last quad.
    for (u32 q : {0u, 1u, 2u, 16383u, 16384u, 16385u, 29999u}) {
        // The first vertex is cut to 16 bits: quad 16383 starts at 65532 and uses up to 65535,
        // quad 16384 would start at 65536 and gets 0, and quad 16385 gets 4.
        const u16 b = u16(4 * q);
        const u16* i = indices.data() + 6 * q;
        // Two triangles, 0-1-2 and 2-3-0, share the diagonal between corners 0 and 2.
        const u16 expected[6] = {b, u16(b + 1), u16(b + 2), u16(b + 2), u16(b + 3), b};
        EXPECT_EQ(0, std::memcmp(i, expected, sizeof expected)) << "quad " << q;
    }
    EXPECT_EQ(indices.data()[6 * 16384], 0) << "quad 16384 starts again at vertex 0";
}

TEST(ScreenQuad, UnitAndScreenQuadsFollowTheRectangles) {
    cScreenQuad quad;
    quad.init(sRect{0, 0, 1024, 768}, 0, 0);
    // Vertices 0 to 3 are the unit quad and 4 to 7 the screen quad, with the corners in the same
    // order.
    ASSERT_EQ(quad.vertices().count(), 8u);
    // Fetches the data pointer on every call, so it sees the vertices as they are after each
    // change of rectangle.
    auto v = [&](u32 i) -> const Vertex& { return reinterpret_cast<const Vertex*>(quad.vertices().data())[i]; };
    // Each row is x, y, z, u, v, with v = 1 - y.
    const float unit[4][5] = {{0, 0, 0, 0, 1}, {0, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, 0, 0, 1, 1}};
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(0, std::memcmp(&v(i), unit[i], sizeof unit[i])) << i;
    EXPECT_EQ(v(6).x, 1024.0f);
    EXPECT_EQ(v(6).y, 768.0f);
    EXPECT_EQ(v(4).v, 1.0f) << "the bottom edge takes v = 1";

    // Without an alternate rectangle the alternate layout is the same quad.
    std::vector<u8> before(quad.vertices().data(), quad.vertices().data() + 160);
    quad.useAlternateRect(true);
    EXPECT_EQ(0, std::memcmp(before.data(), quad.vertices().data(), 160));
    // The alternate layout is in use, so the new rectangle must reach the vertices at once: x of
    // vertex 6 goes from 1024 to 1366.
    quad.setAlternateRect(sRect{0, 0, 1366, 768});
    EXPECT_EQ(v(6).x, 1366.0f);
    quad.useAlternateRect(false);
    EXPECT_EQ(v(6).x, 1024.0f);
    EXPECT_EQ(quad.alternateRect(), (sRect{0, 0, 1366, 768}));
}

TEST(DisplayModes, FormatBitsAndPredicates) {
    EXPECT_EQ(formatBits(kFormatR8G8B8), 24);
    EXPECT_EQ(formatBits(kFormatX8R8G8B8), 32);
    EXPECT_EQ(formatBits(kFormatV16U16), 32);
    EXPECT_EQ(formatBits(kFormatA4R4G4B4), 16);
    // This format reports no depth, which is why the 15-bit modes in the next test meet no depth
    // request.
    EXPECT_EQ(formatBits(kFormatX1R5G5B5), 0);
    const sDisplayMode m{1366, 768, 60, kFormatX8R8G8B8};
    EXPECT_TRUE(hasWidth(m, 1366));
    EXPECT_TRUE(hasHeight(m, 768));
    EXPECT_TRUE(hasRefreshRate(m, 60));
    EXPECT_TRUE(hasBits(m, 32));
    // The gap of about 0.0009 is already too large for a match, so 1366 x 768 does not count as
    // 16:9.
    EXPECT_FALSE(hasAspect(m, 1.7777778f)) << "1366 / 768 = 1.7786458";
    EXPECT_TRUE(hasAspect(sDisplayMode{1920, 1080, 60, kFormatX8R8G8B8}, 1.7777778f));
    // Acts as a less-than that puts depth before size: a 16-bit 1920 x 1080 ranks below a 32-bit
    // 640 x 480. With depth and size equal, the lower refresh rate ranks lower.
    EXPECT_TRUE(compareModes(sDisplayMode{1920, 1080, 60, kFormatR5G6B5}, sDisplayMode{640, 480, 60, kFormatX8R8G8B8}));
    EXPECT_TRUE(compareModes(sDisplayMode{1024, 768, 60, kFormatX8R8G8B8}, sDisplayMode{1024, 768, 75, kFormatX8R8G8B8}));
}

TEST(DisplayModes, ChoiceDropsCriteriaNoModeMeets) {
    // The 1920 x 1080 mode exists only at 16 bits and 640 x 480 only at 15, so the requested depth
    // decides whether they can be chosen.
    const DisplayModeList adapter = {
        {640, 480, 60, kFormatX1R5G5B5},     {1024, 768, 60, kFormatR5G6B5},   {1024, 768, 60, kFormatX8R8G8B8},
        {1024, 768, 75, kFormatX8R8G8B8},    {1024, 768, 85, kFormatX8R8G8B8}, {1280, 768, 60, kFormatX8R8G8B8},
        {1366, 768, 60, kFormatX8R8G8B8},    {1280, 1024, 60, kFormatX8R8G8B8}, {1920, 1080, 60, kFormatR5G6B5},
    };
    struct Case {
        cVideoMode request;
        float aspect;
        i32 width, height, bits;
        const char* why;
    };
    // In the third case six 32-bit modes remain and none is 16:9, so that criterion is dropped;
    // height 768 leaves widths 1024, 1280 and 1366, none is 1365, and the widest wins.
    const Case cases[] = {
        {{1024, 768, 32, true, false}, 0, 1024, 768, 32, "exact size at the deepest format"},
        {{1024, 768, 16, true, false}, 0, 1024, 768, 32, "16 bits keeps deeper modes, the sort prefers them"},
        {{1365, 768, 32, true, true}, 1.7777778f, 1366, 768, 32, "no 16:9 mode: height kept, widest taken"},
        {{1920, 1080, 32, true, false}, 0, 1366, 768, 32, "depth first: the 16-bit 1080p mode goes, then the widest"},
        {{1920, 1080, 16, true, false}, 0, 1920, 1080, 16, ""},
        {{800, 600, 32, true, false}, 0, 1024, 768, 32, "4:3 kept, no 600 high, no 800 wide: the largest 4:3"},
    };
    for (const Case& c : cases) {
        const cVideoMode chosen = chooseMode(adapter, c.request, c.aspect);
        EXPECT_EQ(chosen.width, c.width) << c.why;
        EXPECT_EQ(chosen.height, c.height) << c.why;
        EXPECT_EQ(chosen.bitsPerPixel, c.bits) << c.why;
        // The fullscreen and wide flags come back from the request unchanged; only size and depth
        // are taken from the adapter.
        EXPECT_EQ(chosen.fullscreen, c.request.fullscreen);
        EXPECT_EQ(chosen.wide, c.request.wide);
    }
    // Only 15-bit modes: every criterion of depth drops and they still give a mode.
    const DisplayModeList old = {{640, 480, 60, kFormatX1R5G5B5}, {800, 600, 60, kFormatX1R5G5B5}};
    const cVideoMode chosen = chooseMode(old, cVideoMode{1024, 768, 32, true, false}, 0);
    // Neither mode is 1024 wide or 768 high, so the larger one is taken.
    EXPECT_EQ(chosen.width, 800);
    EXPECT_EQ(chosen.bitsPerPixel, 0);
    // No adapter mode at all: the request stands.
    EXPECT_EQ(chooseMode(DisplayModeList{}, cVideoMode{1024, 768, 32, true, false}, 0), (cVideoMode{1024, 768, 32, true, false}));
}
