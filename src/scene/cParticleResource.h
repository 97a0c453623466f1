// cParticleResource: the "particles" resource (particle-effect descriptions in ".ee" files) and the
// registration of its type with the resource manager.
#pragma once

#include <vector>

#include "app/cResource.h"

class cParticleResource : public cRegisteredResource<cParticleResource> {
public:
    cParticleResource(const NameId& name, cDataAccessor* accessor);
    ~cParticleResource() override;

    // Reads the file's bytes; the effect runtime reads its descriptions from them. False when the
    // bytes cannot be read or there are none.
    bool load() override;
    bool unload() override;
    const NameId& typeId() const override { return type(); }
    static const NameId& type();

    // The description bytes; empty while unloaded.
    const std::vector<u8>& bytes() const { return m_bytes; }

private:
    std::vector<u8> m_bytes;
};

// Registers the "particles" creator and maps the extension "ee" to it.
void registerParticlesResource();
