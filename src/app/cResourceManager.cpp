// cResourceManager: the type and extension tables, the mounted containers, pack writing to files.
#include "app/cResourceManager.h"

#include "app/cDataResource.h"
#include "app/cTextTableResource.h"
#include "app/cResourcesContainer.h"
#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "core/cStream.h"

namespace {

// The extensions of the known resource types. A type whose class has not registered its creator
// yet is unknown to createByExtension: its files are logged and skipped by the containers.
struct ExtensionType {
    const char* extension;
    const char* type;
};
constexpr ExtensionType kExtensionTable[] = {
    {"xml", "xml"},         {"ini", "ini"},         {"dat", "data_accessor"}, {"lua", "scripts"},
    {"bmp", "texture"},     {"jpg", "texture"},     {"tga", "texture"},       {"png", "texture"},
    {"ctex", "texture"},    {"dds", "dds_texture"}, {"pvr", "pvr_texture"},   {"atc", "atc_texture"},
    {"font", "font"},       {"gscene", "gscene"},   {"hlsl", "hlsl"},         {"glsl", "glsl"},
    {"ee", "particles"},    {"anim", "anim_texture"}, {"wav", "sound"},       {"ogg", "sound"},
    {"ogv", "ogv"},
};

}  // namespace

cResourceManager::cResourceManager() {
    for (const ExtensionType& entry : kExtensionTable) registerExtension(entry.extension, NameId(entry.type));
    // The plain data types ("xml", "ini", "data_accessor") and the text tables are the manager's own.
    registerDataResourceCreators(*this);
    registerTextTableCreator(*this);
}

cResourceManager::~cResourceManager() {
    // The resources destroyed here still leave their registries: the lock and the maps live until
    // the end of this body.
    removeAllContainers();
    m_creators.clear();
    m_extensions.clear();
}

void cResourceManager::registerCreator(const NameId& type, cResourceCreator creator) { m_creators[type] = creator; }

void cResourceManager::registerExtension(const std::string& extension, const NameId& type) {
    m_extensions[extension] = type;
}

cResourceCreator cResourceManager::findCreator(const NameId& type) const {
    auto it = m_creators.find(type);
    return it == m_creators.end() ? nullptr : it->second;
}

NameId cResourceManager::findExtensionType(const std::string& extension) const {
    auto it = m_extensions.find(extension);
    return it == m_extensions.end() ? NameId() : it->second;
}

cResource* cResourceManager::createByExtension(const std::string& extension, const NameId& name,
                                               cDataAccessor* accessor) {
    auto type = m_extensions.find(extension);
    if (type == m_extensions.end()) return nullptr;
    cResourceCreator creator = findCreator(type->second);
    return creator ? creator(name, accessor) : nullptr;
}

std::string cResourceManager::containerKey(const std::string& path) {
    // The folder is dropped (backslashes and '/' both separate); the name keeps its case and the
    // extension is lower-cased by cPathParts.
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
    cPathParts parts(trimmed);
    return parts.extension.empty() ? parts.baseName : parts.baseName + "." + parts.extension;
}

bool cResourceManager::addContainer(const std::string& path) {
    const std::string key = containerKey(path);
    if (m_containers.count(key)) return false;
    auto* container = new cResourcesContainer(path);
    if (!container->isValid()) {
        delete container;
        return false;
    }
    m_containers[key] = container;
    return true;
}

bool cResourceManager::removeContainer(const std::string& path) {
    auto it = m_containers.find(containerKey(path));
    if (it == m_containers.end()) return false;
    cResourcesContainer* container = it->second;
    m_containers.erase(it);
    destroyContainer(container);
    return true;
}

void cResourceManager::addRemovalListener(const void* owner, RemovalListener listener) {
    m_removalListeners[owner] = std::move(listener);
}

void cResourceManager::removeRemovalListener(const void* owner) { m_removalListeners.erase(owner); }

void cResourceManager::destroyContainer(cResourcesContainer* container) {
    // A listener may remove itself (or another) while it is told.
    const std::map<const void*, RemovalListener> listeners = m_removalListeners;
    for (const auto& [owner, listener] : listeners) {
        if (m_removalListeners.count(owner) && listener) listener(*container);
    }
    delete container;
}

cResourcesContainer* cResourceManager::findContainer(const std::string& path) const {
    auto it = m_containers.find(containerKey(path));
    return it == m_containers.end() ? nullptr : it->second;
}

bool cResourceManager::writePack(const std::string& path, cStream& out) {
    cResourcesContainer* container = findContainer(path);
    return container && container->writePack(out);
}

bool cResourceManager::writePackFile(const std::string& path, const std::string& packPath) {
    cResourcesContainer* container = findContainer(path);
    return container && container->writePackFile(packPath);
}

void cResourceManager::removeAllContainers() {
    std::map<std::string, cResourcesContainer*> containers;
    containers.swap(m_containers);
    for (auto& [key, container] : containers) destroyContainer(container);
}
