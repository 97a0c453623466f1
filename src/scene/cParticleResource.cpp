// cParticleResource: loading and unloading of ".ee" particle-effect files, and the type's registration.
#include "scene/cParticleResource.h"

#include "app/cResourceManager.h"
#include "core/cStream.h"

cParticleResource::cParticleResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cParticleResource>(name, accessor) {}

cParticleResource::~cParticleResource() = default;

const NameId& cParticleResource::type() {
    static const NameId id("particles");
    return id;
}

bool cParticleResource::load() {
    cMemoryStream stream;
    if (!m_accessor || !m_accessor->readAll(stream) || stream.size() == 0) return false;
    m_bytes.assign(stream.data(), stream.data() + stream.size());
    return true;
}

bool cParticleResource::unload() {
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    return true;
}

void registerParticlesResource() {
    cResourceManager* manager = cResourceManager::instance();
    manager->registerCreator(cParticleResource::type(), &createResource<cParticleResource>);
    manager->registerExtension("ee", cParticleResource::type());
}
