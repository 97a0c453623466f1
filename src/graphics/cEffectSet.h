// cEffectSet: the techniques of one "geffect" resource, each drawn by the shader of one shader
// resource, with the current technique; cEffectSetParam, a parameter looked up in every technique.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "graphics/cDirectGraphicsShader.h"

class cShaderResource;

using cTechniqueList = std::vector<std::pair<NameId, NameId>>;  // {technique, shader resource}

// One named parameter in the shader of every technique of a set; it follows the set's current
// technique without a new lookup.
class cEffectSetParam {
public:
    cEffectSetParam() = default;
    cEffectSetParam(const u32* currentIndex, std::vector<cEffectParam> params)
        : m_currentIndex(currentIndex), m_params(std::move(params)) {}

    // The element of the current technique (empty when there is none).
    cEffectParam current() const {
        if (!m_currentIndex || *m_currentIndex >= m_params.size()) return cEffectParam();
        return m_params[*m_currentIndex];
    }
    u32 count() const { return u32(m_params.size()); }
    const cEffectParam& at(u32 i) const { return m_params[i]; }

    void setMatrix(const cMatrix& m) const { current().setMatrix(m); }
    void setMatrixArray(const cMatrix* m, u32 count) const { current().setMatrixArray(m, count); }
    void setFloatArray(const float* values, u32 count) const { current().setFloatArray(values, count); }
    void setVectorArray(const cVec4* vectors, u32 count) const { current().setVectorArray(vectors, count); }
    void setInt(int value) const { current().setInt(value); }

private:
    const u32* m_currentIndex = nullptr;
    std::vector<cEffectParam> m_params;
};

class cEffectSet {
public:
    // One shader entry per pair, each holding a reference on the live shader resource of that name
    // (null when none is live); then the technique "default", or else the first-interned one.
    explicit cEffectSet(const cTechniqueList& techniques);
    // Releases every shader reference.
    virtual ~cEffectSet();
    cEffectSet(const cEffectSet&) = delete;
    cEffectSet& operator=(const cEffectSet&) = delete;

    // Makes id the current technique; false (nothing changes) when the set does not hold it.
    bool selectTechnique(const NameId& id);
    // The compiled shader of the current technique's entry; null when the entry is null or its
    // resource holds no shader.
    cDirectGraphicsShader* currentShader() const;
    cEffectSetParam getParameter(const std::string& name) const;

    // The technique every draw asks its set for (never set by the engine: the unset id).
    static NameId& requestedTechnique();
    // What a draw routine calls before it begins the effect: asks for the requested technique when
    // it differs from the current one, then answers the current shader when it holds an effect that
    // can draw, or null (the draw takes the fixed-function path).
    cDirectGraphicsShader* shaderForDraw();

    const std::vector<cShaderResource*>& shaders() const { return m_shaders; }
    const std::map<NameId, u32>& techniqueIndex() const { return m_techniqueIndex; }
    NameId currentTechnique() const { return m_currentTechnique; }
    u32 currentIndex() const { return m_currentIndex; }

private:
    std::vector<cShaderResource*> m_shaders;
    std::map<NameId, u32> m_techniqueIndex;
    NameId m_currentTechnique;
    u32 m_currentIndex = 0;
};
