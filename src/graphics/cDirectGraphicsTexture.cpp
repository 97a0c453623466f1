// cDirectGraphicsTexture: loading, creation, locking, filling, frames and swaps; masked images and
// the PNG and JPEG savers.
#include "graphics/cDirectGraphicsTexture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/cPvrTexture.h"

namespace {

// Methods copy this pointer into a local before testing it, so the null test and the call that
// follows see the same layer even if another thread installs a different one in between.
std::atomic<cTextureDeviceLayer*> g_layer{nullptr};

constexpr u32 kInvalidCall = 0x8876086C;

// Doubles from 1 until v is reached: 100 gives 128, 64 stays 64, and 0 gives 1.
u32 nextPowerOfTwo(u32 v) {
    u32 p = 1;
    while (p < v) p <<= 1;
    return p;
}

// The bytes from the stream's position to its end: in place for a memory stream, else copied.
struct StreamBytes {
    const u8* data = nullptr;
    size_t size = 0;
    cMemoryStream copy;
    // data points either into the caller's stream or into the copy member, so both the stream and
    // this object must outlive every use of data. A memory stream that is already at its end
    // leaves data null and size 0.
    explicit StreamBytes(cStream& stream) {
        const u64 position = stream.tell();
        auto* memory = dynamic_cast<cMemoryStream*>(&stream);
        if (!memory) {
            // The comparison comes before the subtraction because both values are unsigned: a
            // position past the end would otherwise wrap to a huge length.
            copy.copyFrom(stream, stream.size() > position ? stream.size() - position : 0);
            memory = &copy;
            data = copy.data();
            size = copy.size();
            return;
        }
        if (position < memory->size() && memory->data()) {
            data = memory->data() + position;
            size = memory->size() - position;
        }
    }
};

// Loads an image file or, failing that, a PowerVR container into texture; logs a failure.
void loadImageOrPvr(cDirectGraphicsTexture& texture, const u8* data, size_t size, u32 pixelFormat, u32 pool) {
    // The code logged below is this decoder's result, even when the PowerVR attempt was the last
    // to fail. That second attempt receives neither pixelFormat nor pool, so the caller's choices
    // apply only to ordinary image files.
    const u32 result = texture.loadFromMemory(data, size, pixelFormat, pool, false, nullptr);
    if (result == kImageOk) return;
    if (loadPvrTexture(texture, data, size)) return;
    VLOG(kLogError, "Loading image failed: 0x%x\n", result);
}

}  // namespace

// Only the pointer is kept and nothing here deletes the layer, so it must stay alive as long as
// textures can bind or be destroyed.
void cDirectGraphicsTexture::setDeviceLayer(cTextureDeviceLayer* layer) { g_layer = layer; }
cTextureDeviceLayer* cDirectGraphicsTexture::deviceLayer() { return g_layer; }

cDirectGraphicsTexture::cDirectGraphicsTexture() = default;

cDirectGraphicsTexture::cDirectGraphicsTexture(cStream& stream, u32 pixelFormat, u32 pool) {
    StreamBytes bytes(stream);
    loadImageOrPvr(*this, bytes.data, bytes.size, pixelFormat, pool);
}

cDirectGraphicsTexture::cDirectGraphicsTexture(u32 width, u32 height, u32 pixelFormat, u32 pool, bool renderTarget) {
    create(width, height, pixelFormat, 1, renderTarget ? kUsageRenderTarget : 0, pool, "Create texture failed( %x )\n");
}

cDirectGraphicsTexture::cDirectGraphicsTexture(u32 width, u32 height, u32 pixelFormat, u32 levels, u32 usage, u32 pool) {
    create(width, height, pixelFormat, levels, usage, pool, "Create texture failed ( %x )\n");
}

cDirectGraphicsTexture::~cDirectGraphicsTexture() { releaseDevice(); }

