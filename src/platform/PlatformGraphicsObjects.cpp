// The graphics device's object table: buffers, textures and render targets by handle, their
// OpenGL storage in the engine's pixel formats, and the work other threads queue for them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/PlatformDeviceState.h"
#include "platform/PlatformGraphics.h"

namespace platform::gfx {
namespace detail {

// Hands out handles for buffers and textures and gives them OpenGL storage on the device thread. A
// handle can be made on another thread, since newHandle touches just the table, under its lock.
// Texture defines, uploads and destroys from other threads are queued as closures in g_pending,
// and the device thread runs them through processPending before it uses objects. The functions
// ending in Now do the OpenGL work and flush batched draws first, because those may still use the
// object. Destroying an object also removes it from g_states, so its handle and name can be used
// again.
ObjectTable g_objects;
PendingWork g_pending;

}  // namespace detail

using namespace detail;

namespace {

// Takes a freed handle if there is one, else the next new one. Returns 0 when the table is full.
uint32_t newHandle(Kind kind) {
    std::lock_guard<std::mutex> guard(g_objects.lock);
    uint32_t handle;
    if (!g_objects.freeHandles.empty()) {
        handle = g_objects.freeHandles.back();
        g_objects.freeHandles.pop_back();
    } else {
        handle = g_objects.nextHandle;
        // The upper bits of a handle pick its chunk. Chunks are allocated as needed and not moved,
        // so references to objects stay good while the table grows.
        uint32_t chunk = handle >> kChunkBits;
        if (chunk >= kMaxChunks) return 0;
        // Release order makes the constructed objects visible to a thread that loads this pointer
        // with acquire, without the lock.
        if (!g_objects.chunks[chunk].load(std::memory_order_relaxed))
            g_objects.chunks[chunk].store(new Object[kChunkSize], std::memory_order_release);
        ++g_objects.nextHandle;
    }
    object(handle) = Object{};
    object(handle).kind = kind;
    return handle;
}

void queue(std::function<void()> work) {
    std::lock_guard<std::mutex> guard(g_pending.lock);
    g_pending.work.push_back(std::move(work));
    // Set after the work is in the list, so a thread that sees the flag with acquire order finds
    // the work there.
    g_pending.any.store(true, std::memory_order_release);
}

// How one engine format is stored and uploaded. Format and type are 0 for compressed formats,
// which OpenGL uploads by internal format alone.
struct FormatInfo {
    GLint internal;
    GLenum format, type;
    uint32_t bytes;  // per pixel; per 4x4 block for compressed formats
    bool compressed;
    // Where the shader's red, green, blue and alpha come from; GL_ONE fills a channel the format
    // lacks.
    GLint swizzle[4];
};

// Starts from 8-bit BGRA, so the short cases change only what differs from it.
FormatInfo formatInfo(TexFormat f) {
    const GLint rgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    FormatInfo info{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, {rgba[0], rgba[1], rgba[2], rgba[3]}};
    switch (f) {
        case TexFormat::kBGRA8: break;
        // The fourth byte is stored but has no meaning, so alpha always reads as one.
        case TexFormat::kBGRX8: info.swizzle[3] = GL_ONE; break;
        case TexFormat::kBGR8: info = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}}; break;
        case TexFormat::kR5G6B5: info = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}}; break;
        case TexFormat::kA1R5G5B5: info.internal = GL_RGB5_A1, info.type = GL_UNSIGNED_SHORT_1_5_5_5_REV, info.bytes = 2; break;
        case TexFormat::kA4R4G4B4: info.internal = GL_RGBA4, info.type = GL_UNSIGNED_SHORT_4_4_4_4_REV, info.bytes = 2; break;
        // One channel is stored and read back as grey: red feeds all three colours.
        case TexFormat::kL8: info = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, {GL_RED, GL_RED, GL_RED, GL_ONE}}; break;
        case TexFormat::kL16: info = {GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2, false, {GL_RED, GL_RED, GL_RED, GL_ONE}}; break;
        case TexFormat::kRGBA16: info = {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, false, {rgba[0], rgba[1], rgba[2], rgba[3]}}; break;
        case TexFormat::kV8U8: info = {GL_RG8_SNORM, GL_RG, GL_BYTE, 2, false, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}}; break;
        case TexFormat::kV16U16: info = {GL_RG16_SNORM, GL_RG, GL_SHORT, 4, false, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}}; break;
        case TexFormat::kDXT1: info = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, true, {rgba[0], rgba[1], rgba[2], rgba[3]}}; break;
        case TexFormat::kDXT3: info = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, true, {rgba[0], rgba[1], rgba[2], rgba[3]}}; break;
        case TexFormat::kDXT5: info = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, true, {rgba[0], rgba[1], rgba[2], rgba[3]}}; break;
    }
    return info;
}

size_t levelBytes(const FormatInfo& info, uint32_t w, uint32_t h) {
    // Blocks cover 4 by 4 pixels and partial ones count whole. A 10 by 10 level at 8 bytes per
    // block takes 3 * 3 * 8 = 72 bytes, and a 1 by 1 level still takes 8.
    if (info.compressed) return size_t((w + 3) / 4) * ((h + 3) / 4) * info.bytes;
    return size_t(w) * h * info.bytes;
}

}  // namespace

