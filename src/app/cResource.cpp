// cResource reference counting and registry entries under the resource manager's lock.
#include "app/cResource.h"

#include "app/cResourceManager.h"
#include "core/cStream.h"

#include <utility>
#include <vector>

cResource::cResource(const NameId& name, cDataAccessor* accessor) : m_accessor(accessor), m_name(name) {}

cResource::~cResource() { delete m_accessor; }

void cResource::configure(const cXmlNode*) {}

void cResource::readInto(cStream& target) {
    if (!m_accessor) return;
    // An empty memory stream (the pack writer's) takes the bytes directly; the stream ends after
    // them either way.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&target); memory && memory->size() == 0) {
        if (!m_accessor->readAll(*memory)) memory->setSize(0);
        memory->seek(0, cStream::kEnd);
        return;
    }
    cMemoryStream bytes;
    if (m_accessor->readAll(bytes)) target.copyFrom(bytes, cStream::kAll);
}

int cResource::addRef() {
    cResourceManager* manager = cResourceManager::instance();
    std::lock_guard<std::recursive_mutex> guard(manager->lock());
    if (m_refCount == 0) load();
    return ++m_refCount;
}

void cResource::release() {
    cResourceManager* manager = cResourceManager::instance();
    std::lock_guard<std::recursive_mutex> guard(manager->lock());
    if (m_refCount > 0) {
        if (--m_refCount == 0) unload();
    }
}

int cResource::safeRelease() {
    if (!resourceManagerAlive()) return m_refCount;
    // The count is read under the lock too: another thread may be taking or dropping a reference.
    std::lock_guard<std::recursive_mutex> guard(cResourceManager::instance()->lock());
    release();
    return m_refCount;
}

bool resourceManagerAlive() {
    cResourceManager::instance();
    return cResourceManager::isAlive();
}

namespace {
// Resources hidden by a later one of the same class and name, oldest first, so that destroying the
// later one makes the earlier one reachable again. Guarded by the manager's lock; never freed, like
// the registries.
using ShadowKey = std::pair<const cResourceRegistry*, NameId>;
std::map<ShadowKey, std::vector<cResource*>>& shadowed() {
    static auto* map = new std::map<ShadowKey, std::vector<cResource*>>();
    return *map;
}
}  // namespace

void enterResourceRegistry(cResourceRegistry& registry, cResource* resource) {
    if (!resourceManagerAlive()) return;
    std::lock_guard<std::recursive_mutex> guard(cResourceManager::instance()->lock());
    cResource*& entry = registry[resource->name()];
    if (entry && entry != resource) shadowed()[{&registry, resource->name()}].push_back(entry);
    entry = resource;
}

void leaveResourceRegistry(cResourceRegistry& registry, cResource* resource) {
    if (!resourceManagerAlive() || registry.empty()) return;
    std::lock_guard<std::recursive_mutex> guard(cResourceManager::instance()->lock());
    auto hidden = shadowed().find({&registry, resource->name()});
    auto it = registry.find(resource->name());
    if (it != registry.end() && it->second == resource) {
        // The name falls back to the latest earlier resource that still lives, if any.
        if (hidden != shadowed().end()) {
            it->second = hidden->second.back();
            hidden->second.pop_back();
            if (hidden->second.empty()) shadowed().erase(hidden);
        } else {
            registry.erase(it);
        }
    } else if (hidden != shadowed().end()) {
        // A hidden resource leaves: the entry (another resource's) stays as it is.
        auto& list = hidden->second;
        for (auto at = list.begin(); at != list.end(); ++at) {
            if (*at == resource) {
                list.erase(at);
                break;
            }
        }
        if (list.empty()) shadowed().erase(hidden);
    }
}
