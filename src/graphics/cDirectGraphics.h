// cDirectGraphics: the engine's one graphics device (creation in a video mode, frames, render-state
// wrappers, the device-resource list with its lost and reset passes, the render-target stack and
// pillar boxes) and the values it publishes to the other graphics classes.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/DesignSize.h"
#include "core/Math.h"
#include "core/Types.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"
#include "graphics/cDeviceResource.h"
#include "graphics/cScreenQuad.h"
#include "graphics/cVideoMode.h"
#include "platform/PlatformGraphics.h"

class cDirectGraphicsTexture;
class cGCamera;
class cVertexBuffer;

using DeviceViewport = platform::gfx::Viewport;

// A start-up registration of a higher subsystem's graphics resource types; the device's constructor
// runs the hooks in the order they were added, after its own types and before the "geffect" creator.
using GraphicsRegistrationHook = void (*)();
void addGraphicsRegistrationHook(GraphicsRegistrationHook hook);

// What the device asks of the platform to make, reset and give up on a device; tests put failing
// ones in place. The defaults are the OpenGL layer's initDevice, resetDevice and showErrorBox.
struct sDeviceBackend {
    bool (*create)(int width, int height, std::string* why) = nullptr;
    bool (*reset)(int width, int height) = nullptr;
    void (*errorBox)(const char* caption, const char* text) = nullptr;
};

class cDirectGraphics : public cDeviceResource, public cSingleton<cDirectGraphics> {
public:
    // The mode a failed reset falls back to: the design size in 32 bits (full screen or not as asked).
    static constexpr i32 kFallbackWidth = kDesignWidth, kFallbackHeight = kDesignHeight;

    // Replaces the platform calls (an empty entry keeps the default); returns the previous set.
    static sDeviceBackend setBackend(const sDeviceBackend& backend);

    cDirectGraphics();
    ~cDirectGraphics() override;
    cDirectGraphics(const cDirectGraphics&) = delete;
    cDirectGraphics& operator=(const cDirectGraphics&) = delete;

    const char* className() const override { return "cDirectGraphics"; }
    void init() override {}

    // The device that draws now (null before a successful init and after the device's end).
    static cDirectGraphics* device() { return s_device; }

    // Creates the device in the mode: false only when no device could be made (after one message
    // box) or when neither the mode nor the fallback mode could be set. shaderVersions: requested
    // pixel and vertex shader versions (0 and 0: none). The alternate rectangle counts only when its
    // right edge is not 0.
    bool init(const cVideoMode& mode, const sRect& screenRect, const i32 shaderVersions[2], const sRect& alternateRect);
    // Switches the existing device to the mode (the lost and reset passes run); true when the reset
    // succeeded. A mode that cannot be set is not kept: the device falls back to the design size
    // (the fallback's reset decides resetSucceeded) and mode() never reports a mode that failed.
    bool applyVideoMode(const cVideoMode& mode);
    // Activation listener: nothing to restore on this platform unless the last reset failed.
    void onWindowActivate(bool active);

    void beginFrame();
    void endFrame();
    void endFrameToWindow(void* window);

    // ---- Render states and draws ----
    static void clear(u32 argb, bool depthOnly);
    void setZEnable(bool on);
    void setZWriteEnable(bool on);
    static void setAlphaBlend(bool on);
    static void setAdditiveBlend(bool on);
    static void setSeparateAlphaBlend(bool enable, u32 alphaOp);
    void setTextureFilter(u32 filter);
    void setLighting(bool on);
    static void setAmbient(const cColor& color);
    static void setCullMode(u32 cull);
    static void setVertexBlend(bool on);
    static void setBlendMatrix(u32 index, const cMatrix& m);
    static void setWorldMatrix(const cMatrix& m);
    // box: min x, y, z then max x, y, z.
    void setScissor(bool enable, const float box[6]);
    static void setClipPlane(u32 index, const float plane[4], bool enable);
    static void setViewport(const DeviceViewport& viewport);
    DeviceViewport getViewport() const;
    static void drawTriangles(u32 startVertex, u32 count);
    // Draws triangleCount triangles of the bound indices with the vertices' own colours; the
    // indices count from baseVertex.
    static void drawIndexedVertexColor(u32 vertexCount, u32 triangleCount, i32 baseVertex = 0);
    static void drawIndexedTFactor(i32 baseVertex, u32 vertexCount, u32 triangleCount, const cColor& color);
    // Every back-buffer format with the 24-bit depth and 8-bit stencil buffer the device makes.
    bool checkDepthFormat(u32 adapterFormat, u32 targetFormat, u32 depthFormat);
    // Enables shaders (and the effect resource types) when the adapter offers both versions asked
    // for (major in bits 8-15, minor in bits 0-7); otherwise logs the refusal.
    void enableShaders(i32 ps, i32 vs);

    // ---- Render-target stack ----
    void pushRenderTarget(u32 clearColor);
    cDirectGraphicsTexture* popRenderTarget();
    void setRenderTarget(cDirectGraphicsTexture* texture);
    cDirectGraphicsTexture* createRenderTargetTexture();