// Gives a texture storage for all its levels from the size and format in the table. Defining it
// again keeps the name, so existing bindings stay valid.
void detail::defineNow(uint32_t handle) {
    flushDraws();
    Object& o = object(handle);
    if (o.kind != Kind::kTexture) return;
    if (!o.name) glGenTextures(1, &o.name);
    const FormatInfo info = formatInfo(o.format);
    // Keeps the stages' real bindings equal to g_states.boundNames.
    glActiveTexture(GL_TEXTURE0 + kMaxStages);  // a unit no stage uses
    glBindTexture(GL_TEXTURE_2D, o.name);
    for (uint32_t level = 0; level < o.levels; ++level) {
        // Each level halves the size but not below 1: a texture of 256 by 64 has 2 by 1 at level
        // 7.
        const uint32_t w = std::max(1u, o.width >> level), h = std::max(1u, o.height >> level);
        if (info.compressed) {
            std::vector<uint8_t> zero(levelBytes(info, w, h));
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), GLenum(info.internal), GLsizei(w), GLsizei(h), 0,
                                   GLsizei(zero.size()), zero.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, GLint(level), info.internal, GLsizei(w), GLsizei(h), 0, info.format, info.type, nullptr);
        }
    }
    // OpenGL otherwise expects mip levels down to 1 by 1 and treats a texture with fewer as
    // incomplete when a mip filter is used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(o.levels ? o.levels - 1 : 0));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    o.defined = true;
}

namespace {

// Replaces one whole level. The texture must have been defined and have that level, else the call
// does nothing.
void uploadNow(uint32_t handle, uint32_t level, const void* pixels, uint32_t pitch) {
    flushDraws();
    Object& o = object(handle);
    if (o.kind != Kind::kTexture || !o.defined || level >= o.levels) return;
    const FormatInfo info = formatInfo(o.format);
    const uint32_t w = std::max(1u, o.width >> level), h = std::max(1u, o.height >> level);
    glActiveTexture(GL_TEXTURE0 + kMaxStages);
    glBindTexture(GL_TEXTURE_2D, o.name);
    if (info.compressed) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(w), GLsizei(h), GLenum(info.internal),
                                  GLsizei(levelBytes(info, w, h)), pixels);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Row length is counted in pixels, so a pitch of 128 bytes at 2 bytes each becomes 64. It
        // is set back to 0 below because it applies to later uploads too.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch ? GLint(pitch / info.bytes) : 0);
        glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(w), GLsizei(h), info.format, info.type, pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Frees the OpenGL objects, takes the handle out of the current states, and last puts it up for
// reuse.
void destroyNow(uint32_t handle) {
    flushDraws();
    Object& o = object(handle);
    if (o.kind == Kind::kBuffer && o.name) glDeleteBuffers(1, &o.name);
    if (o.kind == Kind::kTexture) {
        // The target must change before its framebuffer is deleted; this also settles a depth
        // clear owed to it.
        if (g_device.target.handle == handle) setRenderTarget(0);
        if (o.fbo) glDeleteFramebuffers(1, &o.fbo);
        if (o.depth) glDeleteRenderbuffers(1, &o.depth);
        for (uint32_t s = 0; s < kMaxStages; ++s) {
            if (g_states.textures[s] == handle) {
                g_states.textures[s] = 0;
                g_dirty.program = true;
            }
            // Deleting a texture unbinds it from every unit; its name may come back for another.
            if (o.name && g_states.stageNames[s] == o.name) g_states.stageNames[s] = 0;
            if (o.name && g_states.boundNames[s] == o.name) g_states.boundNames[s] = 0;
        }
        if (o.name) glDeleteTextures(1, &o.name);
    }
    // Otherwise a new object given the same handle would quietly become the stream or index
    // source.
    if (g_states.streamBuffer == handle) g_states.streamBuffer = 0, g_dirty.stream = true;
    if (g_states.indexBuffer == handle) g_states.indexBuffer = 0, g_dirty.indices = true;
    o = Object{};
    std::lock_guard<std::mutex> guard(g_objects.lock);
    g_objects.freeHandles.push_back(handle);
}

}  // namespace

// ---- Objects -----------------------------------------------------------------------------------------------

uint32_t createBuffer() { return newHandle(Kind::kBuffer); }