// Shared by the sizing constructors and setPixels. It leaves an existing device handle alone;
// readLevelDesc() only marks it undefined, so the next deviceTexture() call defines its storage
// again.
void cDirectGraphicsTexture::create(u32 width, u32 height, u32 pixelFormat, u32 levels, u32 usage, u32 pool,
                                    const char* failure) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_width = width;
    m_height = height;
    m_textureMatrix = cMatrix::identity;
    // A level count of 0 is raised to 1, since level 0 is the one that holds the pixels.
    m_levels = std::max<u32>(levels, 1);
    if (!m_image.allocate(width, height, pixelFormat)) {
        cLog::setContext(kLogError, __FILE__, __LINE__);
        cLog::print(failure, kInvalidCall);
        return;
    }
    m_levelDesc = cTextureLevelDesc();
    m_levelDesc.usage = usage;
    m_levelDesc.pool = pool;
    readLevelDesc();
}

// Must run after every change of m_image's shape or format. It copies the shape into the
// description and clears m_deviceDefined, which forces deviceTexture() to define the storage again
// before uploading. Usage and pool are not touched, so callers set them themselves.
void cDirectGraphicsTexture::readLevelDesc() {
    m_levelDesc.format = toD3DFormat(m_image.format);
    m_levelDesc.width = m_image.width;
    m_levelDesc.height = m_image.height;
    m_deviceDirty = true;
    m_deviceDefined = false;
}

void cDirectGraphicsTexture::releaseDevice() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_deviceHandle) {
        // Without a layer the handle is simply forgotten. Destruction may come from any thread,
        // because the layer queues the device work.
        if (cTextureDeviceLayer* layer = g_layer) layer->destroyTexture(m_deviceHandle);
        m_deviceHandle = 0;
    }
    m_deviceDefined = false;
}

u32 cDirectGraphicsTexture::loadFromMemory(const u8* data, size_t size, u32 pixelFormat, u32 pool, bool powerOfTwo,
                                           cImageInfo* info) {
    cImage image;
    // Decoding and padding work on a local image before the lock is taken, so a failure returns
    // with the previous texture untouched and other threads are not held up by a slow decode.
    const u32 result = decodeImage(data, size, pixelFormat, image);
    if (result != kImageOk) return result;
    if (info) *info = {image.width, image.height, image.format};
    const u32 imageWidth = image.width, imageHeight = image.height;
    if (powerOfTwo) {
        const u32 w = nextPowerOfTwo(image.width), h = nextPowerOfTwo(image.height);
        if (w != image.width || h != image.height) {
            cImage padded;
            if (!padded.allocate(w, h, image.format)) return kImageOutOfMemory;
            // Copying by rowBytes() and rows() rather than by width and height lets the same call
            // serve block-compressed images, whose rows are rows of blocks. The two pitches differ
            // because the padded image is wider.
            copyRows(padded.pixels.data(), padded.pitch, image.pixels.data(), image.pitch, image.rowBytes(), image.rows());
            image = std::move(padded);
        }
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    setImage(std::move(image), pool);
    // setImage() has just set the size to that of the padded image, so the source size is put back
    // here. The level description keeps the padded size, and the matrix scales coordinates by the
    // ratio: a 100 x 60 image padded to 128 x 64 gets 0.78125 and 0.9375, so coordinate 1 lands on
    // the image's edge and not in the padding.
    m_width = imageWidth;
    m_height = imageHeight;
    m_textureMatrix = cMatrix::identity;
    m_textureMatrix.m[0][0] = float(m_width) / float(m_levelDesc.width);
    m_textureMatrix.m[1][1] = float(m_height) / float(m_levelDesc.height);
    return kImageOk;
}

void cDirectGraphicsTexture::setImage(cImage&& image, u32 pool) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // The old device texture goes first, while its handle is still known. Callers may already hold
    // the mutex, as loadFromMemory() does, which works because it is recursive.
    releaseDevice();
    m_image = std::move(image);
    m_width = m_image.width;
    m_height = m_image.height;
    m_textureMatrix = cMatrix::identity;
    m_levels = 1;
    m_levelDesc = cTextureLevelDesc();
    m_levelDesc.pool = pool;
    readLevelDesc();
}

