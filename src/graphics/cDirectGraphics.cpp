// cDirectGraphics: device creation in a video mode, the reset sequence with its lost and reset
// passes, frames, render-state wrappers, pillar boxes and the render-target stack.
#include "graphics/cDirectGraphics.h"

#include <algorithm>
#include <cmath>

#include "app/cResourceManager.h"
#include "app/cWin32Data.h"
#include "core/CheckedConversion.h"
#include "core/cLog.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cEffectResource.h"
#include "graphics/cFontResource.h"
#include "graphics/cGScene.h"
#include "graphics/cTextureResource.h"
#include "graphics/cVertexBuffer.h"
#include "platform/PlatformShaders.h"
#include "platform/PlatformWindow.h"

namespace gfx = platform::gfx;

namespace {

std::vector<GraphicsRegistrationHook>& registrationHooks() {
    static auto* hooks = new std::vector<GraphicsRegistrationHook>();
    return *hooks;
}

// The device-resource list and the device lock that guards it; never destroyed, since resources
// leave the list from exit handlers too.
std::deque<cDeviceResource*>& deviceResources() {
    static auto* list = new std::deque<cDeviceResource*>();
    return *list;
}
std::recursive_mutex& listLock() {
    static auto* lock = new std::recursive_mutex();
    return *lock;
}

u32 backBufferFormat(const cVideoMode& m) {
    if (!m.fullscreen) return kFormatUnknown;
    switch (m.bitsPerPixel) {
        case 16: return kFormatR5G6B5;
        case 24: return kFormatR8G8B8;
        case 32: return kFormatA8R8G8B8;
        default: return kFormatUnknown;
    }
}

sDeviceBackend& backend() {
    static sDeviceBackend current{&gfx::initDevice, &gfx::resetDevice, &gfx::showErrorBox};
    return current;
}

// A size the window system and the device can take at all.
bool plausibleSize(const cVideoMode& m) { return m.width > 0 && m.height > 0 && m.width <= 16384 && m.height <= 16384; }

constexpr u32 kDepthD24S8 = 75;
constexpr u32 kDepthD24X8 = 77;
constexpr u32 kDepthD16 = 80;

}  // namespace

