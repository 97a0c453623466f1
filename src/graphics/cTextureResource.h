// Texture resources: cTextureResource (one texture made from a content file) for the image types
// "texture", "dds_texture", "pvr_texture" and "atc_texture", and the masked images of "ctex" files.
#pragma once

#include "app/cResource.h"

class cDirectGraphicsTexture;
class cResourceManager;

// The base of every texture resource; all texture classes share its registry (name to resource).
class cTextureResource : public cRegisteredResource<cTextureResource> {
public:
    ~cTextureResource() override;

    // Reads the file and makes its texture in the file's own pixel format. A file that cannot be
    // read keeps the previous texture; one that cannot be decoded gives a texture that draws nothing
    // (logged once). True in every case.
    bool load() override;
    // Deletes the texture.
    bool unload() override;
    // The texture; null while unloaded.
    virtual cDirectGraphicsTexture* getTexture() { return m_texture; }
    // Reads the file again and swaps the new image into the held texture object (so pointers to it
    // stay valid); nothing while unloaded.
    virtual void reload();

    // Replaces out's contents with the stored file bytes of the live texture resource of that name,
    // taking no reference and loading nothing. False when the resource manager has ended, no such
    // texture is registered or its file is empty.
    static bool readByName(const NameId& name, cMemoryStream& out);

protected:
    cTextureResource(const NameId& name, cDataAccessor* accessor);
    // Makes a texture from the file's bytes: never null for plain images.
    virtual cDirectGraphicsTexture* makeTexture(cMemoryStream& bytes);
    // makeTexture, with a log entry naming the resource when its image did not load.
    cDirectGraphicsTexture* decode(cMemoryStream& bytes);

    cDirectGraphicsTexture* m_texture = nullptr;
};

// The plain image classes differ only in the type they report.
template <const NameId& (*Type)()>
class cImageTextureResource : public cTextureResource {
public:
    cImageTextureResource(const NameId& name, cDataAccessor* accessor) : cTextureResource(name, accessor) {}
    const NameId& typeId() const override { return Type(); }
};

const NameId& textureTypeKey();     // "texture": bmp, jpg, tga, png
const NameId& ddsTextureTypeKey();  // "dds_texture"
const NameId& pvrTextureTypeKey();  // "pvr_texture"
const NameId& atcTextureTypeKey();  // "atc_texture"
const NameId& maskedTextureTypeKey();  // "ctex_texture": masked images

using cPlainTextureResource = cImageTextureResource<&textureTypeKey>;
using cDdsTextureResource = cImageTextureResource<&ddsTextureTypeKey>;
using cPvrTextureResource = cImageTextureResource<&pvrTextureTypeKey>;
using cAtcTextureResource = cImageTextureResource<&atcTextureTypeKey>;

// A masked image (colour image plus alpha mask); its load leaves no texture when the colour part
// fails.
class cMaskedTextureResource : public cTextureResource {
public:
    cMaskedTextureResource(const NameId& name, cDataAccessor* accessor) : cTextureResource(name, accessor) {}
    const NameId& typeId() const override { return maskedTextureTypeKey(); }

protected:
    cDirectGraphicsTexture* makeTexture(cMemoryStream& bytes) override;
};

// Registers the creators of "texture", "dds_texture", "pvr_texture" and "atc_texture", then maps
// "dds", "bmp", "jpg", "tga", "png", "pvr" and "atc" to them.
void registerTextureTypes(cResourceManager& manager);
// Registers the masked class under its own type key and maps "ctex" to it.
void registerMaskedTextureType(cResourceManager& manager);