// Works in three steps, each skipped when its result is still valid: make a handle, define its
// storage, upload level 0. An unchanged texture therefore costs only the tests, while a new shape
// repeats the last two steps.
u32 cDirectGraphicsTexture::deviceTexture() {
    cTextureDeviceLayer* layer = g_layer;
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!layer || m_image.empty() || m_levelDesc.pool == kPoolSystemMem || m_levelDesc.pool == kPoolScratch) return 0;
    if (!m_deviceHandle) {
        m_deviceHandle = layer->createTexture();
        m_deviceDefined = false;
    }
    if (!m_deviceDefined) {
        layer->defineTexture(m_deviceHandle, m_image.width, m_image.height, m_levels, m_image.format);
        if (m_levelDesc.usage & kUsageRenderTarget) layer->makeRenderTarget(m_deviceHandle);
        m_deviceDefined = true;
        // Freshly defined storage does not hold the pixels yet, so an upload is forced even if the
        // flag had been cleared earlier.
        m_deviceDirty = true;
    }
    if (m_deviceDirty) {
        layer->uploadTexture(m_deviceHandle, 0, m_image.pixels.data(), m_image.pitch);
        m_deviceDirty = false;
    }
    return m_deviceHandle;
}

void cDirectGraphicsTexture::bind(u32 stage) {
    cTextureDeviceLayer* layer = g_layer;
    if (!layer) return;
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    layer->setTextureTransform(stage, m_textureMatrix);
    // deviceTexture() takes the same mutex again, which the recursive type allows. It returns 0
    // for a texture without pixels or in a memory-only pool, so the stage is then left with no
    // texture.
    layer->setTexture(stage, deviceTexture());
}

void cDirectGraphicsTexture::unbind(u32 stage) {
    if (cTextureDeviceLayer* layer = g_layer) layer->setTexture(stage, 0);
}

void cDirectGraphicsTexture::lock(cLockedRect& out, u32 level, bool /*discard*/) {
    out = cLockedRect();
    // On success the mutex stays locked after the return, so each successful lock() needs an
    // unlock(0) from the same thread. On failure it is released at once and out.bits is null, and
    // the caller must not unlock.
    m_mutex.lock();
    if (m_image.empty() || level != 0) {
        m_mutex.unlock();
        return;
    }
    out.bits = m_image.pixels.data();
    out.pitch = m_image.pitch;
    out.rows = m_image.rows();
    m_lockDepth.fetch_add(1);
}

void cDirectGraphicsTexture::unlock(u32 level) {
    if (level != 0 || m_lockDepth.load() == 0) return;
    // Only the thread that holds the lock may give it back; the depth counts its nested locks.
    if (!m_mutex.try_lock()) return;
    const bool held = m_lockDepth.load() > 0;
    if (held) {
        m_lockDepth.fetch_sub(1);
        // Set even if the caller only read the pixels, because lock() does not record the purpose.
        // A read-only lock therefore also leads to another upload.
        m_deviceDirty = true;
        m_mutex.unlock();  // the lock taken by lock()
    }
    m_mutex.unlock();  // the try_lock
}

void cDirectGraphicsTexture::fill(u32 argb) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Block-compressed formats have no single-pixel layout to repeat, so they are left unchanged.
    if (m_image.empty() || isCompressedFormat(m_image.format)) return;
    const u32 bpp = pixelFormatBytes(m_image.format);
    u8 pixel[8] = {};
    // One pixel in the texture's format, then repeated.
    cImage argbPixel;
    argbPixel.allocate(1, 1, kPixelA8R8G8B8);
    // On a little-endian machine the colour 0xFF112233 is stored as the bytes 33 22 11 FF, that is
    // B, G, R, A, which is the order mergeAlphaMask() also relies on for alpha in byte 3.
    std::memcpy(argbPixel.pixels.data(), &argb, 4);
    convertImage(argbPixel, m_image.format);
    std::memcpy(pixel, argbPixel.pixels.data(), bpp);
    // The first row pixel by pixel, the others copied from it: a render target is filled this way
    // every time it is pushed, so it should cost no more than a copy.
    u8* first = m_image.row(0);
    for (u32 x = 0; x < m_image.width; ++x) std::memcpy(first + size_t(x) * bpp, pixel, bpp);
    const size_t rowBytes = size_t(m_image.width) * bpp;
    for (u32 y = 1; y < m_image.height; ++y) std::memcpy(m_image.row(y), first, rowBytes);
    // A render target on the device is filled there: sending its pixels again on every push would
    // cost a whole-screen upload per frame of a fade.
    cTextureDeviceLayer* layer = g_layer;
    if (layer && m_deviceHandle && m_deviceDefined && (m_levelDesc.usage & kUsageRenderTarget) &&
        layer->fillRenderTarget(m_deviceHandle, argb)) {
        m_deviceDirty = false;
        return;
    }
    m_deviceDirty = true;
}

