// cDirectGraphicsShader: one compiled effect with the engine's standard parameters (matrices, draw
// colour, lights, texture matrices); cEffectParam, the include handler and the effect-path draws.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Types.h"
#include "core/cStream.h"
#include "graphics/cDeviceResource.h"
#include "platform/PlatformGraphics.h"

class NameId;
class cDirectGraphicsTexture;

namespace platform::gfx {
struct EffectProgram;
}

// The language an effect source is written in. HLSL effects have no compiler on this platform: they
// are read, logged as not compiled, and the drawables that hold them draw fixed-function.
enum class cShaderLanguage : u8 { kHlsl, kGlsl };

// One named parameter of an effect; setters on an empty handle do nothing.
struct cEffectParam {
    platform::gfx::EffectProgram* effect = nullptr;
    int handle = -1;

    bool empty() const { return !effect || handle < 0; }
    void setMatrix(const cMatrix& m) const;
    void setMatrixArray(const cMatrix* m, u32 count) const;
    void setFloatArray(const float* values, u32 count) const;
    void setVectorArray(const cVec4* vectors, u32 count) const;
    void setInt(int value) const;
};

class cDirectGraphicsShader : public cDeviceResource {
public:
    // Compiles the effect from the whole content of the stream and looks up the standard
    // parameters. An object is always made; when compilation fails it holds no effect. name only
    // labels the log lines.
    explicit cDirectGraphicsShader(cStream& source, cShaderLanguage language = cShaderLanguage::kHlsl,
                                   const std::string& name = std::string());
    // Releases the effect and leaves the device-resource list.
    ~cDirectGraphicsShader() override;
    cDirectGraphicsShader(const cDirectGraphicsShader&) = delete;
    cDirectGraphicsShader& operator=(const cDirectGraphicsShader&) = delete;

    cEffectParam getParameter(const std::string& name) const;

    // Loads the standard matrices from the device and applies pass 0; false (the device untouched)
    // without an effect or when it cannot be applied.
    bool begin();
    bool end();

    void setColor(const float rgba[4]);
    void setColor(const cColor& color) { setColor(&color.r); }
    void setLightCount(int n);
    void setLightPositions(const float* xyz, u32 count);
    void setLightAmbient(const cVec4* colours, u32 count);
    void setLightDiffuse(const cVec4* colours, u32 count);
    void setLightSpecular(const cVec4* colours, u32 count);
    void setTextureMatrix(u32 stage, const cDirectGraphicsTexture& texture);
    void setTextureMatrix(u32 stage, const cMatrix& m);

    // OpenGL programs survive a reset: nothing to release or re-make.
    void onLostDevice() override {}
    void onResetDevice() override {}

    // Whether an effect exists that compiled, or waits for the main thread to compile it. (An effect
    // made on a loader thread that fails at its first begin stays, failed, so that parameters taken
    // from it stay valid; it draws nothing.)
    bool hasEffect() const;
    cShaderLanguage language() const { return m_language; }
    platform::gfx::EffectProgram* effect() const { return m_effect; }

    // The draw calls of the effect path: between begin and end they draw with the begun effect;
    // otherwise they are the device's own draws.
    static void drawPrimitive(platform::gfx::PrimitiveType type, u32 startVertex, u32 primitiveCount);
    static void drawIndexedPrimitive(platform::gfx::PrimitiveType type, i32 baseVertex, u32 startIndex,
                                     u32 primitiveCount);

private:
    void lookUpStandardParameters();
    // Compiles a waiting effect on the main thread, logging the compiler's messages; whether it is ready.
    bool compileNow();

    platform::gfx::EffectProgram* m_effect = nullptr;
    cShaderLanguage m_language;
    std::string m_name;
    cEffectParam m_texOffset[4];
    cEffectParam m_matrixWorld, m_matrixView, m_matrixProj, m_matrixWorldViewProj, m_matrixViewProj;
    cEffectParam m_color, m_lightCount, m_lightPos, m_lightAmbient, m_lightDiffuse, m_lightSpecular;
};

// The include handler of the effect compiler: an include names a live shader resource exactly as
// the source writes it; a name that is not live expands to empty text.
class cShaderInclude {
public:
    // Always succeeds; data and bytes describe the buffer (empty when the file was not found).
    bool Open(u32 includeType, const char* fileName, const void* parentData, const void** data, u32* bytes);
    // Empties the buffer.
    bool Close(const void* data);

private:
    cMemoryStream m_buffer;
};

// The most bytes an effect's source may reach with its includes expanded (1 MiB).
constexpr size_t kMaxExpandedShaderBytes = size_t(1) << 20;

// The effect's source with its includes expanded (through cShaderInclude, at most 8 levels deep,
// each file at most once on the way down from the effect named name). False, logged and out empty,
// when the text would pass kMaxExpandedShaderBytes.
bool expandShaderIncludes(const std::string& text, const std::string& name, std::string& out);

// Reads all bytes of the live shader resource of that name into out (emptied first); true when out
// is not empty. False, with out untouched, when no such resource is live.
bool readShaderSource(const NameId& name, cStream& out);
