// cEffectSet: building a technique set from shader resources, choosing and selecting techniques,
// and parameters looked up in every technique's shader.
#include "graphics/cEffectSet.h"

#include "app/cResource.h"
#include "core/NameConstants.h"
#include "graphics/cEffectResource.h"

// Turns a list of technique and shader names into an array of shader resources, one entry per pair
// in list order, and a map from technique to array index. Selecting a technique only moves the
// current index, which draws and parameter objects then read. Each non-null entry is one counted
// reference, given back on destruction.
cEffectSet::cEffectSet(const cTechniqueList& techniques) {
    for (const auto& [technique, shader] : techniques) {
        cResourceHandle<cShaderResource> handle;
        handle.acquire(shader);
        cShaderResource* resource = handle.get();
        if (resource) resource->addRef();
        m_shaders.push_back(resource);
        handle.release();
        // A technique listed twice maps to its last pair: A, B, A gives A index 2, while entry 0
        // stays in the array with its reference.
        m_techniqueIndex[technique] = u32(m_shaders.size() - 1);
    }
    auto chosen = m_techniqueIndex.find(names::engine::kDefault);
    if (chosen == m_techniqueIndex.end()) chosen = m_techniqueIndex.begin();
    if (chosen != m_techniqueIndex.end()) {
        m_currentTechnique = chosen->first;
        m_currentIndex = chosen->second;
    }
}

cEffectSet::~cEffectSet() {
    for (cShaderResource* resource : m_shaders)
        if (resource && resourceManagerAlive()) resource->safeRelease();
    m_shaders.clear();
}

bool cEffectSet::selectTechnique(const NameId& id) {
    auto it = m_techniqueIndex.find(id);
    if (it == m_techniqueIndex.end()) return false;
    m_currentTechnique = id;
    m_currentIndex = it->second;
    return true;
}

cDirectGraphicsShader* cEffectSet::currentShader() const {
    if (m_currentIndex >= m_shaders.size() || !m_shaders[m_currentIndex]) return nullptr;
    return m_shaders[m_currentIndex]->shader();
}

cEffectSetParam cEffectSet::getParameter(const std::string& name) const {
    std::vector<cEffectParam> params;
    params.reserve(m_shaders.size());
    for (cShaderResource* resource : m_shaders) {
        cDirectGraphicsShader* shader = resource ? resource->shader() : nullptr;
        // A missing shader still gets an empty parameter, so the indices keep matching m_shaders.
        params.push_back(shader ? shader->getParameter(name) : cEffectParam());
    }
    // The result points at this set's own index, so it must not be used after the set is
    // destroyed.
    return cEffectSetParam(&m_currentIndex, std::move(params));
}

NameId& cEffectSet::requestedTechnique() {
    static NameId requested;
    return requested;
}

cDirectGraphicsShader* cEffectSet::shaderForDraw() {
    const NameId requested = requestedTechnique();
    // A requested technique the set lacks leaves the current one; one it holds replaces an earlier
    // selectTechnique choice.
    if (requested != m_currentTechnique) selectTechnique(requested);
    cDirectGraphicsShader* shader = currentShader();
    return shader && shader->hasEffect() ? shader : nullptr;
}