void cDirectGraphicsTexture::setPixels(const void* argb, u32 width, u32 height) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    const bool sameShape = width == m_width && height == m_height &&
                           (m_image.empty() || m_image.format == kPixelA8R8G8B8);
    if (!sameShape) {
        // A texture in another format is re-made as well, since the rows copied below are always 4
        // bytes per pixel.
        releaseDevice();
        m_image = cImage();
        create(width, height, kPixelA8R8G8B8, 1, 0, kPoolManaged, "Create texture failed( %x )\n");
    }
    // A null argb is allowed and only gives the texture the requested shape, without writing
    // pixels.
    if (m_image.empty() || !argb) return;
    // The caller's rows are width * 4 bytes apart; the texture's rows are pitch bytes apart.
    copyRows(m_image.pixels.data(), m_image.pitch, static_cast<const u8*>(argb), width * 4, width * 4, height);
    m_deviceDirty = true;
}

void cDirectGraphicsTexture::swap(cDirectGraphicsTexture& other) {
    if (&other == this) return;
    // scoped_lock takes both mutexes with deadlock avoidance, so two threads swapping the same
    // pair in opposite order cannot block each other.
    std::scoped_lock guard(m_mutex, other.m_mutex);
    std::swap(m_image, other.m_image);
    std::swap(m_levelDesc, other.m_levelDesc);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_textureMatrix, other.m_textureMatrix);
    std::swap(m_levels, other.m_levels);
    std::swap(m_deviceHandle, other.m_deviceHandle);
    std::swap(m_deviceDirty, other.m_deviceDirty);
    // m_lockDepth is not exchanged: it counts holds on this object's own mutex, and the mutexes
    // stay where they are.
    std::swap(m_deviceDefined, other.m_deviceDefined);
}

// ---------------------------------------------------------------------------------------------------
// Masked images

bool mergeAlphaMask(cDirectGraphicsTexture& color, cDirectGraphicsTexture& mask, const cImageInfo& colorInfo,
                    const cImageInfo& maskInfo) {
    const u32 colorBytes = pixelFormatBytes(color.pixelFormat());
    const u32 maskBytes = pixelFormatBytes(mask.pixelFormat());
    // The colour pixels are stepped 4 bytes at a time with alpha in byte 3, and the mask's first
    // three bytes are read: other formats would step outside the rows.
    if (colorBytes != 4 || maskBytes < 3) return false;
    cLockedRect maskRect, colorRect;
    mask.lock(maskRect, 0, false);
    color.lock(colorRect, 0, false);
    if (!maskRect.bits || !colorRect.bits) {
        // Only a lock that succeeded is given back; the other one holds nothing.
        if (colorRect.bits) color.unlock(0);
        if (maskRect.bits) mask.unlock(0);
        return false;
    }
    // Columns come from the pitches and rows from the image heights. Pitches of 1024 and 800 at 4
    // bytes per pixel give min(256, 200) = 200 columns. For a mask of 60 rows padded to 64,
    // maskInfo limits the loop to 60, so the padding never becomes alpha.
    const u32 columns = std::min(maskRect.pitch / maskBytes, colorRect.pitch / colorBytes);
    const u32 rows = std::min({colorInfo.height, maskInfo.height, colorRect.rows, maskRect.rows});
    for (u32 y = 0; y < rows; ++y) {
        const u8* m = static_cast<const u8*>(maskRect.bits) + size_t(y) * maskRect.pitch;
        u8* c = static_cast<u8*>(colorRect.bits) + size_t(y) * colorRect.pitch;
        // The plain average is rounded down: mask bytes 30, 60 and 91 sum to 181 and give alpha
        // 60.
        for (u32 x = 0; x < columns; ++x, m += maskBytes, c += 4) c[3] = u8((u32(m[0]) + m[1] + m[2]) / 3);
    }
    mask.unlock(0);
    color.unlock(0);
    return true;
}

