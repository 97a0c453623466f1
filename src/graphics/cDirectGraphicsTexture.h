// cDirectGraphicsTexture: the engine's texture (pixels in memory in an engine pixel format, uploaded
// to the device layer on first use), masked images, and saving textures as PNG or JPEG.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "core/Math.h"
#include "core/Types.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cDeviceResource.h"

class cStream;

// Memory pools of textures: system-memory and scratch textures never reach the device.
enum TexturePool : u32 { kPoolDefault = 0, kPoolManaged = 1, kPoolSystemMem = 2, kPoolScratch = 3 };
// Usage flags.
constexpr u32 kUsageRenderTarget = 1;

// The description of a texture's level 0.
struct cTextureLevelDesc {
    u32 format = d3dfmt::kUnknown;  // device format code (toD3DFormat)
    u32 type = 3;                   // a texture
    u32 usage = 0;
    u32 pool = kPoolManaged;
    u32 multiSampleType = 0;
    u32 multiSampleQuality = 0;
    u32 width = 0;
    u32 height = 0;
};

// What the image loader reports of a source image.
struct cImageInfo {
    u32 width = 0;
    u32 height = 0;
    u32 format = kPixelUnknown;  // the image file's own pixel format
};

// The locked pixels of level 0: rows are pitch bytes apart (rows of 4 x 4 blocks for DXT formats).
struct cLockedRect {
    void* bits = nullptr;
    u32 pitch = 0;
    u32 rows = 0;
};

// What textures need of the device layer. The device installs the OpenGL one at start-up
// (installTextureDeviceLayer); without a layer, textures keep their pixels in memory only and bind
// nothing.
class cTextureDeviceLayer {
public:
    virtual ~cTextureDeviceLayer() = default;
    virtual u32 createTexture() = 0;
    virtual void defineTexture(u32 handle, u32 width, u32 height, u32 levels, u32 pixelFormat) = 0;
    virtual void uploadTexture(u32 handle, u32 level, const void* pixels, u32 pitch) = 0;
    virtual bool makeRenderTarget(u32 handle) = 0;
    // Fills a render target's whole surface with an ARGB colour on the device (device thread); false
    // when the layer cannot, and the pixels are then sent again.
    virtual bool fillRenderTarget(u32 /*handle*/, u32 /*argb*/) { return false; }
    // Any thread: the layer queues what must happen on the device thread.
    virtual void destroyTexture(u32 handle) = 0;
    virtual void setTexture(u32 stage, u32 handle) = 0;
    virtual void setTextureTransform(u32 stage, const cMatrix& matrix) = 0;
};

class cDirectGraphicsTexture : public cDeviceResource {
public:
    // No texture, size 0 x 0, identity matrix.
    cDirectGraphicsTexture();
    // Loads the image file that starts at the stream's position (the stream must be a cMemoryStream;
    // its bytes are read in place), in pixelFormat (0 keeps the file's own) and pool; PowerVR
    // containers are the fall-back. A failure logs "Loading image failed: 0x%x\n" and leaves no texture.
    cDirectGraphicsTexture(cStream& stream, u32 pixelFormat, u32 pool);
    // An empty texture of one level (a render target when renderTarget).
    cDirectGraphicsTexture(u32 width, u32 height, u32 pixelFormat, u32 pool, bool renderTarget);
    // An empty texture with a level count and usage (only level 0 holds pixels).
    cDirectGraphicsTexture(u32 width, u32 height, u32 pixelFormat, u32 levels, u32 usage, u32 pool);
    ~cDirectGraphicsTexture() override;
    cDirectGraphicsTexture(const cDirectGraphicsTexture&) = delete;
    cDirectGraphicsTexture& operator=(const cDirectGraphicsTexture&) = delete;