void addGraphicsRegistrationHook(GraphicsRegistrationHook hook) {
    auto& hooks = registrationHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

sDeviceBackend cDirectGraphics::setBackend(const sDeviceBackend& replacement) {
    const sDeviceBackend previous = backend();
    sDeviceBackend& current = backend();
    current.create = replacement.create ? replacement.create : &gfx::initDevice;
    current.reset = replacement.reset ? replacement.reset : &gfx::resetDevice;
    current.errorBox = replacement.errorBox ? replacement.errorBox : &gfx::showErrorBox;
    return previous;
}

// ---- Life cycle ----------------------------------------------------------------------------------------

cDirectGraphics::cDirectGraphics() {
    cWin32Data* window = cWin32Data::instance();
    int width = window->screenWidth(), height = window->screenHeight();
    if (width <= 0 || height <= 0) platform::screenSize(&width, &height);
    if (width > 0 && height > 0) m_desktopAspect = float(width) / float(height);

    cResourceManager* manager = cResourceManager::instance();
    registerMaskedTextureType(*manager);
    registerTextureTypes(*manager);
    registerShaderPlaceholderTypes(*manager);
    registerFontType(*manager);
    registerGSceneResourceType(*manager);
    for (GraphicsRegistrationHook hook : registrationHooks()) hook();  // "particles" from the scene
    registerEffectType(*manager);

    m_activationListener = cSharedPtr<cDelegate>(makeDelegate(this, &cDirectGraphics::onWindowActivate));
    window->addActivationListener(m_activationListener);
}

cDirectGraphics::~cDirectGraphics() {
    if (cWin32Data::isAlive()) cWin32Data::existing()->removeActivationListener(m_activationListener);
    m_activationListener.release();
    releaseRenderTargets();
    if (s_device == this) {
        s_device = nullptr;
        s_boundVertexBuffer = nullptr;
    }
    m_created = false;
}

void cDirectGraphics::backBufferSizeFor(int width, int height, bool wholeScreen, int* backWidth,
                                        int* backHeight) const {
    const sRect& design = m_screenQuad.normalRect();
    const int designWidth = design.right > design.left ? design.right - design.left : kDesignWidth;
    const int designHeight = design.bottom > design.top ? design.bottom - design.top : kDesignHeight;
    *backWidth = width;
    *backHeight = height;
    if (width <= 0 || height <= 0) return;
    if (!wholeScreen) {
        // The design alone: its bars come from the presentation, which places the picture in whole
        // window pixels. Bars drawn into a wider back buffer would put the design's edges between
        // the window's pixels once that is scaled (170.5 back-buffer pixels of bar at 1920 x 1080).
        *backWidth = designWidth;
        *backHeight = designHeight;
        return;
    }
    // The scale at which the design just fits the mode: the mode's size divided by it keeps the
    // mode's aspect with the design's height (a wider mode) or width (a taller one).
    const double scale = std::min(double(width) / designWidth, double(height) / designHeight);
    *backWidth = std::max(designWidth, int(std::floor(double(width) / scale + 0.5)));
    *backHeight = std::max(designHeight, int(std::floor(double(height) / scale + 0.5)));
}

bool cDirectGraphics::coversWholeScreen(const cVideoMode& m) const {
    return m.wide && !(m_screenQuad.alternateRect() == m_screenQuad.normalRect());
}

void cDirectGraphics::setupPresentParameters(const cVideoMode& m) {
    backBufferSizeFor(m.width, m.height, coversWholeScreen(m), &m_presentWidth, &m_presentHeight);
    m_presentFullscreen = m.fullscreen;
    cWin32Data::instance()->setWindowMode(0, 0, m.width, m.height, m.fullscreen);
}

bool cDirectGraphics::init(const cVideoMode& mode, const sRect& screenRect, const i32 shaderVersions[2],
                           const sRect& alternateRect) {
    m_initMode = mode;
    if (!platform::mainWindowHandle()) {
        VLOG(kLogFatal, "Direct3D creation failed\n");
        return false;
    }
    if (mode.fullscreen) {
        cVideoMode request = mode;
        if (request.wide) request.width = i32(float(request.height) * m_desktopAspect);
        m_mode = chooseMode(request, 0.0f);
    }
    setupPresentParameters(m_mode);

    std::string why;
    bool created = backend().create(m_presentWidth, m_presentHeight, &why);
    if (!created) {
        VLOG(kLogError, "Tried create device: ( %i, %i, %x )\n", m_presentWidth, m_presentHeight, backBufferFormat(m_mode));
        VLOG(kLogError, "Unable create 3d device: %s\n", why.c_str());
        // The second round asks for the smaller depth buffer and no alpha in the back buffer; the
        // layer has one kind of back buffer, so this is the same request once more.
        created = backend().create(m_presentWidth, m_presentHeight, &why);
        if (!created) {
            u32 format = backBufferFormat(m_mode);
            if (format == kFormatA8R8G8B8) format = kFormatX8R8G8B8;
            VLOG(kLogError, "Tried D3DFMT_D16 create device: ( %i, %i, %x )\n", m_presentWidth, m_presentHeight, format);
            VLOG(kLogError, "Unable create 3d device: %s\n", why.c_str());
            backend().errorBox("Error", "Unable to create D3D Device. Now exiting...");
            VLOG(kLogError, "Hasn't suitable D3D Device. Unable to continue...");
            return false;
        }
    }
    m_created = true;
    m_resetOk = true;
    s_device = this;
    s_boundVertexBuffer = nullptr;
    installTextureDeviceLayer();

    m_screenQuad.init(screenRect, 0.0f, 0.0f);
    if (alternateRect.right != 0) m_screenQuad.setAlternateRect(alternateRect);

    if (shaderVersions && (shaderVersions[0] != 0 || shaderVersions[1] != 0))
        enableShaders(shaderVersions[0], shaderVersions[1]);

    // A mode that could not be set falls back to the design size; the game goes on when that worked.
    return applyVideoMode(mode) || m_resetOk;
}

void cDirectGraphics::enableShaders(i32 ps, i32 vs) {
    // The versions the OpenGL 3.3 adapter answers for (3.0 each: GLSL 3.30 offers all they do).
    i32 supportedPs = 0, supportedVs = 0;
    gfx::effectShaderVersions(&supportedPs, &supportedVs);
    if (supportedPs >= ps && supportedVs >= vs && (supportedPs != 0 || supportedVs != 0)) {
        s_shadersEnabled = 1;
        registerShaderType();
        return;
    }
    VLOG(kLogNotice, "Could not enable shaders. Requested PS: %x, VS: %x. Supported PS: %x, VS; %x\n", ps, vs, supportedPs,
         supportedVs);
}

void cDirectGraphics::releaseRenderTargets() {
    if (m_renderTarget) bindBackBuffer();
    for (cDirectGraphicsTexture* texture : m_renderTargets) delete texture;
    m_renderTargets.clear();
    m_renderTargetTop = -1;
    m_renderTarget = nullptr;
}

bool cDirectGraphics::applyVideoMode(const cVideoMode& m) {
    if (!m_created) return false;
    // The design's own aspect: the mode the device started in may be a wide one (the one that
    // config.xml kept from the last run), and a pillar box measured against it would never be
    // set, leaving the whole wide back buffer to the design centred in it.
    const sRect& design = m_screenQuad.normalRect();
    const float designAspect = design.right > design.left && design.bottom > design.top
                                   ? float(design.right - design.left) / float(design.bottom - design.top)
                                   : float(kDesignWidth) / float(kDesignHeight);
    const bool alternateGiven = !(m_screenQuad.alternateRect() == m_screenQuad.normalRect());

    m_mode = m;
    if (m_mode.fullscreen) {
        if (m_mode.wide && m_desktopAspect - designAspect > 0.0001f) {
            m_mode.width = i32(float(m_mode.height) * m_desktopAspect);
            m_mode = chooseMode(m_mode, m_desktopAspect);
        } else {
            m_mode = chooseMode(m_mode, 0.0f);
        }
        VLOG(kLogPlain, "da: %f\na: %f\nwidth: %i\nheight: %i\nwide: %i\n", double(m_desktopAspect), double(designAspect),
             m_mode.width, m_mode.height, int(m_mode.wide));
    }
    if (cWin32Data::instance()->isEmbedded()) m_mode.fullscreen = false;

    releaseRenderTargets();
    {
        std::lock_guard<std::recursive_mutex> guard(listLock());
        for (cDeviceResource* resource : deviceResources()) resource->onLostDevice();
    }

    // A size no window or back buffer can have is not handed to the window system at all.
    bool ok = false;
    if (plausibleSize(m_mode)) {
        setupPresentParameters(m_mode);
        ok = backend().reset(m_presentWidth, m_presentHeight);
    }
    m_resetOk = ok;
    if (!ok) {
        VLOG(kLogError, "Reset of the device failed: ( %i, %i )\n", m_mode.width, m_mode.height);
        // The design size in 32 bits takes its place, so that neither the game nor the settings
        // written at exit keep a mode that never started.
        const cVideoMode fallback{kFallbackWidth, kFallbackHeight, 32, m_mode.fullscreen, false};
        if (!(m_mode == fallback)) {
            m_mode = fallback;
            setupPresentParameters(m_mode);
            m_resetOk = backend().reset(m_presentWidth, m_presentHeight);
            if (m_resetOk) VLOG(kLogNotice, "Fell back to the mode ( %i, %i )\n", m_mode.width, m_mode.height);
            else VLOG(kLogError, "Reset of the device failed: ( %i, %i )\n", m_mode.width, m_mode.height);
        }
        // Otherwise the device stays lost: nothing is re-made until the next activation tries again.
        if (!m_resetOk) return false;
    }

    if (!m_mode.fullscreen && cWin32Data::instance()->fitToWorkArea()) {
        m_defaultFilter = gfx::kFilterLinear;
        setTextureFilter(gfx::kFilterLinear);
        int width = 0, height = 0;
        gfx::windowClientSize(&width, &height);
        if (width > 0 && height > 0) {
            backBufferSizeFor(width, height, coversWholeScreen(m_mode), &m_presentWidth, &m_presentHeight);
            backend().reset(m_presentWidth, m_presentHeight);
        }
    }

    {
        std::lock_guard<std::recursive_mutex> guard(listLock());
        for (cDeviceResource* resource : deviceResources()) resource->onResetDevice();
    }

    gfx::setRenderState(gfx::kRsLighting, m_lighting);
    gfx::setStageState(0, gfx::kTssColorOp, gfx::kTopModulate);
    gfx::setStageState(0, gfx::kTssColorArg1, gfx::kTaTexture);
    gfx::setStageState(0, gfx::kTssAlphaOp, gfx::kTopModulate);
    gfx::setStageState(0, gfx::kTssAlphaArg1, gfx::kTaTexture);

    s_viewport = gfx::getViewport();
    m_fullViewport = s_viewport;

    // A wide mode on a wider desktop shows the design pillar-boxed: its back buffer has the design's
    // own size (see backBufferSizeFor), so the viewport stays whole and the presentation draws the
    // bars in whole window pixels. It counts as laid out wide (the scene camera centres nothing).
    m_wideLayout = m_mode.wide && (alternateGiven || m_desktopAspect - designAspect > 0.0001f);

    // The cache decides: re-set stage 0 even when the remembered filter matches.
    m_currentFilter = ~m_defaultFilter;
    setTextureFilter(m_defaultFilter);
    for (u32 stage = 1; stage < gfx::kMaxStages; ++stage) {
        gfx::setSamplerState(stage, gfx::kSampMinFilter, gfx::kFilterLinear);
        gfx::setSamplerState(stage, gfx::kSampMagFilter, gfx::kFilterLinear);
    }

    gfx::setRenderState(gfx::kRsAlphaBlendEnable, 1);
    gfx::setRenderState(gfx::kRsSrcBlend, gfx::kBlendSrcAlpha);
    gfx::setRenderState(gfx::kRsDestBlend, gfx::kBlendInvSrcAlpha);
    gfx::setStageState(0, gfx::kTssTextureTransformFlags, gfx::kTtffCount2);
    gfx::setStageState(0, gfx::kTssTexCoordIndex, 0);

    m_screenQuad.useAlternateRect(m_mode.wide);
    return ok;
}

void cDirectGraphics::onWindowActivate(bool active) {
    // Only a reset that failed leaves the device in need of one.
    if (active && m_created && !m_resetOk) applyVideoMode(m_mode);
}

void cDirectGraphics::beginFrame() {
    s_boundVertexBuffer = nullptr;
    if (!m_created || !m_resetOk) return;
    gfx::processPending();
    gfx::setViewport(m_fullViewport);
    gfx::clear(true, true, true, 0xFF000000u, 1.0f);
    gfx::setViewport(s_viewport);
    gfx::setRenderState(gfx::kRsZEnable, m_zEnable);
    for (u32 stage = 1; stage < gfx::kMaxStages; ++stage) {
        gfx::setSamplerState(stage, gfx::kSampMinFilter, gfx::kFilterLinear);
        gfx::setSamplerState(stage, gfx::kSampMagFilter, gfx::kFilterLinear);
    }
    if (m_currentFilter != m_defaultFilter) {
        gfx::setSamplerState(0, gfx::kSampMinFilter, m_defaultFilter);
        gfx::setSamplerState(0, gfx::kSampMagFilter, m_defaultFilter);
        m_currentFilter = m_defaultFilter;
    }
}

void cDirectGraphics::endFrame() {
    if (!m_created || !m_resetOk) return;
    gfx::present();
}

void cDirectGraphics::endFrameToWindow(void* /*window*/) {
    // The layer presents into the main window, the only one the engine draws to.
    endFrame();
}

// ---- Render states ----------------------------------------------------------------------------------------

void cDirectGraphics::clear(u32 argb, bool depthOnly) {
    if (depthOnly) gfx::clear(false, true, false, 0, 1.0f);
    else gfx::clear(true, true, true, argb, 1.0f);
}

void cDirectGraphics::setZEnable(bool on) {
    m_zEnable = on;
    gfx::setRenderState(gfx::kRsZEnable, on);
}

void cDirectGraphics::setZWriteEnable(bool on) { gfx::setRenderState(gfx::kRsZWriteEnable, on); }

void cDirectGraphics::setAlphaBlend(bool on) { gfx::setRenderState(gfx::kRsAlphaBlendEnable, on); }

void cDirectGraphics::setAdditiveBlend(bool on) {
    if (on) {
        gfx::setRenderState(gfx::kRsDestBlend, gfx::kBlendOne);
        gfx::setRenderState(gfx::kRsAlphaTestEnable, 1);
        gfx::setRenderState(gfx::kRsAlphaRef, 1);
        gfx::setRenderState(gfx::kRsAlphaFunc, gfx::kCmpGreaterEqual);
    } else {
        gfx::setRenderState(gfx::kRsDestBlend, gfx::kBlendInvSrcAlpha);
        gfx::setRenderState(gfx::kRsAlphaTestEnable, 0);
    }
    gfx::setRenderState(gfx::kRsDiffuseMaterialSource, gfx::kMcsColor1);
    gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaDiffuse);
    gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaDiffuse);
}

