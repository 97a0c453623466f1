// The resource manager: type creators, the extension table, the mounted containers and the lock
// that serialises reference counting, loading and unloading.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "app/cResource.h"
#include "core/cSingleton.h"

class cStream;
class cResourcesContainer;

// Makes the resource of a type: allocates and constructs it with (name, accessor); the resource takes
// ownership of accessor.
using cResourceCreator = cResource* (*)(const NameId& name, cDataAccessor* accessor);

// The creator of a class constructed with (name, accessor): registerCreator(type, &createResource<T>).
template <class T>
cResource* createResource(const NameId& name, cDataAccessor* accessor) {
    return new T(name, accessor);
}

class cResourceManager : public cSingleton<cResourceManager> {
public:
    const char* className() const override { return "cResourceManager"; }

    // creators[type] = creator; a later registration replaces an earlier one. Main thread, start-up.
    void registerCreator(const NameId& type, cResourceCreator creator);
    // extensions[extension] = type (lower case, without the dot); a later one replaces an earlier one.
    void registerExtension(const std::string& extension, const NameId& type);
    // The creator of type, or null.
    cResourceCreator findCreator(const NameId& type) const;
    // The type registered for the extension, or an invalid NameId.
    NameId findExtensionType(const std::string& extension) const;
    // creator(name, accessor) of the extension's type (exact match; callers pass it lower-cased).
    // Null when the extension or its type's creator is not registered; the accessor then stays
    // with the caller.
    cResource* createByExtension(const std::string& extension, const NameId& name, cDataAccessor* accessor);

    // Mounts a content folder tree or an "rpfe" pack under the path's container key (the file name
    // with its extension lower-cased). False when that key is already mounted, and false (logged,
    // nothing mounted) when the path is neither a folder nor a readable, well-formed pack.
    bool addContainer(const std::string& path);
    // Destroys the container of path's key with all its resources; false when none is mounted.
    bool removeContainer(const std::string& path);
    // Writes the container of path's key as an "rpfe" pack into out (which must allow seeking back
    // and overwriting); false when none is mounted or the pack would pass 4 GiB.
    bool writePack(const std::string& path, cStream& out);
    // Writes the container of path's key as an "rpfe" pack file at packPath, through a temporary
    // file in the same folder renamed over packPath at the end; a failure leaves no partial pack
    // (and any old file at packPath as it was) and gives false.
    bool writePackFile(const std::string& path, const std::string& packPath);
    // Destroys every container in key order.
    void removeAllContainers();

    // Told just before a container is destroyed with all its resources (whatever their counts), while
    // they are still whole: a holder of one of them lets go of it there. One listener per owner;
    // adding again replaces it. Main thread.
    using RemovalListener = std::function<void(const cResourcesContainer& container)>;
    void addRemovalListener(const void* owner, RemovalListener listener);
    void removeRemovalListener(const void* owner);

    // The container mounted under path's key, or null.
    cResourcesContainer* findContainer(const std::string& path) const;
    // The container key of a path: its last part, with the extension lower-cased.
    static std::string containerKey(const std::string& path);

    // The re-entrant lock of counts, loads, unloads and registries.
    std::recursive_mutex& lock() { return m_lock; }

    ~cResourceManager() override;

private:
    friend class cSingleton<cResourceManager>;
    cResourceManager();

    std::recursive_mutex m_lock;
    std::map<NameId, cResourceCreator> m_creators;
    std::map<std::string, cResourcesContainer*> m_containers;
    std::map<std::string, NameId> m_extensions;
    std::map<const void*, RemovalListener> m_removalListeners;

    void destroyContainer(cResourcesContainer* container);
};
