// cDirectGraphicsShader: effect creation from source (includes expanded through cShaderInclude),
// the standard parameters, begin/end of pass 0 and the effect-path draws; readShaderSource.
#include "graphics/cDirectGraphicsShader.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "core/cLog.h"
#include "core/cNameRegistry.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cEffectResource.h"
#include "platform/PlatformShaders.h"

namespace gfx = platform::gfx;

namespace {

// Depth counts from the effect itself at 0, so a file at depth 8 still has its text copied in, but
// the includes it names are left out.
constexpr int kMaxIncludeDepth = 8;

// One expansion of an effect's includes: the names on the way down from the effect to the file
// being expanded, and the text so far, which never grows past kMaxExpandedShaderBytes.
struct IncludeExpansion {
    // One handler with one buffer serves the whole recursion, so an included text must be copied
    // out before a deeper level opens the next file.
    cShaderInclude handler;
    std::string label;
    // The effect's own name sits at the front and the file being expanded at the back; names are
    // pushed and popped around the recursive call.
    std::vector<std::string> path;
    std::string out;

    // Subtracting from the bound avoids an overflowing sum, and cannot wrap because out never
    // exceeds the bound. With 1,048,570 bytes held, 6 more fit and 7 are refused, leaving out as
    // it was.
    bool append(const std::string& text, size_t from, size_t count) {
        if (count > kMaxExpandedShaderBytes - out.size()) return false;
        out.append(text, from, count);
        return true;
    }
    bool append(const std::string& text) { return append(text, 0, text.size()); }
};

// Appends the text with every `#include "name"` (or <name>) line replaced by the included bytes,
// each include itself expanded, and a #line directive so that messages keep the file's line
// numbers. An include of a file already on the way down (a file that includes itself, directly or
// through others) is left out. False as soon as the text would pass the bound.
bool expandIncludes(const std::string& text, IncludeExpansion& expansion) {
    const int depth = static_cast<int>(expansion.path.size()) - 1;
    size_t pos = 0;
    // Counts lines of this text alone, from 1; a nested expansion keeps its own count.
    u32 line = 1;
    while (pos < text.size()) {
        // end stops before the newline and next lies after it, so a copied line keeps its newline.
        // A last line without one ends at the text's size.
        size_t end = text.find('\n', pos);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        // On a blank line this search runs on into later lines, which is why p must also lie
        // before end. The quote and bracket searches below are held to the line in the same way.
        size_t p = text.find_first_not_of(" \t", pos);
        std::string name;
        bool isInclude = false;
        if (p != std::string::npos && p < end && text.compare(p, 8, "#include") == 0) {
            size_t open = text.find_first_of("\"<", p + 8);
            if (open != std::string::npos && open < end) {
                const char closing = text[open] == '"' ? '"' : '>';
                size_t close = text.find(closing, open + 1);
                if (close != std::string::npos && close < end) {
                    name = text.substr(open + 1, close - open - 1);
                    isInclude = true;
                }
            }
        }
        // A directive without a complete quoted or bracketed name on its line counts as ordinary
        // text and reaches the compiler unchanged.
        if (!isInclude) {
            if (!expansion.append(text, pos, next - pos)) return false;
        } else if (std::find(expansion.path.begin(), expansion.path.end(), name) != expansion.path.end()) {
            VLOG(kLogNotice, "Effect '%s': '%s' includes itself (through '%s'); that include is left out\n",
                 expansion.label.c_str(), name.c_str(), expansion.path.back().c_str());
            // The bare newline stands in for the dropped line, so later line numbers stay right
            // without a #line directive.
            if (!expansion.append("\n")) return false;
        } else if (depth >= kMaxIncludeDepth) {
            VLOG(kLogNotice, "Effect '%s': includes nested deeper than %d levels; '%s' is left out\n",
                 expansion.label.c_str(), kMaxIncludeDepth, name.c_str());
            if (!expansion.append("\n")) return false;
        } else {
            const void* data = nullptr;
            u32 bytes = 0;
            expansion.handler.Open(0, name.c_str(), nullptr, &data, &bytes);
            // The bytes are copied because Close empties the buffer they point into. A name that
            // is not live gives empty text here, and the expansion carries on.
            std::string included(static_cast<const char*>(data ? data : ""), data ? bytes : 0);
            expansion.handler.Close(data);
            // The name stays on the path just while its own text is expanded, so two sibling
            // includes of one file are both expanded; a cycle alone is cut.
            expansion.path.push_back(name);
            const bool expanded = expandIncludes(included, expansion);
            expansion.path.pop_back();
            if (!expanded || !expansion.append("\n#line " + std::to_string(line + 1) + "\n")) return false;
        }
        pos = next;
        ++line;
    }
    return true;
}

}  // namespace