void cDirectGraphics::setSeparateAlphaBlend(bool enable, u32 alphaOp) {
    gfx::setRenderState(gfx::kRsSeparateAlphaBlendEnable, enable);
    gfx::setRenderState(gfx::kRsBlendOpAlpha, alphaOp);
}

void cDirectGraphics::setTextureFilter(u32 filter) {
    if (filter == m_currentFilter) return;
    m_currentFilter = filter;
    gfx::setSamplerState(0, gfx::kSampMinFilter, filter);
    gfx::setSamplerState(0, gfx::kSampMagFilter, filter);
}

void cDirectGraphics::setLighting(bool on) {
    m_lighting = on;
    gfx::setRenderState(gfx::kRsLighting, on);
}

void cDirectGraphics::setAmbient(const cColor& color) { gfx::setRenderState(gfx::kRsAmbient, color.toArgb()); }

void cDirectGraphics::setCullMode(u32 cull) { gfx::setRenderState(gfx::kRsCullMode, cull); }

void cDirectGraphics::setVertexBlend(bool on) {
    gfx::setRenderState(gfx::kRsIndexedVertexBlendEnable, on);
    gfx::setRenderState(gfx::kRsVertexBlend, on ? gfx::kVertexBlend3Weights : gfx::kVertexBlendDisable);
}

