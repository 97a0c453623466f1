// The graphics device layer on OpenGL 3.3 core: objects by handle (buffers, textures, render
// targets), render, texture-stage and sampler states, transforms, lights, clip planes, draws, clear,
// read-back and present. The fixed-function stage operations run in built-in GLSL programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx {

// ---- State numbers (the engine's own numbering) -------------------------------------------------

enum RenderState : uint32_t {
    kRsZEnable = 7,
    kRsZWriteEnable = 14,
    kRsAlphaTestEnable = 15,
    kRsSrcBlend = 19,
    kRsDestBlend = 20,
    kRsCullMode = 22,
    kRsZFunc = 23,
    kRsAlphaRef = 24,
    kRsAlphaFunc = 25,
    kRsAlphaBlendEnable = 27,
    kRsSpecularEnable = 29,
    kRsTextureFactor = 60,
    kRsLighting = 137,
    kRsAmbient = 139,
    kRsDiffuseMaterialSource = 145,
    kRsVertexBlend = 151,
    kRsClipPlaneEnable = 152,
    kRsIndexedVertexBlendEnable = 167,
    kRsColorWriteEnable = 168,
    kRsBlendOp = 171,
    kRsScissorTestEnable = 174,
    kRsSeparateAlphaBlendEnable = 206,
    kRsSrcBlendAlpha = 207,
    kRsDestBlendAlpha = 208,
    kRsBlendOpAlpha = 209,
    kRenderStateCount = 210
};

enum StageState : uint32_t {
    kTssColorOp = 1,
    kTssColorArg1 = 2,
    kTssColorArg2 = 3,
    kTssAlphaOp = 4,
    kTssAlphaArg1 = 5,
    kTssAlphaArg2 = 6,
    kTssTexCoordIndex = 11,
    kTssTextureTransformFlags = 24,
    kStageStateCount = 25
};

enum SamplerState : uint32_t {
    kSampAddressU = 1,
    kSampAddressV = 2,
    kSampMagFilter = 5,
    kSampMinFilter = 6,
    kSampMipFilter = 7,
    kSamplerStateCount = 8
};

// Stage operations and arguments.
enum : uint32_t {
    kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4, kTopModulate2x = 5,
    kTopModulate4x = 6, kTopAdd = 7
};
enum : uint32_t { kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2, kTaTFactor = 3, kTaComplement = 0x10, kTaAlphaReplicate = 0x20 };
// Comparisons, blends, blend operations, culling, filters, addressing, texture transforms,
// vertex blending, material colour source.
enum : uint32_t { kCmpNever = 1, kCmpLess, kCmpEqual, kCmpLessEqual, kCmpGreater, kCmpNotEqual, kCmpGreaterEqual, kCmpAlways };
enum : uint32_t {
    kBlendZero = 1, kBlendOne, kBlendSrcColor, kBlendInvSrcColor, kBlendSrcAlpha, kBlendInvSrcAlpha,
    kBlendDestAlpha, kBlendInvDestAlpha, kBlendDestColor, kBlendInvDestColor
};
enum : uint32_t { kBlendOpAdd = 1, kBlendOpSubtract, kBlendOpRevSubtract, kBlendOpMin, kBlendOpMax };
enum : uint32_t { kCullNone = 1, kCullCW = 2, kCullCCW = 3 };
enum : uint32_t { kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2, kFilterAnisotropic = 3 };
enum : uint32_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3 };
enum : uint32_t { kTtffDisable = 0, kTtffCount1 = 1, kTtffCount2 = 2, kTtffCount3 = 3, kTtffCount4 = 4 };
enum : uint32_t { kVertexBlendDisable = 0, kVertexBlend1Weights = 1, kVertexBlend2Weights = 2, kVertexBlend3Weights = 3 };
enum : uint32_t { kMcsMaterial = 0, kMcsColor1 = 1 };

// Transforms: view, projection, texture stages 0-7 (16 + stage), world matrices (256 + index).
enum : uint32_t { kTsView = 2, kTsProjection = 3, kTsTexture0 = 16, kTsWorld = 256 };
constexpr uint32_t kMaxBlendMatrices = 40;
constexpr uint32_t kMaxLights = 4;
constexpr uint32_t kMaxClipPlanes = 6;
constexpr uint32_t kMaxStages = 8;

enum PrimitiveType : uint32_t { kPointList = 1, kLineList = 2, kLineStrip = 3, kTriangleList = 4, kTriangleStrip = 5, kTriangleFan = 6 };

