// Effect resources: shader resources that compile their source, the placeholders, the "geffect"
// resource with its checked binary reader and its writer, and the registration of their types.
#include "graphics/cEffectResource.h"

#include <cstring>
#include <map>

#include "app/cResourceManager.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cXmlNode.h"
#include "graphics/cGModel.h"

// ---- Types --------------------------------------------------------------------------------------------------

const std::string& shaderTypeText() {
    static const std::string text("hlsl");
    return text;
}

const NameId& hlslType() {
    // A function-local static is built on the first call, so these ids can be used from other
    // files' static initialisers without depending on initialisation order.
    static const NameId id(shaderTypeText());
    return id;
}

const NameId& glslType() {
    static const NameId id("glsl");
    return id;
}

// ---- cShaderResource ----------------------------------------------------------------------------------------

cShaderResource::cShaderResource(const NameId& name, cDataAccessor* accessor, cShaderLanguage language)
    : cRegisteredResource<cShaderResource>(name, accessor), m_language(language) {}

cShaderResource::~cShaderResource() { unload(); }

// Reports success even when there is no accessor or the data cannot be read; m_shader then keeps
// its earlier value, which may be null. Callers must test the shader itself instead of relying on
// the result.
bool cShaderResource::load() {
    cMemoryStream bytes;
    if (m_accessor && m_accessor->readAll(bytes)) {
        // The new shader is complete before the old one is deleted, so a reload replaces it in one
        // step.
        auto* shader = new cDirectGraphicsShader(bytes, m_language, m_name.toString());
        delete m_shader;
        m_shader = shader;
    }
    return true;
}

bool cShaderResource::unload() {
    // Clearing the pointer lets unload() be called again, as the destructor does, without deleting
    // twice.
    delete m_shader;
    m_shader = nullptr;
    return true;
}

// One class serves both languages, so the type id follows the language given at construction.
const NameId& cShaderResource::typeId() const { return m_language == cShaderLanguage::kGlsl ? glslType() : hlslType(); }

// ---- Binary form --------------------------------------------------------------------------------------------

bool readEffectBinary(const u8* data, size_t size, cEffectBinary& out, std::string* why) {
    out = cEffectBinary();
    // Every failure goes through here, which empties out again so that a caller never sees
    // half-read names or pairs.
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        out = cEffectBinary();
        return false;
    };
    // The layout is a u32 name count, each name as a u32 length and its bytes, a u32 pair count,
    // then each pair as two u32 indices into the names: technique first, shader second. Bytes
    // after the last pair are not examined.
    cByteReader reader(data, size);
    u32 nameCount = 0;
    if (!reader.readU32(nameCount, "name count")) return fail("no name count");
    // Every name takes at least its 4-byte length.
    if (!reader.fits(nameCount, 4)) return fail("name count " + std::to_string(nameCount) + " passes the data");
    out.names.reserve(nameCount);
    for (u32 i = 0; i < nameCount; ++i) {
        u32 length = 0;
        std::span<const u8> name;
        if (!reader.readU32(length, "name length")) return fail("name " + std::to_string(i) + " has no length");
        if (!reader.readSpan(name, length, "name"))
            return fail("name " + std::to_string(i) + " of " + std::to_string(length) + " bytes passes the data");
        // The length is passed explicitly because the stored names need no terminating zero.
        out.names.emplace_back(reinterpret_cast<const char*>(name.data()), name.size());
    }
    u32 pairCount = 0;
    if (!reader.readU32(pairCount, "pair count")) return fail("no pair count");
    // A pair takes 8 bytes, two u32 values. This check covers all pairs at once, which is why the
    // reads in the loop ignore their results.
    if (!reader.fits(pairCount, 8)) return fail("pair count " + std::to_string(pairCount) + " passes the data");
    out.pairs.reserve(pairCount);
    for (u32 i = 0; i < pairCount; ++i) {
        u32 technique = 0, shader = 0;
        reader.readU32(technique, "pair");
        reader.readU32(shader, "pair");
        // With 3 names, the indices 0 to 2 pass and 3 fails. cEffectResource::load() relies on
        // this when it indexes the names without a check of its own.
        if (technique >= nameCount || shader >= nameCount)
            return fail("pair " + std::to_string(i) + " names an entry beyond the " + std::to_string(nameCount) +
                        " names");
        out.pairs.emplace_back(technique, shader);
    }
    return true;
}

void writeEffectBinary(const cTechniqueList& techniques, cStream& out) {
    cEffectBinary binary;
    std::map<std::string, u32> index;
    // Returns the index of a name, adding it on first use, so a name shared by several pairs is
    // stored once. The pairs (a, x) and (b, x) give the names a, x, b and the index pairs (0, 1)
    // and (2, 1).
    auto indexOf = [&](const NameId& id) {
        const std::string& text = id.toString();
        auto it = index.find(text);
        if (it != index.end()) return it->second;
        binary.names.push_back(text);
        index.emplace(text, u32(binary.names.size() - 1));
        return u32(binary.names.size() - 1);
    };
    for (const auto& [technique, shader] : techniques) {
        // Looking up the technique in its own statement fixes the order in which names are added.
        // As two arguments of one call, the lookups could run in either order and the output could
        // differ between compilers.
        const u32 t = indexOf(technique);
        binary.pairs.emplace_back(t, indexOf(shader));
    }
    // Field order and sizes must stay in step with readEffectBinary(). An empty list still writes
    // both counts as zero, which the reader accepts as an effect without techniques.
    cByteWriter bytes;
    bytes.u32le(u32(binary.names.size()));
    for (const std::string& name : binary.names) bytes.string(name);
    bytes.u32le(u32(binary.pairs.size()));
    for (const auto& [t, s] : binary.pairs) bytes.u32le(t).u32le(s);
    if (bytes.size()) out.write(bytes.data().data(), u32(bytes.size()));
}

