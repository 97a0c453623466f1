// Texture resources: loading, unloading and reloading their texture, and the registration of the
// texture types and extensions.
#include "graphics/cTextureResource.h"

#include "app/cResourceManager.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphicsTexture.h"

// Turns a resource's stored bytes into a texture object that the resource owns. Loading and
// reloading both read the file through the accessor and hand the bytes to decode, which calls the
// virtual makeTexture, so a subclass can change the decoding alone. Loading replaces the held
// object, while reloading swaps the image inside it. The registration functions tie type keys to
// creators and file extensions to those keys.
cTextureResource::cTextureResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cTextureResource>(name, accessor) {}

cTextureResource::~cTextureResource() {
    delete m_texture;
    m_texture = nullptr;
}

cDirectGraphicsTexture* cTextureResource::makeTexture(cMemoryStream& bytes) {
    // Decoding has to start at the first byte, wherever filling the stream left its position.
    bytes.seek(0, cStream::kBegin);
    return new cDirectGraphicsTexture(bytes, kPixelUnknown, kPoolManaged);
}

cDirectGraphicsTexture* cMaskedTextureResource::makeTexture(cMemoryStream& bytes) {
    bytes.seek(0, cStream::kBegin);
    return loadMaskedTexture(bytes);
}

cDirectGraphicsTexture* cTextureResource::decode(cMemoryStream& bytes) {
    cDirectGraphicsTexture* texture = makeTexture(bytes);
    // The decoder's own entry carries only its error code: this one says which resource it was.
    if (!texture || !texture->hasTexture()) {
        VLOG(kLogError, "Texture \"%s\": its image did not load\n", name().toString().c_str());
    }
    return texture;
}

bool cTextureResource::load() {
    cMemoryStream bytes;
    if (!m_accessor || !m_accessor->readAll(bytes)) return true;
    cDirectGraphicsTexture* texture = decode(bytes);
    if (!texture) return true;
    // The old texture is deleted only once decode has given a new one, so a null from makeTexture
    // leaves m_texture as it was.
    delete m_texture;
    m_texture = texture;
    return true;
}

bool cTextureResource::unload() {
    delete m_texture;
    m_texture = nullptr;
    return true;
}

void cTextureResource::reload() {
    if (!m_texture) return;
    cMemoryStream bytes;
    if (!m_accessor || !m_accessor->readAll(bytes)) return;
    cDirectGraphicsTexture* fresh = decode(bytes);
    if (!fresh) return;
    // After the swap fresh holds the old image, so deleting it frees that image while m_texture
    // keeps its address.
    m_texture->swap(*fresh);
    delete fresh;
}

const NameId& textureTypeKey() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const NameId id("texture");
    return id;
}
const NameId& ddsTextureTypeKey() {
    static const NameId id("dds_texture");
    return id;
}
const NameId& pvrTextureTypeKey() {
    static const NameId id("pvr_texture");
    return id;
}
const NameId& atcTextureTypeKey() {
    static const NameId id("atc_texture");
    return id;
}
const NameId& maskedTextureTypeKey() {
    static const NameId id("ctex_texture");
    return id;
}

void registerTextureTypes(cResourceManager& manager) {
    manager.registerCreator(textureTypeKey(), &createResource<cPlainTextureResource>);
    manager.registerCreator(ddsTextureTypeKey(), &createResource<cDdsTextureResource>);
    manager.registerCreator(pvrTextureTypeKey(), &createResource<cPvrTextureResource>);
    manager.registerCreator(atcTextureTypeKey(), &createResource<cAtcTextureResource>);
    manager.registerExtension("dds", ddsTextureTypeKey());
    for (const char* extension : {"bmp", "jpg", "tga", "png"}) manager.registerExtension(extension, textureTypeKey());
    manager.registerExtension("pvr", pvrTextureTypeKey());
    manager.registerExtension("atc", atcTextureTypeKey());
}

void registerMaskedTextureType(cResourceManager& manager) {
    manager.registerCreator(maskedTextureTypeKey(), &createResource<cMaskedTextureResource>);
    manager.registerExtension("ctex", maskedTextureTypeKey());
}

bool cTextureResource::readByName(const NameId& name, cMemoryStream& out) {
    if (!resourceManagerAlive()) return false;
    cTextureResource* resource = find(name);
    if (!resource || !resource->m_accessor) return false;
    // Emptied first because success is judged by the size afterwards: old contents would pass for
    // the file's bytes if readAll failed.
    out.setSize(0);
    out.seek(0, cStream::kBegin);
    resource->m_accessor->readAll(out);
    return out.size() > 0;
}