bool expandShaderIncludes(const std::string& text, const std::string& name, std::string& out) {
    IncludeExpansion expansion;
    expansion.label = name;
    expansion.path.push_back(name);
    expansion.out.reserve(std::min(text.size(), kMaxExpandedShaderBytes));
    if (!expandIncludes(text, expansion)) {
        VLOG(kLogError, "Effect '%s': its source with its includes passes %zu bytes; the effect is not made\n",
             name.c_str(), kMaxExpandedShaderBytes);
        out.clear();
        return false;
    }
    out = std::move(expansion.out);
    return true;
}

// ---- cEffectParam ------------------------------------------------------------------------------------------

void cEffectParam::setMatrix(const cMatrix& m) const {
    // Passes the address of the first element with a count of 16, which relies on the matrix
    // holding its four rows contiguously.
    if (!empty()) gfx::setEffectFloats(effect, handle, &m.m[0][0], 16);
}

void cEffectParam::setMatrixArray(const cMatrix* m, u32 count) const {
    if (empty() || !m) return;
    // Flattens the matrices row by row: element (r, c) of matrix i lands at i * 16 + r * 4 + c, so
    // row 2, column 3 of matrix 1 is float 27.
    std::vector<float> values(size_t(count) * 16);
    for (u32 i = 0; i < count; ++i)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) values[size_t(i) * 16 + size_t(r) * 4 + size_t(c)] = m[i].m[r][c];
    gfx::setEffectFloats(effect, handle, values.data(), u32(values.size()));
}

// count is in floats, not in vectors or lights; callers multiply it out themselves.
void cEffectParam::setFloatArray(const float* values, u32 count) const {
    if (!empty() && values) gfx::setEffectFloats(effect, handle, values, count);
}

// Spreads the vectors into x, y, z, w order, so two vectors become 8 floats.
void cEffectParam::setVectorArray(const cVec4* vectors, u32 count) const {
    if (empty() || !vectors) return;
    std::vector<float> values;
    values.reserve(size_t(count) * 4);
    for (u32 i = 0; i < count; ++i)
        for (float v : {vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w}) values.push_back(v);
    gfx::setEffectFloats(effect, handle, values.data(), u32(values.size()));
}

void cEffectParam::setInt(int value) const {
    if (!empty()) gfx::setEffectInt(effect, handle, value);
}

// ---- cDirectGraphicsShader --------------------------------------------------------------------------------