    // Replaces the texture with the image file data[0, size): kImageOk or the decoder's code (not
    // logged). powerOfTwo pads the texture to powers of two (the image sits top-left, the rest is
    // transparent black). info receives the source image's description.
    u32 loadFromMemory(const u8* data, size_t size, u32 pixelFormat, u32 pool, bool powerOfTwo, cImageInfo* info);
    // Replaces the texture with an image (its own size, no padding).
    void setImage(cImage&& image, u32 pool);

    // Sets the stage's texture transform to the texture matrix and binds the texture (device thread).
    void bind(u32 stage);
    static void unbind(u32 stage);
    // Level 0's pixels; out.bits is null without a texture or for another level. Pixels are written
    // between lock and unlock (the texture's lock is held in between).
    void lock(cLockedRect& out, u32 level, bool discard);
    void unlock(u32 level);
    // Fills level 0 with an ARGB colour.
    void fill(u32 argb);
    // Writes a whole frame of A8R8G8B8 pixels (width x height, rows width * 4 bytes apart), re-making
    // the texture when the size changed.
    void setPixels(const void* argb, u32 width, u32 height);
    // Exchanges everything (pixels, device object, description, size, matrix).
    void swap(cDirectGraphicsTexture& other);

    // The device layer's texture, created or refreshed from the pixels when they changed; 0 without
    // a texture, a layer or in a memory-only pool (device thread).
    u32 deviceTexture();

    bool hasTexture() const { return !m_image.empty(); }
    const cTextureLevelDesc& levelDesc() const { return m_levelDesc; }
    u32 width() const { return m_width; }
    u32 height() const { return m_height; }
    const cMatrix& textureMatrix() const { return m_textureMatrix; }
    // The engine pixel format of the pixels (0 without a texture).
    u32 pixelFormat() const { return m_image.format; }
    // The pixels (read them between lock and unlock when other threads may write).
    const cImage& image() const { return m_image; }

    // Installs the device layer (null: memory only). Set once at device start, before textures bind.
    static void setDeviceLayer(cTextureDeviceLayer* layer);
    static cTextureDeviceLayer* deviceLayer();

private:
    void create(u32 width, u32 height, u32 pixelFormat, u32 levels, u32 usage, u32 pool, const char* failure);
    void releaseDevice();
    void readLevelDesc();

    mutable std::recursive_mutex m_mutex;
    cImage m_image;  // level 0; empty: no texture
    cTextureLevelDesc m_levelDesc;
    u32 m_width = 0;
    u32 m_height = 0;
    cMatrix m_textureMatrix = cMatrix::identity;
    u32 m_levels = 1;
    u32 m_deviceHandle = 0;
    bool m_deviceDirty = false;
    bool m_deviceDefined = false;
    std::atomic<u32> m_lockDepth{0};  // nested lock() calls of the thread holding m_mutex
};

// Installs the OpenGL device layer (platform/PlatformGraphics.h) for every texture.
void installTextureDeviceLayer();

// Reads a masked image file (u32 N, N bytes of colour image, u32 mask length, the mask image to the
// end): the colour image with the mask's brightness as alpha. Null when the colour part fails; a
// failing mask gives the colour image unchanged.
cDirectGraphicsTexture* loadMaskedTexture(cStream& stream);
// Writes into the colour texture's alpha byte the average of B, G and R of the mask's pixels over
// the columns both pitches cover and min(colour, mask) image rows; the colour texture must be A8R8G8B8.
bool mergeAlphaMask(cDirectGraphicsTexture& color, cDirectGraphicsTexture& mask, const cImageInfo& colorInfo,
                    const cImageInfo& maskInfo);
// Saves as PNG when the path contains ".png" but not ".jpg", otherwise as JPEG.
bool saveTextureToFile(const std::string& path, const cDirectGraphicsTexture& texture);
// Appends the texture encoded as fileFormat (ImageFileFormat) to out; false when encoding fails.
bool saveTextureToStream(const cDirectGraphicsTexture& texture, cStream& out, u32 fileFormat);