void cDirectGraphics::setBlendMatrix(u32 index, const cMatrix& m) { gfx::setTransform(gfx::kTsWorld + index, &m.m[0][0]); }

void cDirectGraphics::setWorldMatrix(const cMatrix& m) {
    s_world = m;
    matrixMultiply(s_worldViewProjection, s_world, s_viewProjection);
    gfx::setTransform(gfx::kTsWorld, &m.m[0][0]);
}

namespace {
// A scissor edge in pixels. An edge far off the screen is kept a billion pixels out, so that the
// device's differences of two edges stay inside the int range too; one that is not a number is 0.
int scissorEdge(float x) { return clampToInt(std::clamp(x, -1.0e9f, 1.0e9f)); }
}  // namespace

void cDirectGraphics::setScissor(bool enable, const float box[6]) {
    if (!enable && !m_scissorEnabled) return;
    m_scissorEnabled = enable;
    if (enable) gfx::setScissorRect(scissorEdge(box[0]), scissorEdge(box[1]), scissorEdge(box[3]), scissorEdge(box[4]));
    gfx::setRenderState(gfx::kRsScissorTestEnable, enable);
}

void cDirectGraphics::setClipPlane(u32 index, const float plane[4], bool enable) {
    u32 mask = gfx::getRenderState(gfx::kRsClipPlaneEnable);
    if (enable) {
        gfx::setClipPlane(index, plane);
        mask |= 1u << index;
    } else {
        mask &= ~(1u << index);
    }
    gfx::setRenderState(gfx::kRsClipPlaneEnable, mask);
}