cDirectGraphicsShader::cDirectGraphicsShader(cStream& source, cShaderLanguage language, const std::string& name)
    : m_language(language), m_name(name) {
    cMemoryStream bytes;
    // The stream may arrive at any position; rewinding makes the copy cover it from its first
    // byte.
    source.seek(0, cStream::kBegin);
    bytes.copyFrom(source, source.size());
    const std::string text(reinterpret_cast<const char*>(bytes.data()), size_t(bytes.size()));

    // This branch leaves m_effect null, so the parameters stay empty, their setters do nothing and
    // begin() returns false.
    if (language == cShaderLanguage::kHlsl) {
        // No HLSL compiler exists here: the compiler's answer is this one message.
        VLOG(kLogNotice, "Effect '%s': %s\n", m_name.c_str(),
             "HLSL effects cannot be compiled on this system; it draws through the fixed-function path");
    } else {
        // A source whose includes swell it past the bound is refused: it draws fixed-function.
        std::string expanded;
        if (expandShaderIncludes(text, m_name, expanded)) m_effect = gfx::createEffectProgram(expanded);
        // Away from the main thread the effect compiles at its first begin.
        if (m_effect && gfx::onDeviceThread() && !compileNow()) {
            // Destroying a failed effect is possible here because no parameter has been taken from
            // it yet. After construction callers may hold its pointer, so a later failure leaves
            // it in place.
            gfx::destroyEffectProgram(m_effect);
            m_effect = nullptr;
        }
    }
    // Must come after the effect's fate is settled, since the parameters copy the m_effect
    // pointer.
    lookUpStandardParameters();

    std::lock_guard<std::recursive_mutex> guard(cDirectGraphics::lock());
    cDirectGraphics::addDeviceResource(this);
}

cDirectGraphicsShader::~cDirectGraphicsShader() {
    // An effect still begun is ended first, so the platform layer is not left with a destroyed
    // program as its active one.
    if (m_effect && gfx::activeEffect() == m_effect) gfx::endEffect();
    gfx::destroyEffectProgram(m_effect);
    m_effect = nullptr;
    cDirectGraphics::removeDeviceResource(this);
}

bool cDirectGraphicsShader::hasEffect() const {
    return m_effect && gfx::effectState(m_effect) != gfx::EffectState::kFailed;
}

bool cDirectGraphicsShader::compileNow() {
    if (!m_effect) return false;
    // Once the state has left kPending it is the answer, so a failed effect is not compiled again
    // at the next begin().
    if (gfx::effectState(m_effect) != gfx::EffectState::kPending) return gfx::effectState(m_effect) == gfx::EffectState::kReady;
    std::string messages;
    const bool ok = gfx::compileEffectProgram(m_effect, &messages);
    // Messages are logged whatever the result, so those of a successful compile show up too.
    if (!messages.empty()) VLOG(kLogNotice, "Effect '%s':\n%s\n", m_name.c_str(), messages.c_str());
    return ok;
}

// A name the effect does not have yields an empty parameter, so an effect may declare just the
// ones it uses.
void cDirectGraphicsShader::lookUpStandardParameters() {
    m_matrixWorld = getParameter("g_matrixWorld");
    m_matrixView = getParameter("g_matrixView");
    m_matrixProj = getParameter("g_matrixProj");
    m_matrixWorldViewProj = getParameter("g_matrixWorldViewProj");
    m_matrixViewProj = getParameter("g_matrixViewProj");
    m_color = getParameter("g_color");
    m_lightPos = getParameter("g_lightPos");
    m_lightAmbient = getParameter("g_lightAmbient");
    m_lightDiffuse = getParameter("g_lightDiffuse");
    m_lightSpecular = getParameter("g_lightSpecular");
    m_lightCount = getParameter("g_lightCount");
    for (int stage = 0; stage < 4; ++stage) m_texOffset[stage] = getParameter("g_texOffset" + std::to_string(stage));
}

// The result holds a bare pointer to this shader's effect and must not be used after the shader is
// destroyed.
cEffectParam cDirectGraphicsShader::getParameter(const std::string& name) const {
    cEffectParam param;
    if (!m_effect) return param;
    const int handle = gfx::effectParameter(m_effect, name);
    if (handle >= 0) {
        param.effect = m_effect;
        param.handle = handle;
    }
    return param;
}

// Compiles a waiting effect first, then hands over the matrices as published at this moment, so
// the device's matrices must be up to date before the call.
bool cDirectGraphicsShader::begin() {
    if (!m_effect) return false;
    if (!compileNow()) return false;
    m_matrixWorld.setMatrix(cDirectGraphics::worldMatrix());
    m_matrixView.setMatrix(cDirectGraphics::viewMatrix());
    m_matrixProj.setMatrix(cDirectGraphics::projectionMatrix());
    m_matrixWorldViewProj.setMatrix(cDirectGraphics::worldViewProjectionMatrix());
    m_matrixViewProj.setMatrix(cDirectGraphics::viewProjectionMatrix());
    return gfx::beginEffect(m_effect);
}