// Texture pixel formats the layer stores (memory order of one pixel as the engine writes it).
enum class TexFormat : uint32_t {
    kBGRA8,     // 32-bit ARGB: bytes B, G, R, A
    kBGRX8,     // 32-bit XRGB: alpha reads as 1
    kBGR8,      // 24-bit RGB: bytes B, G, R
    kR5G6B5,    // 16-bit
    kA1R5G5B5,  // 16-bit
    kA4R4G4B4,  // 16-bit
    kL8,        // luminance, 8 bits
    kL16,       // luminance, 16 bits
    kRGBA16,    // four 16-bit channels R, G, B, A
    kV8U8,      // two signed bytes
    kV16U16,    // two signed 16-bit values
    kDXT1,
    kDXT3,
    kDXT5
};

// ---- Vertex layout --------------------------------------------------------------------------------

// Attribute slots of the built-in programs.
enum : uint8_t {
    kAttrPosition = 0, kAttrBlendWeight = 1, kAttrNormal = 2, kAttrDiffuse = 3,
    kAttrTex0 = 4, kAttrTex1 = 5, kAttrBlendIndices = 6, kAttrCount = 7
};
enum : uint8_t { kCompFloat = 0, kCompColor = 1 /* 4 bytes B, G, R, A normalized */, kCompUByte4 = 2 };

struct VertexAttribute {
    uint8_t slot = 0;
    uint8_t components = 0;  // 1 to 4
    uint8_t type = kCompFloat;
    uint16_t offset = 0;
};

struct VertexLayout {
    uint32_t stride = 0;
    uint8_t count = 0;
    bool pretransformed = false;  // positions are x, y in back-buffer pixels, z, 1/w
    uint8_t blendWeights = 0;     // weights stored per vertex (the last one is implied)
    VertexAttribute attributes[kAttrCount];
};

// ---- Records ------------------------------------------------------------------------------------------

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;  // pixels, y downward from the top
    float minZ = 0.0f, maxZ = 1.0f;
};

// A fixed-function light, lit per vertex in world space. Point and spot lights reach as far as
// range (0: without limit) and are attenuated by 1 / (a0 + a1 d + a2 d^2); a spot light lights fully
// inside the cone of angle theta, not at all outside the cone of angle phi, and in between by
// ((cos angle - cos phi/2) / (cos theta/2 - cos phi/2)) ^ falloff. Specular light counts while the
// specular render state is on, with the eye at the view's origin.
struct Light {
    uint32_t type = 3;  // 1 point, 2 spot, 3 directional
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {0, 0, 0, 0};
    float ambient[4] = {0, 0, 0, 0};
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float range = 0.0f;
    float falloff = 1.0f;
    float attenuation[3] = {1, 0, 0};
    float theta = 0.0f;  // radians
    float phi = 0.0f;
};

struct Material {
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {0, 0, 0, 0};
    float emissive[4] = {0, 0, 0, 0};
    float power = 0.0f;
};

// ---- Life cycle -----------------------------------------------------------------------------------------

// Takes over the main window's OpenGL context on the calling thread (which becomes the only thread
// that touches OpenGL), builds the programs and a back buffer of width x height. False when there is
// no context or the programs cannot be built (the reason goes to why).
bool initDevice(int width, int height, std::string* why);
// Whether initDevice succeeded and shutdownDevice has not run.
bool deviceReady();
// Drops every OpenGL object and forgets the context.
void shutdownDevice();
// Re-makes the back buffer (colour, depth and stencil) at width x height; its contents are lost.
bool resetDevice(int width, int height);
void backBufferSize(int* width, int* height);
// The main window's drawable size in pixels (0 x 0 without a window).
void windowClientSize(int* width, int* height);
// Whether this is the thread that owns the OpenGL context.
bool onDeviceThread();
// Runs the uploads and deletions that other threads queued. Called at frame begin and cheap when
// nothing waits.
void processPending();

// Forgets what the layer believes the OpenGL state to be (after other code drew on the context);
// everything is set again before the next draw.
void invalidateState();

// Shows the back buffer in the window and swaps: as large as the window's drawable area allows
// with the back buffer's aspect kept, centred, black in the bars beside or above and below it.
void present();

