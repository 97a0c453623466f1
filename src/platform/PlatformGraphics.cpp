// The graphics device's life cycle on OpenGL 3.3 core: taking over the window's context, the back
// buffer, the queue of work from other threads, presentation scaled into the window, and the modes.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/PlatformGraphics.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/PlatformDeviceState.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformWindow.h"

namespace platform::gfx {
namespace detail {

Device g_device;

}  // namespace detail

using namespace detail;

namespace {

// Whether the window's framebuffer can be the back buffer at width x height.
bool windowFramebufferFits(int width, int height) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g_device.window, &w, &h);
    if (w != width || h != height || w != g_device.surfaceWidth || h != g_device.surfaceHeight) return false;
    GLint depth = 0, stencil = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
    while (glGetError() != GL_NO_ERROR) {
    }
    return depth >= 24 && stencil >= 8;
}

bool makeBackBuffer(int width, int height) {
    settleDepthClear();
    forgetDepth();
    forgetClear();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) return false;
    bool ok = true;
    g_device.direct = windowFramebufferFits(width, height);
    if (!g_device.direct) {
        if (!g_device.backFbo) {
            glGenFramebuffers(1, &g_device.backFbo);
            glGenRenderbuffers(1, &g_device.backColor);
            glGenRenderbuffers(1, &g_device.backDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, g_device.backColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, g_device.backDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, g_device.backFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g_device.backColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g_device.backDepth);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else if (g_device.backFbo) {
        // The window's framebuffer takes over: the layer's own storage goes.
        glDeleteFramebuffers(1, &g_device.backFbo);
        glDeleteRenderbuffers(1, &g_device.backColor);
        glDeleteRenderbuffers(1, &g_device.backDepth);
        g_device.backFbo = g_device.backColor = g_device.backDepth = 0;
    }
    g_device.backWidth = width;
    g_device.backHeight = height;
    g_device.target.handle = 0;
    g_device.target.fbo = g_device.direct ? 0 : g_device.backFbo;
    g_device.target.width = width;
    g_device.target.height = height;
    g_device.target.flipped = false;
    glBindFramebuffer(GL_FRAMEBUFFER, g_device.target.fbo);
    g_states.viewport = Viewport{0, 0, uint32_t(width), uint32_t(height), 0.0f, 1.0f};
    g_dirty.glState = g_dirty.viewport = true;
    touch(kGroupTransform);
    return ok;
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------------------

bool initDevice(int width, int height, std::string* why) {
    if (g_device.ready) return resetDevice(width, height);
    g_device.window = static_cast<SDL_Window*>(mainWindowHandle());
    SDL_GLContext context = mainGlContext();
    if (!g_device.window || !context) {
        if (why) *why = "no OpenGL 3.3 context";
        return false;
    }
    if (SDL_GL_MakeCurrent(g_device.window, context) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    g_device.thread = std::this_thread::get_id();
#if defined(__GLIBC__)
    // Software drivers take a block of some 64 KiB from the heap for every draw and free them
    // again as the frame goes by. With the allocator's defaults the freed top of the heap (tens of
    // MiB with a few hundred draws) goes back to the system, and the next frame faults every page
    // of it in again: most of a frame's time with many small draws. The heap keeps up to 64 MiB
    // free at its top instead; what it keeps is never more than the program held at once.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    // Depth 0..1 as the engine's projections make it: clip control when the driver has it.
    using ClipControlFn = void (*)(GLenum, GLenum);
    auto clipControl = reinterpret_cast<ClipControlFn>(SDL_GL_GetProcAddress("glClipControl"));
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    g_device.clipControl = clipControl && (major > 4 || (major == 4 && minor >= 5) || SDL_GL_ExtensionSupported("GL_ARB_clip_control"));
    if (g_device.clipControl) clipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glGenVertexArrays(1, &g_device.vao);
    glBindVertexArray(g_device.vao);
    glGenSamplers(GLsizei(kMaxStages), g_device.samplers);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    g_batchTextureLimit = uint32_t(std::clamp<GLint>(units - GLint(kBatchFirstUnit), 1, GLint(kBatchTextures)));
    GLint components = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    // The other uniforms of a program take some 50 vectors: 1024 components leave room for them.
    g_batchMatrixLimit = uint32_t(std::clamp<GLint>((components - 1024) / 16, 32, GLint(kBatchMatrices)));
    for (uint32_t s = 0; s < kMaxStages; ++s) glBindSampler(s, g_device.samplers[s]);
    // Values of the attributes a vertex format leaves out.
    glVertexAttrib4f(kAttrDiffuse, 1, 1, 1, 1);
    glVertexAttrib4f(kAttrNormal, 0, 0, 1, 0);
    glVertexAttrib4f(kAttrTex0, 0, 0, 0, 1);
    glVertexAttrib4f(kAttrTex1, 0, 0, 0, 1);
    glVertexAttrib4f(kAttrBlendWeight, 0, 0, 0, 0);
    glVertexAttrib4f(kAttrBlendIndices, 0, 1, 2, 3);
    resetStates();
    for (uint32_t s = 0; s < kMaxStages; ++s) applySampler(s);
    SDL_GL_GetDrawableSize(g_device.window, &g_device.surfaceWidth, &g_device.surfaceHeight);
    if (!makeBackBuffer(width, height)) {
        if (why) *why = "the back buffer cannot be made";
        return false;
    }
    g_device.ready = true;
    // The basic program, so that a broken driver shows at once.
    if (!buildFirstProgram(why)) {
        g_device.ready = false;
        return false;
    }
    return true;
}

bool deviceReady() { return g_device.ready; }

void shutdownDevice() {
    if (!g_device.ready) return;
    processPending();
    flushDraws();
    deletePrograms();
    glDeleteSamplers(GLsizei(kMaxStages), g_device.samplers);
    glDeleteVertexArrays(1, &g_device.vao);
    glDeleteFramebuffers(1, &g_device.backFbo);
    glDeleteRenderbuffers(1, &g_device.backColor);
    glDeleteRenderbuffers(1, &g_device.backDepth);
    g_device.backFbo = g_device.backColor = g_device.backDepth = 0;
    g_device.vao = 0;
    g_device.ready = false;
}

bool resetDevice(int width, int height) {
    if (!g_device.ready || width <= 0 || height <= 0) return false;
    flushDraws();
    return makeBackBuffer(width, height);
}

void backBufferSize(int* width, int* height) {
    *width = g_device.backWidth;
    *height = g_device.backHeight;
}

void windowClientSize(int* width, int* height) {
    *width = *height = 0;
    if (SDL_Window* window = static_cast<SDL_Window*>(mainWindowHandle())) SDL_GL_GetDrawableSize(window, width, height);
}

bool onDeviceThread() { return g_device.ready && std::this_thread::get_id() == g_device.thread; }

void processPending() {
    if (!g_pending.any.load(std::memory_order_acquire) || !onDeviceThread()) return;
    flushDraws();
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> guard(g_pending.lock);
        work.swap(g_pending.work);
        g_pending.any.store(false, std::memory_order_release);
    }
    for (auto& w : work) w();
}

void invalidateState() {
    if (!g_device.ready) return;
    flushDraws();
    settleDepthClear();
    forgetDepth();
    forgetClear();
    glBindVertexArray(g_device.vao);
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        glBindSampler(s, g_device.samplers[s]);
        applySampler(s);
        const uint32_t texture = g_states.textures[s];
        g_states.stageNames[s] = texture && validHandle(texture) ? object(texture).name : 0;
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(GL_TEXTURE_2D, g_states.stageNames[s]);
        g_states.boundNames[s] = g_states.stageNames[s];
    }
    glActiveTexture(GL_TEXTURE0);
    bindTargetFramebuffer();
    forgetCurrentProgram();
    g_states.enabledAttributes = ~0u;
    for (uint32_t slot = 0; slot < kAttrSlotsUsed; ++slot) glDisableVertexAttribArray(slot);
    g_states.enabledAttributes = 0;
    g_dirty.program = g_dirty.glState = g_dirty.viewport = g_dirty.stream = g_dirty.indices = g_dirty.tfactor = true;
}

PresentRect fitRect(int outerWidth, int outerHeight, int innerWidth, int innerHeight) {
    if (outerWidth <= 0 || outerHeight <= 0 || innerWidth <= 0 || innerHeight <= 0) return {0, 0, outerWidth, outerHeight};
    // The larger size that fits, kept in whole pixels: the wider of the two ratios sets the bars.
    PresentRect r{0, 0, outerWidth, outerHeight};
    if (int64_t(outerWidth) * innerHeight > int64_t(outerHeight) * innerWidth) {
        r.width = int((int64_t(outerHeight) * innerWidth + innerHeight / 2) / innerHeight);
        r.x = (outerWidth - r.width) / 2;
    } else {
        r.height = int((int64_t(outerWidth) * innerHeight + innerWidth / 2) / innerWidth);
        r.y = (outerHeight - r.height) / 2;
    }
    return r;
}

PresentRect presentRect() {
    int w = 0, h = 0;
    if (g_device.window) SDL_GetWindowSize(g_device.window, &w, &h);
    // Drawn straight into the window's own framebuffer: shown as it is.
    if (!g_device.ready || g_device.direct || w <= 0 || h <= 0) return {0, 0, g_device.backWidth, g_device.backHeight};
    return fitRect(w, h, g_device.backWidth, g_device.backHeight);
}

void windowToBackBuffer(int* x, int* y) {
    if (!g_device.ready || g_device.backWidth <= 0 || g_device.backHeight <= 0) return;
    const PresentRect r = presentRect();
    if (r.width <= 0 || r.height <= 0) return;
    // Floor division, so a point left of or above the picture stays outside it.
    auto map = [](int v, int origin, int shown, int size) {
        const int64_t scaled = int64_t(v - origin) * size;
        return int(scaled >= 0 ? scaled / shown : -((-scaled + shown - 1) / shown));
    };
    if (x) *x = map(*x, r.x, r.width, g_device.backWidth);
    if (y) *y = map(*y, r.y, r.height, g_device.backHeight);
}

void present() {
    if (!g_device.ready) return;
    flushDraws();
    forgetDepth();
    forgetClear();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g_device.window, &w, &h);
    if (g_device.direct) {
        // The window's depth buffer holds nothing defined after a swap: a depth clear still owed
        // would change nothing anyone can rely on.
        g_depthClearOwed.owed = false;
        SDL_GL_SwapWindow(g_device.window);
        return;
    }
    settleDepthClear();
    if (w <= 0 || h <= 0) w = g_device.backWidth, h = g_device.backHeight;
    // The back buffer as large as the window allows with its aspect kept; black bars around it.
    const PresentRect r = fitRect(w, h, g_device.backWidth, g_device.backHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (r.width != w || r.height != h) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g_device.backFbo);
    const int bottom = h - (r.y + r.height);
    glBlitFramebuffer(0, 0, g_device.backWidth, g_device.backHeight, r.x, bottom, r.x + r.width, bottom + r.height, GL_COLOR_BUFFER_BIT,
                      (r.width == g_device.backWidth && r.height == g_device.backHeight) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(g_device.window);
    bindTargetFramebuffer();
    g_dirty.glState = true;
}

std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        uint32_t format = 22;
        switch (m.format) {
            case SDL_PIXELFORMAT_ARGB8888: format = 21; break;
            case SDL_PIXELFORMAT_RGB24: format = 20; break;
            case SDL_PIXELFORMAT_RGB565: format = 23; break;
            case SDL_PIXELFORMAT_RGB555: format = 24; break;
            case SDL_PIXELFORMAT_ARGB1555: format = 25; break;
            default: format = SDL_BITSPERPIXEL(m.format) == 16 ? 23 : 22; break;
        }
        modes.push_back({uint32_t(m.w), uint32_t(m.h), uint32_t(m.refresh_rate), format});
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        const std::vector<DisplayMode> scaled = scaledModes(uint32_t(std::max(0, desktop.w)), uint32_t(std::max(0, desktop.h)),
                                                            uint32_t(std::max(0, desktop.refresh_rate)));
        modes.insert(modes.end(), scaled.begin(), scaled.end());
    }
    return modes;
}

std::vector<DisplayMode> scaledModes(uint32_t desktopWidth, uint32_t desktopHeight, uint32_t refreshRate) {
    // The usual sizes of 4:3, 5:4, 16:10 and 16:9 screens.
    static const uint32_t kSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
                                         {1280, 800},  {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},
                                         {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
                                         {2560, 1440}, {2560, 1600}, {3840, 2160}};
    std::vector<DisplayMode> modes;
    for (const auto& size : kSizes) {
        if (size[0] > desktopWidth || size[1] > desktopHeight) continue;
        for (uint32_t format : {22u, 21u}) modes.push_back({size[0], size[1], refreshRate, format});
    }
    return modes;
}

void showErrorBox(const char* caption, const char* text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, static_cast<SDL_Window*>(mainWindowHandle())) != 0)
        platform::logReport(2, "%s: %s", caption, text);
}

}  // namespace platform::gfx