// Sets a buffer's size and optionally writes part of it. It acts on the device thread only; calls
// from elsewhere are ignored, not queued.
void uploadBuffer(uint32_t buffer, size_t totalBytes, size_t offset, const void* data, size_t bytes) {
    if (!onDeviceThread() || !validHandle(buffer)) return;
    Object& o = object(buffer);
    if (o.kind != Kind::kBuffer) return;
    if (!o.name) {
        glGenBuffers(1, &o.name);
        // The stream or index binding of this handle needs the new name.
        if (g_states.streamBuffer == buffer) g_dirty.stream = true;
        if (g_states.indexBuffer == buffer) g_dirty.indices = true;
    }
    // The copy target is used so that the vertex and index bindings stay as they are.
    glBindBuffer(GL_COPY_WRITE_BUFFER, o.name);
    // A new size replaces the storage and drops the old contents; the same size keeps the bytes
    // outside the written range.
    if (o.size != totalBytes) {
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(totalBytes), nullptr, GL_DYNAMIC_DRAW);
        o.size = totalBytes;
        // Small buffers keep a copy in main memory, which drawIndexedPrimitive reads for batching.
        // Larger ones go without, and an empty copy marks that.
        if (totalBytes <= kShadowedBufferBytes) o.shadow.assign(totalBytes, 0);
        else o.shadow = std::vector<uint8_t>();
    }
    if (bytes && offset + bytes <= totalBytes) {
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
        if (!o.shadow.empty()) std::memcpy(o.shadow.data() + offset, data, bytes);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

uint32_t createTexture() { return newHandle(Kind::kTexture); }

// Records size and format at once and makes the storage now or through the queue. Zero sizes and
// level counts are raised to 1.
void defineTexture(uint32_t texture, uint32_t width, uint32_t height, uint32_t levels, TexFormat format) {
    if (!validHandle(texture)) return;
    {
        // Written before queueing, so an upload from the same thread can already work out its byte
        // counts.
        std::lock_guard<std::mutex> guard(g_objects.lock);
        Object& o = object(texture);
        o.width = std::max(1u, width);
        o.height = std::max(1u, height);
        o.levels = std::max(1u, levels);
        o.format = format;
    }
    if (onDeviceThread()) defineNow(texture);
    else queue([texture] { defineNow(texture); });
}

void uploadTexture(uint32_t texture, uint32_t level, const void* pixels, uint32_t pitch) {
    if (!validHandle(texture) || !pixels) return;
    if (onDeviceThread()) {
        // Runs earlier queued defines and uploads first, so this newer upload isn't overwritten by
        // an older one.
        processPending();
        uploadNow(texture, level, pixels, pitch);
        return;
    }
    Object& o = object(texture);
    const FormatInfo info = formatInfo(o.format);
    const uint32_t w = std::max(1u, o.width >> level), h = std::max(1u, o.height >> level);
    // The caller may free its pixels once this returns, so the queued work needs its own copy.
    std::vector<uint8_t> copy;
    if (info.compressed) {
        const uint8_t* p = static_cast<const uint8_t*>(pixels);
        copy.assign(p, p + levelBytes(info, w, h));
        pitch = 0;
    } else {
        const size_t row = size_t(w) * info.bytes;
        // Rows are packed tightly in the copy: 10 pixels of 2 bytes with a pitch of 32 become 20
        // bytes per row. A pitch of 0 means the source is already tight.
        const size_t stride = pitch ? pitch : row;
        copy.resize(row * h);
        for (uint32_t y = 0; y < h; ++y) std::memcpy(&copy[y * row], static_cast<const uint8_t*>(pixels) + y * stride, row);
        pitch = uint32_t(row);
    }
    queue([texture, level, pitch, bytes = std::move(copy)] { uploadNow(texture, level, bytes.data(), pitch); });
}

// Gives a texture a framebuffer, once; later calls return early. The current target is bound again
// before it returns.
bool makeRenderTarget(uint32_t texture) {
    if (!onDeviceThread() || !validHandle(texture)) return false;
    processPending();
    flushDraws();
    Object& o = object(texture);
    if (o.kind != Kind::kTexture) return false;
    if (!o.defined) defineNow(texture);
    if (o.fbo) return true;
    // Must happen while the current target is still bound, as the owed clear goes to the bound
    // framebuffer.
    settleDepthClear();
    forgetDepth();
    forgetClear();
    glGenFramebuffers(1, &o.fbo);
    // A target of the back buffer's size shares its depth and stencil buffer, as the engine expects;
    // another size gets its own, cleared.
    const bool shared = !g_device.direct && int(o.width) == g_device.backWidth && int(o.height) == g_device.backHeight;
    if (!shared) {
        glGenRenderbuffers(1, &o.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(o.width), GLsizei(o.height));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, o.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.name, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, shared ? g_device.backDepth : o.depth);
    if (!shared) {
        // New storage has undefined contents, and the scissor box or depth mask left from drawing
        // could keep the clear from reaching all of it.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        g_dirty.glState = true;
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    bindTargetFramebuffer();
    return ok;
}

// On another thread the destroy is queued behind earlier work on the same object.
void destroyObject(uint32_t handle) {
    if (!validHandle(handle)) return;
    if (onDeviceThread()) {
        processPending();
        destroyNow(handle);
    } else if (g_device.ready) {
        queue([handle] { destroyNow(handle); });
    } else {
        // With no device ready, the table entry is simply cleared and the handle freed.
        std::lock_guard<std::mutex> guard(g_objects.lock);
        object(handle) = Object{};
        g_objects.freeHandles.push_back(handle);
    }
}

}  // namespace platform::gfx