// Ends the effect just when it is the active one, so a stray call leaves another shader's effect
// running; the result is true either way.
bool cDirectGraphicsShader::end() {
    if (m_effect && gfx::activeEffect() == m_effect) gfx::endEffect();
    return true;
}

void cDirectGraphicsShader::setColor(const float rgba[4]) { m_color.setFloatArray(rgba, 4); }

void cDirectGraphicsShader::setLightCount(int n) { m_lightCount.setInt(n); }

// count is in lights of three floats: 4 lights pass 12 floats.
void cDirectGraphicsShader::setLightPositions(const float* xyz, u32 count) { m_lightPos.setFloatArray(xyz, 3 * count); }

void cDirectGraphicsShader::setLightAmbient(const cVec4* colours, u32 count) { m_lightAmbient.setVectorArray(colours, count); }

void cDirectGraphicsShader::setLightDiffuse(const cVec4* colours, u32 count) { m_lightDiffuse.setVectorArray(colours, count); }

void cDirectGraphicsShader::setLightSpecular(const cVec4* colours, u32 count) {
    m_lightSpecular.setVectorArray(colours, count);
}

// Stages 0 to 3 have a parameter; a higher stage is ignored.
void cDirectGraphicsShader::setTextureMatrix(u32 stage, const cDirectGraphicsTexture& texture) {
    if (stage < 4) m_texOffset[stage].setMatrix(texture.textureMatrix());
}

void cDirectGraphicsShader::setTextureMatrix(u32 stage, const cMatrix& m) {
    if (stage < 4) m_texOffset[stage].setMatrix(m);
}

void cDirectGraphicsShader::drawPrimitive(gfx::PrimitiveType type, u32 startVertex, u32 primitiveCount) {
    gfx::drawPrimitiveWithEffect(type, startVertex, primitiveCount);
}

void cDirectGraphicsShader::drawIndexedPrimitive(gfx::PrimitiveType type, i32 baseVertex, u32 startIndex,
                                                 u32 primitiveCount) {
    gfx::drawIndexedPrimitiveWithEffect(type, baseVertex, startIndex, primitiveCount);
}

// ---- Includes ---------------------------------------------------------------------------------------------

bool cShaderInclude::Open(u32 /*includeType*/, const char* fileName, const void* /*parentData*/, const void** data,
                          u32* bytes) {
    // A null name is looked up as an empty one. A failed lookup leaves m_buffer untouched, so
    // Close must follow each Open or the previous file's bytes would be returned again.
    readShaderSource(NameId(fileName ? fileName : ""), m_buffer);
    // The pointer leads into m_buffer and is good until Close or the next Open.
    if (data) *data = m_buffer.size() ? m_buffer.data() : nullptr;
    if (bytes) *bytes = u32(m_buffer.size());
    return true;
}

bool cShaderInclude::Close(const void* /*data*/) {
    m_buffer.setSize(0);
    return true;
}

bool readShaderSource(const NameId& name, cStream& out) {
    cShaderResource* resource = cShaderResource::find(name);
    if (!resource) return false;
    // Emptying first keeps the tail of a longer earlier text from surviving behind a shorter one.
    // If the read then fails, out stays empty and the result is false.
    out.setSize(0);
    out.seek(0, cStream::kBegin);
    cMemoryStream bytes;
    if (resource->accessor() && resource->accessor()->readAll(bytes) && bytes.size()) {
        out.write(bytes.data(), u32(bytes.size()));
        // Rewinds so that the caller reads from the first byte instead of the end of the write.
        out.seek(0, cStream::kBegin);
    }
    return out.size() != 0;
}
