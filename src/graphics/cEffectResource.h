// Effect resources: "hlsl" and "glsl" shader resources (placeholders while shaders are off, compiled
// shaders once they are on), the "geffect" technique set with its binary form, and their types.
#pragma once

#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/Types.h"
#include "graphics/cDirectGraphicsShader.h"
#include "graphics/cEffectSet.h"

class cResourceManager;

// An effect source file once shaders are enabled: its load compiles the source into a shader.
class cShaderResource : public cRegisteredResource<cShaderResource> {
public:
    cShaderResource(const NameId& name, cDataAccessor* accessor, cShaderLanguage language = cShaderLanguage::kHlsl);
    ~cShaderResource() override;

    // Reads the file and makes a new shader from it (replacing the held one); bytes that cannot be
    // read keep the held shader. Always true: a source that does not compile leaves a shader
    // without effect.
    bool load() override;
    // Deletes the shader.
    bool unload() override;
    const NameId& typeId() const override;

    cDirectGraphicsShader* shader() const { return m_shader; }
    cShaderLanguage language() const { return m_language; }

private:
    cDirectGraphicsShader* m_shader = nullptr;
    cShaderLanguage m_language;
};

// An "hlsl" or "glsl" file while shaders are off: its load and unload do nothing.
class cShaderPlaceholderResource : public cResource {
public:
    cShaderPlaceholderResource(const NameId& name, cDataAccessor* accessor, const NameId& type)
        : cResource(name, accessor), m_type(type) {}
    bool load() override { return true; }
    bool unload() override { return true; }
    const NameId& typeId() const override { return m_type; }

private:
    NameId m_type;
};

// The binary form of a technique list: a name table and pairs of indices into it.
struct cEffectBinary {
    std::vector<std::string> names;
    std::vector<std::pair<u32, u32>> pairs;  // {technique name index, shader name index}
};

// Reads the binary form from size bytes: false, with why set, when a count, a length or an index
// does not fit the data (nothing is read outside the bytes). Bytes after the last pair are ignored.
bool readEffectBinary(const u8* data, size_t size, cEffectBinary& out, std::string* why);
// The binary form of the techniques: each text once in the name table, in order of first use.
void writeEffectBinary(const cTechniqueList& techniques, cStream& out);

// A "geffect" resource: a list of {technique, shader resource} pairs from a descriptor or from its
// binary form, and the technique set its load builds.
class cEffectResource : public cRegisteredResource<cEffectResource> {
public:
    cEffectResource(const NameId& name, cDataAccessor* accessor);
    ~cEffectResource() override;

    // Without pairs yet, reads them from the binary form of the accessor's bytes; then builds a new
    // effect set from the pairs. A damaged binary form is logged and leaves no pairs and no set
    // (false).
    bool load() override;
    // One pair per child element: attributes "tech" and "shader" (a missing one gives the unset id).
    void configure(const cXmlNode* node) override;
    // Deletes the set.
    bool unload() override;
    // Writes the binary form of the pairs.
    void readInto(cStream& target) override;
    const NameId& typeId() const override { return type(); }
    // "geffect"
    static const NameId& type();

    const cTechniqueList& techniques() const { return m_techniques; }
    cEffectSet* effectSet() const { return m_effectSet; }

private:
    cTechniqueList m_techniques;
    cEffectSet* m_effectSet = nullptr;
};

// "hlsl": the type key and file extension of the shader type.
const std::string& shaderTypeText();
const NameId& hlslType();
const NameId& glslType();

// The placeholder "hlsl" and "glsl" types with their file extensions; the device's constructor calls
// this after the texture types.
void registerShaderPlaceholderTypes(cResourceManager& manager);
// The "geffect" type (no file extension: descriptors and packs make them), and the effect paths of
// models; the device's constructor calls this last.
void registerEffectType(cResourceManager& manager);
// Replaces the placeholders: "hlsl" and "glsl" files become shader resources. Called by the device
// once it has enabled shaders; resources made before keep their class.
void registerShaderType();