void cDirectGraphics::setViewport(const DeviceViewport& viewport) {
    s_viewport = viewport;
    gfx::setViewport(viewport);
}

DeviceViewport cDirectGraphics::getViewport() const {
    DeviceViewport viewport = s_viewport;
    if (m_renderTarget) {
        viewport.width = m_renderTarget->width();
        viewport.height = m_renderTarget->height();
    }
    return viewport;
}

void cDirectGraphics::drawTriangles(u32 startVertex, u32 count) {
    gfx::drawPrimitive(gfx::kTriangleList, startVertex, count);
}

void cDirectGraphics::drawIndexedVertexColor(u32 /*vertexCount*/, u32 triangleCount, i32 baseVertex) {
    gfx::setRenderState(gfx::kRsDiffuseMaterialSource, gfx::kMcsColor1);
    gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaDiffuse);
    gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaDiffuse);
    gfx::drawIndexedPrimitive(gfx::kTriangleList, baseVertex, 0, triangleCount);
}

void cDirectGraphics::drawIndexedTFactor(i32 baseVertex, u32 /*vertexCount*/, u32 triangleCount, const cColor& color) {
    gfx::setRenderState(gfx::kRsTextureFactor, color.toArgb());
    gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaTFactor);
    gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaTFactor);
    gfx::drawIndexedPrimitive(gfx::kTriangleList, baseVertex, 0, triangleCount);
}