// A rectangle of the window, in pixels from its top-left corner.
struct PresentRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// Where an inner picture shows in an outer area: scaled as large as fits with its aspect kept,
// centred (bars left and right when the area is wider, above and below when it is taller).
PresentRect fitRect(int outerWidth, int outerHeight, int innerWidth, int innerHeight);
// Where present() puts the back buffer in the main window, in window coordinates (the whole back
// buffer at the corner without a device or a window).
PresentRect presentRect();
// Maps a point of the main window to the back buffer's pixels through presentRect() (points in
// the bars land outside 0..size); unchanged without a device.
void windowToBackBuffer(int* x, int* y);

// The modes a full-screen back buffer can take; format in the engine's back-buffer numbering (20
// R8G8B8, 21 A8R8G8B8, 22 X8R8G8B8, 23 R5G6B5, 24 X1R5G5B5, 25 A1R5G5B5). Full screen keeps the
// desktop's own mode and scales the back buffer into it, so besides the display's real modes every
// usual size that fits the desktop is offered (scaledModes).
struct DisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0, format = 0;
};
std::vector<DisplayMode> displayModes();
// The usual screen sizes no larger than the desktop, in X8R8G8B8 and A8R8G8B8, at its refresh rate.
std::vector<DisplayMode> scaledModes(uint32_t desktopWidth, uint32_t desktopHeight, uint32_t refreshRate);

// A modal error box; without a display the text goes to standard error.
void showErrorBox(const char* caption, const char* text);

// ---- Objects (handles are never 0; any thread may create, fill textures and delete) ----------------

uint32_t createBuffer();
// Replaces bytes [offset, offset + bytes) of the buffer whose whole size is totalBytes (device thread).
void uploadBuffer(uint32_t buffer, size_t totalBytes, size_t offset, const void* data, size_t bytes);

uint32_t createTexture();
// Storage of levels mip levels in a format (size halves per level, at least 1).
void defineTexture(uint32_t texture, uint32_t width, uint32_t height, uint32_t levels, TexFormat format);
// Replaces one level's pixels (rows top first, pitch bytes apart; compressed formats: whole blocks).
void uploadTexture(uint32_t texture, uint32_t level, const void* pixels, uint32_t pitch);
// Makes the texture usable as a render target (device thread).
bool makeRenderTarget(uint32_t texture);
// Fills the whole of a render target with an ARGB colour (device thread); false when the texture is
// not a render target.
bool fillRenderTarget(uint32_t texture, uint32_t argb);

void destroyObject(uint32_t handle);

// ---- States and draws (device thread) ------------------------------------------------------------------

void setRenderState(RenderState state, uint32_t value);
uint32_t getRenderState(RenderState state);
void setStageState(uint32_t stage, StageState state, uint32_t value);
void setSamplerState(uint32_t stage, SamplerState state, uint32_t value);
uint32_t getSamplerState(uint32_t stage, SamplerState state);
void setTexture(uint32_t stage, uint32_t texture);  // 0: none (the stage reads white)
void setTransform(uint32_t which, const float m[16]);
void setClipPlane(uint32_t index, const float plane[4]);
void setLight(uint32_t index, const Light& light);
void enableLight(uint32_t index, bool on);
void setMaterial(const Material& material);
void setViewport(const Viewport& viewport);
Viewport getViewport();
void setScissorRect(int left, int top, int right, int bottom);
// texture 0: the back buffer.
void setRenderTarget(uint32_t texture);
void setStreamSource(uint32_t buffer, const VertexLayout& layout);
void setIndices(uint32_t buffer);
// Clears the viewport's area: colour (ARGB) when color, depth to z when depth, stencil to 0 when stencil.
void clear(bool color, bool depth, bool stencil, uint32_t argb, float z);
void drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
void drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t startIndex, uint32_t primitiveCount);
// Reads pixels of the current target as ARGB, rows top first (width * height values).
bool readPixels(int x, int y, int width, int height, uint32_t* argb);

// Consecutive small triangle-list draws that share their states, but for the world matrix, the
// texture factor and stage 0's texture, go to OpenGL as one draw, in order and with the same
// pixels; on by default. Turning it off draws what is gathered first.
void setDrawBatching(bool on);
// The OpenGL draws the device has issued so far.
uint64_t deviceDrawCalls();
// The built-in programs the device has built so far (each state combination's program is built
// when it is first needed), and the milliseconds spent building programs.
uint64_t deviceProgramsBuilt();
double deviceProgramBuildMs();

}  // namespace platform::gfx