    // ---- The device-resource list (appends and removals under the device lock) ----
    static void addDeviceResource(cDeviceResource* resource);
    static void removeDeviceResource(cDeviceResource* resource);
    static size_t deviceResourceCount();
    // The device lock: it guards the device-resource list.
    static std::recursive_mutex& lock();

    // ---- Published values ----
    // The vertex buffer bound to stream 0 (forgotten at every frame start).
    static cVertexBuffer*& boundVertexBuffer() { return s_boundVertexBuffer; }
    static bool shadersEnabled() { return s_shadersEnabled != 0; }
    static const DeviceViewport& currentViewport() { return s_viewport; }
    static const cMatrix& worldMatrix() { return s_world; }
    static cMatrix& viewMatrix() { return s_view; }
    static cMatrix& projectionMatrix() { return s_projection; }
    static cMatrix& viewProjectionMatrix() { return s_viewProjection; }
    static cMatrix& worldViewProjectionMatrix() { return s_worldViewProjection; }

    // ---- Fields the rest of the engine reads ----
    const cVideoMode& mode() const { return m_mode; }
    const cVideoMode& initMode() const { return m_initMode; }
    const DeviceViewport& fullViewport() const { return m_fullViewport; }
    cScreenQuad& screenQuad() { return m_screenQuad; }
    cGCamera* camera() const { return m_camera; }
    void setCamera(cGCamera* camera) { m_camera = camera; }
    bool zEnable() const { return m_zEnable; }
    bool lighting() const { return m_lighting; }
    u32 defaultFilter() const { return m_defaultFilter; }
    void setDefaultFilter(u32 filter) { m_defaultFilter = filter; }
    u32 currentFilter() const { return m_currentFilter; }
    cDirectGraphicsTexture* renderTarget() const { return m_renderTarget; }
    int renderTargetDepth() const { return m_renderTargetTop + 1; }
    float desktopAspect() const { return m_desktopAspect; }
    // Replaces the desktop's aspect measured at construction (a desktop change, or tests).
    void setDesktopAspect(float aspect) { m_desktopAspect = aspect; }
    // Whether the last reset of the device succeeded.
    bool resetSucceeded() const { return m_resetOk; }
    // Whether the picture is laid out wide: the mode is wide and the device pillar-boxes the design
    // on a wider desktop, or an alternate (wide) rectangle is in use. The scene camera centres the
    // design in a back buffer of another aspect only when the layout is not wide.
    bool wideLayout() const { return m_wideLayout; }
    // The back buffer the device makes for a mode (or window) of width x height. A layout over the
    // whole screen (wholeScreen: a wide mode with an alternate rectangle) gets the mode's aspect at
    // the design's scale, so that the design rectangle fills its height (a wider mode) or its width
    // (a taller one) one pixel per unit. Every other layout shows the design rectangle alone with
    // black bars around it: its back buffer is the design's own size, and the platform presents it
    // scaled into the real window or screen with the aspect kept, its bars in whole pixels, as a
    // monitor shows a full-screen mode of another size.
    void backBufferSizeFor(int width, int height, bool wholeScreen, int* backWidth, int* backHeight) const;

private:
    void setupPresentParameters(const cVideoMode& m);
    // The mode lays the game out over the whole screen: it is wide and an alternate rectangle is set.
    bool coversWholeScreen(const cVideoMode& m) const;
    bool resetDevice();
    void releaseRenderTargets();
    void bindBackBuffer();

    static inline cDirectGraphics* s_device = nullptr;
    static inline cVertexBuffer* s_boundVertexBuffer = nullptr;
    static inline u8 s_shadersEnabled = 0;
    static inline DeviceViewport s_viewport{};
    static inline cMatrix s_world = cMatrix::identity;
    static inline cMatrix s_view = cMatrix::identity;
    static inline cMatrix s_projection = cMatrix::identity;
    static inline cMatrix s_viewProjection = cMatrix::identity;
    static inline cMatrix s_worldViewProjection = cMatrix::identity;

    bool m_created = false;  // the device exists
    int m_presentWidth = 0, m_presentHeight = 0;
    bool m_presentFullscreen = false;
    DeviceViewport m_fullViewport{};
    cScreenQuad m_screenQuad;
    cGCamera* m_camera = nullptr;
    bool m_zEnable = true;
    bool m_lighting = false;
    bool m_scissorEnabled = false;
    u32 m_defaultFilter = platform::gfx::kFilterLinear;
    u32 m_currentFilter = platform::gfx::kFilterPoint;
    cVideoMode m_mode{kDesignWidth, kDesignHeight, 32, false, false};
    cVideoMode m_initMode{kDesignWidth, kDesignHeight, 32, false, false};
    cDirectGraphicsTexture* m_renderTarget = nullptr;
    std::vector<cDirectGraphicsTexture*> m_renderTargets;
    int m_renderTargetTop = -1;
    float m_desktopAspect = 4.0f / 3.0f;
    bool m_resetOk = true;
    bool m_wideLayout = false;
    cSharedPtr<cDelegate> m_activationListener;
};