// The caller owns the returned texture and must delete it.
cDirectGraphicsTexture* loadMaskedTexture(cStream& stream) {
    StreamBytes bytes(stream);
    if (bytes.size < 4) {
        VLOG(kLogError, "Loading image failed: 0x%x\n", kImageInvalidData);
        return nullptr;
    }
    const u8* data = bytes.data;
    const u64 colorLength = u64(data[0]) | (u64(data[1]) << 8) | (u64(data[2]) << 16) | (u64(data[3]) << 24);
    // The colour image's length must fit in the bytes that follow it.
    if (colorLength > bytes.size - 4) {
        VLOG(kLogError, "Loading image failed: 0x%x\n", kImageInvalidData);
        return nullptr;
    }
    cDirectGraphicsTexture maskTexture;
    cImageInfo maskInfo;
    bool haveMask = false;
    // The 8 covers the two length fields. With a colour length of 100, the colour image fills
    // bytes 4 to 103, the mask's length field 104 to 107, and the mask starts at 108. That second
    // length is not read, since the mask runs to the end of the data. The sum is 64-bit, so a
    // length near the 32-bit limit does not overflow.
    const u64 maskStart = 8 + colorLength;
    if (maskStart < bytes.size) {
        // The system-memory pool keeps the mask off the device; it is needed only until the merge
        // is done.
        haveMask = maskTexture.loadFromMemory(data + maskStart, bytes.size - maskStart, kPixelA8R8G8B8, kPoolSystemMem,
                                              true, &maskInfo) == kImageOk;
    }
    auto* color = new cDirectGraphicsTexture();
    loadImageOrPvr(*color, data + 4, size_t(colorLength), kPixelA8R8G8B8, kPoolManaged);
    if (!color->hasTexture()) {
        delete color;
        return nullptr;
    }
    if (!haveMask) return color;
    cImageInfo colorInfo;
    colorInfo.width = color->width();
    colorInfo.height = color->height();
    if (mergeAlphaMask(*color, maskTexture, colorInfo, maskInfo)) return color;
    // mergeAlphaMask() refuses a colour format that is not 4 bytes per pixel. The colour texture
    // is then discarded, unlike the case of a mask that fails to load.
    delete color;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Saving

bool saveTextureToStream(const cDirectGraphicsTexture& texture, cStream& out, u32 fileFormat) {
    // lock() and unlock() are not const, although the pixels are only read here. Holding the lock
    // keeps other threads from changing them during encoding, and it is released before the stream
    // is written.
    auto& target = const_cast<cDirectGraphicsTexture&>(texture);
    cLockedRect rect;
    target.lock(rect, 0, false);
    if (!rect.bits) return false;
    std::vector<u8> bytes;
    const bool ok = encodeImage(texture.image(), fileFormat, bytes);
    target.unlock(0);
    if (!ok) return false;
    return out.write(bytes.data(), u32(bytes.size())) == bytes.size();
}

bool saveTextureToFile(const std::string& path, const cDirectGraphicsTexture& texture) {
    // The text may stand anywhere in the path and ".jpg" wins, so "shot.jpg.png" is saved as JPEG.
    const bool png = path.find(".png") != std::string::npos && path.find(".jpg") == std::string::npos;
    cMemoryStream bytes;
    if (!saveTextureToStream(texture, bytes, png ? kImageFilePng : kImageFileJpg)) return false;
    return saveFile(path, nullptr, bytes);
}
