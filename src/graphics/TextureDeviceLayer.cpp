// The OpenGL device layer of textures: engine pixel formats to the layer's formats, objects by handle.
#include "graphics/cDirectGraphicsTexture.h"
#include "platform/PlatformGraphics.h"

namespace {

// Carries texture work from the engine to the platform's OpenGL functions.
// installTextureDeviceLayer gives cDirectGraphicsTexture one shared object, whose virtual calls go
// on to platform::gfx with the handle that createTexture returned. The engine's format number is
// translated when a texture is defined; an upload names no format and converts nothing here.
platform::gfx::TexFormat layerFormat(u32 pixelFormat) {
    using platform::gfx::TexFormat;
    switch (pixelFormat) {
    // Engine names run from the highest bits down, the layer's 8-bit names in byte order: R8G8B8
    // keeps blue in its lowest byte, hence BGR.
    case kPixelR8G8B8: return TexFormat::kBGR8;
    case kPixelX8R8G8B8: return TexFormat::kBGRX8;
    case kPixelR5G6B5: return TexFormat::kR5G6B5;
    case kPixelA1R5G5B5: return TexFormat::kA1R5G5B5;
    case kPixelA4R4G4B4: return TexFormat::kA4R4G4B4;
    case kPixelL8: return TexFormat::kL8;
    case kPixelL16: return TexFormat::kL16;
    case kPixelV8U8: return TexFormat::kV8U8;
    case kPixelV16U16: return TexFormat::kV16U16;
    case kPixelA16B16G16R16: return TexFormat::kRGBA16;
    case kPixelDXT1: return TexFormat::kDXT1;
    case kPixelDXT3: return TexFormat::kDXT3;
    case kPixelDXT5: return TexFormat::kDXT5;
    // A8R8G8B8 has no case of its own and lands here, as do 0 and numbers from 15 up.
    default: return TexFormat::kBGRA8;
    }
}

class cOpenGLTextureLayer : public cTextureDeviceLayer {
public:
    u32 createTexture() override { return platform::gfx::createTexture(); }
    void defineTexture(u32 handle, u32 width, u32 height, u32 levels, u32 pixelFormat) override {
        platform::gfx::defineTexture(handle, width, height, levels, layerFormat(pixelFormat));
    }
    void uploadTexture(u32 handle, u32 level, const void* pixels, u32 pitch) override {
        platform::gfx::uploadTexture(handle, level, pixels, pitch);
    }
    bool makeRenderTarget(u32 handle) override { return platform::gfx::makeRenderTarget(handle); }
    bool fillRenderTarget(u32 handle, u32 argb) override { return platform::gfx::fillRenderTarget(handle, argb); }
    void destroyTexture(u32 handle) override { platform::gfx::destroyObject(handle); }
    void setTexture(u32 stage, u32 handle) override { platform::gfx::setTexture(stage, handle); }
    void setTextureTransform(u32 stage, const cMatrix& matrix) override {
        // Texture matrices are numbered consecutively by stage: stage 2 sets kTsTexture0 + 2.
        platform::gfx::setTransform(platform::gfx::kTsTexture0 + stage, matrix.data());
    }
};

}  // namespace

// Calling this again, as each successful cDirectGraphics::init does, installs the same object.
void installTextureDeviceLayer() {
    // Never destroyed: textures released by exit handlers still reach it.
    static cOpenGLTextureLayer* layer = new cOpenGLTextureLayer();
    cDirectGraphicsTexture::setDeviceLayer(layer);
}