bool cDirectGraphics::checkDepthFormat(u32 adapterFormat, u32 targetFormat, u32 depthFormat) {
    const bool depthOk = depthFormat == kDepthD24S8 || depthFormat == kDepthD24X8 || depthFormat == kDepthD16;
    return depthOk && formatBits(adapterFormat) > 0 && (targetFormat == kFormatUnknown || formatBits(targetFormat) > 0);
}

// ---- Render-target stack ------------------------------------------------------------------------------------

cDirectGraphicsTexture* cDirectGraphics::createRenderTargetTexture() {
    int width = 0, height = 0;
    gfx::backBufferSize(&width, &height);
    return new cDirectGraphicsTexture(u32(std::max(width, 1)), u32(std::max(height, 1)), kPixelA8R8G8B8, kPoolDefault, true);
}

void cDirectGraphics::pushRenderTarget(u32 clearColor) {
    ++m_renderTargetTop;
    if (m_renderTargetTop >= int(m_renderTargets.size())) m_renderTargets.push_back(createRenderTargetTexture());
    cDirectGraphicsTexture* texture = m_renderTargets[size_t(m_renderTargetTop)];
    if (clearColor != 0) texture->fill(clearColor);
    setRenderTarget(texture);
}

cDirectGraphicsTexture* cDirectGraphics::popRenderTarget() {
    cDirectGraphicsTexture* current = m_renderTarget;
    if (!current) return nullptr;
    if (m_renderTargetTop >= 0 && m_renderTargets[size_t(m_renderTargetTop)] == current) --m_renderTargetTop;
    if (m_renderTargetTop >= 0) setRenderTarget(m_renderTargets[size_t(m_renderTargetTop)]);
    else bindBackBuffer();
    return current;
}

void cDirectGraphics::bindBackBuffer() {
    m_renderTarget = nullptr;
    gfx::setRenderTarget(0);
    gfx::setViewport(s_viewport);
}

void cDirectGraphics::setRenderTarget(cDirectGraphicsTexture* texture) {
    if (texture) {
        m_renderTarget = texture;
        gfx::setRenderTarget(texture->deviceTexture());
        return;
    }
    if (m_renderTargetTop >= 0) popRenderTarget();
    else bindBackBuffer();
}

// ---- Device-resource list ------------------------------------------------------------------------------------

void cDirectGraphics::addDeviceResource(cDeviceResource* resource) {
    std::lock_guard<std::recursive_mutex> guard(listLock());
    deviceResources().push_back(resource);
}

void cDirectGraphics::removeDeviceResource(cDeviceResource* resource) {
    std::lock_guard<std::recursive_mutex> guard(listLock());
    auto& list = deviceResources();
    list.erase(std::remove(list.begin(), list.end(), resource), list.end());
}

std::recursive_mutex& cDirectGraphics::lock() { return listLock(); }

size_t cDirectGraphics::deviceResourceCount() {
    std::lock_guard<std::recursive_mutex> guard(listLock());
    return deviceResources().size();
}