// ---- cEffectResource ----------------------------------------------------------------------------------------

const NameId& cEffectResource::type() {
    static const NameId id("geffect");
    return id;
}

cEffectResource::cEffectResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cEffectResource>(name, accessor) {}

cEffectResource::~cEffectResource() { unload(); }

// Takes every child element whatever its name, and appends, so a second call adds to the list. A
// missing attribute gives a default NameId and the entry is still kept. Entries added here make
// load() ignore the binary data.
void cEffectResource::configure(const cXmlNode* node) {
    if (!node) return;
    static const NameId tech("tech"), shader("shader");
    for (const cXmlNode* child = node->firstChild; child; child = child->next) {
        const cXmlNode* t = child->findAttribute(tech);
        const cXmlNode* s = child->findAttribute(shader);
        m_techniques.emplace_back(t ? NameId(t->value) : NameId(), s ? NameId(s->value) : NameId());
    }
}

bool cEffectResource::load() {
    // The binary is read only while the list is empty. Since unload() keeps m_techniques, a later
    // load() rebuilds the set from the list without reading the data again.
    if (m_techniques.empty() && m_accessor) {
        cMemoryStream bytes;
        if (m_accessor->readAll(bytes)) {
            cEffectBinary binary;
            std::string why;
            if (!readEffectBinary(bytes.data(), size_t(bytes.size()), binary, &why)) {
                VLOG(kLogError, "Effect '%s' is damaged: %s\n", m_name.toString().c_str(), why.c_str());
                // Damaged data also drops the set from an earlier load, so effectSet() does not go
                // on serving it. Data that cannot be read at all is treated differently: a set is
                // built from the empty list and load() succeeds.
                delete m_effectSet;
                m_effectSet = nullptr;
                return false;
            }
            for (const auto& [t, s] : binary.pairs) m_techniques.emplace_back(NameId(binary.names[t]), NameId(binary.names[s]));
        }
    }
    // The new set takes its references before the old one drops its own, so shared shaders stay loaded.
    auto* set = new cEffectSet(m_techniques);
    delete m_effectSet;
    m_effectSet = set;
    return true;
}

bool cEffectResource::unload() {
    delete m_effectSet;
    m_effectSet = nullptr;
    return true;
}

void cEffectResource::readInto(cStream& target) { writeEffectBinary(m_techniques, target); }

// ---- Registration -------------------------------------------------------------------------------------------

namespace {

cResource* createHlslPlaceholder(const NameId& name, cDataAccessor* accessor) {
    return new cShaderPlaceholderResource(name, accessor, hlslType());
}
cResource* createGlslPlaceholder(const NameId& name, cDataAccessor* accessor) {
    return new cShaderPlaceholderResource(name, accessor, glslType());
}
cResource* createHlslShader(const NameId& name, cDataAccessor* accessor) {
    return new cShaderResource(name, accessor, cShaderLanguage::kHlsl);
}
cResource* createGlslShader(const NameId& name, cDataAccessor* accessor) {
    return new cShaderResource(name, accessor, cShaderLanguage::kGlsl);
}

cEffectSet* modelEffectSet(cResource* resource) {
    // The type id must be compared before the cast, because static_cast does no check of its own
    // and a resource of another class would be misread.
    if (!resource || resource->typeId() != cEffectResource::type()) return nullptr;
    return static_cast<cEffectResource*>(resource)->effectSet();
}
// Passes a null set through as a null shader. The three functions below use the shader without a
// test, so the caller must stop when this returns null.
cDirectGraphicsShader* modelShader(cEffectSet* set) { return set ? set->shaderForDraw() : nullptr; }
void modelSetColor(cDirectGraphicsShader* shader, const float rgba[4]) { shader->setColor(rgba); }
bool modelBegin(cDirectGraphicsShader* shader) { return shader->begin(); }
void modelEnd(cDirectGraphicsShader* shader) { shader->end(); }

}  // namespace

// Uses the same ids and extensions as registerShaderType(), but its creators make placeholders
// that carry the type id and do not compile a shader.
void registerShaderPlaceholderTypes(cResourceManager& manager) {
    manager.registerCreator(hlslType(), &createHlslPlaceholder);
    manager.registerExtension(shaderTypeText(), hlslType());
    manager.registerCreator(glslType(), &createGlslPlaceholder);
    manager.registerExtension("glsl", glslType());
}

// Besides the creator, this hands cGModel the functions through which it reaches effects: find the
// set of a resource, pick its shader, set the colour, and bracket drawing with begin and end.
void registerEffectType(cResourceManager& manager) {
    manager.registerCreator(cEffectResource::type(), &createResource<cEffectResource>);
    cGModelEffectOps ops;
    ops.effectSet = &modelEffectSet;
    ops.currentShader = &modelShader;
    ops.setColor = &modelSetColor;
    ops.begin = &modelBegin;
    ops.end = &modelEnd;
    cGModel::setEffectOps(ops);
}

void registerShaderType() {
    // The manager is used without a null test, so it must exist before this is called.
    cResourceManager* manager = cResourceManager::instance();
    manager->registerCreator(hlslType(), &createHlslShader);
    manager->registerExtension(shaderTypeText(), hlslType());
    manager->registerCreator(glslType(), &createGlslShader);
    manager->registerExtension("glsl", glslType());
}
