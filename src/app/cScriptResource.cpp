// The "scripts" resource: load builds a cScriptState from the file's bytes, unload closes it.
#include "app/cScriptResource.h"

#include <mutex>

#include "app/cResourceManager.h"
#include "app/cScriptState.h"
#include "core/cStream.h"

cScriptResource::cScriptResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cScriptResource>(name, accessor) {}

cScriptResource::~cScriptResource() {
    leaveResourceRegistry(registry(), this);
    // The container's destructor unloads each resource before deleting it, so the state is
    // normally already null here.
    if (!m_state) return;
    if (resourceManagerAlive()) {
        std::lock_guard<std::recursive_mutex> guard(cResourceManager::instance()->lock());
        delete m_state;
    } else {
        // Without a live manager there is no lock to take.
        delete m_state;
    }
    m_state = nullptr;
}

const NameId& cScriptResource::type() {
    static const NameId id("scripts");
    return id;
}

bool cScriptResource::load() {
    // A resource made from a ".resource" descriptor is created with a null accessor.
    if (!m_accessor) return false;
    cMemoryStream source;
    // An empty file also gives false here, leaving any earlier state in place.
    if (!m_accessor->readAll(source)) return false;
    delete m_state;
    m_state = nullptr;
    m_state = new cScriptState(m_name, source);
    return true;
}

bool cScriptResource::unload() {
    delete m_state;
    m_state = nullptr;
    return true;
}
