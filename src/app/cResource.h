// Resources: cResource (named, counted, loaded on first reference), cDataAccessor (the source of a
// resource's bytes), the per-class registries from name to live resource, and cResourceHandle.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "core/Types.h"
#include "core/cNameRegistry.h"

class cStream;
class cMemoryStream;
class cXmlNode;

// The owned source of one resource's bytes: a loose file or a pack entry.
class cDataAccessor {
public:
    // The lock a reader holds around each seek-and-read on getStream's stream when that stream is
    // shared with other entries (a pack); null when it is not shared.
    virtual std::recursive_mutex* getLock() { return nullptr; }
    // A readable stream over the bytes; the accessor keeps it. Streaming readers wrap it together
    // with getLock.
    virtual cStream* getStream() = 0;
    virtual bool isValid() const { return true; }
    virtual ~cDataAccessor() = default;
    // Replaces out's content with all bytes of the resource; true when at least one byte was read.
    virtual bool readAll(cMemoryStream& out) = 0;
    // Gives back what getStream opened.
    virtual void releaseStream() {}
    // The file the bytes come from, for messages; empty when they have no file of their own.
    virtual std::string fileName() const { return {}; }
};

// The base of every resource class. A resource is created unloaded with count 0 when its container
// is mounted; the first reference loads it and the last release unloads it, both under the
// resource manager's lock.
class cResource {
public:
    // Takes ownership of accessor (which may be null for a resource made from a descriptor).
    cResource(const NameId& name, cDataAccessor* accessor);
    cResource(const cResource&) = delete;
    cResource& operator=(const cResource&) = delete;

    // Builds the usable data from the accessor's bytes.
    virtual bool load() = 0;
    // Sets the resource up from the "resource" element of a ".resource" descriptor; the base does nothing.
    virtual void configure(const cXmlNode* node);
    // True when configure found nothing this resource is made of (a text table without texts, a
    // scene without objects), so that the descriptor's reader can name the file.
    virtual bool configuredEmpty() const { return false; }
    // Drops the usable data.
    virtual bool unload() = 0;
    // Appends the resource's packable bytes to target: by default all bytes of the accessor, nothing
    // without one. Classes configured from descriptors write what their load reads back from a pack.
    virtual void readInto(cStream& target);
    // The id of the class's type string ("xml", "texture", ...).
    virtual const NameId& typeId() const = 0;
    // Deletes the accessor.
    virtual ~cResource();

    // Takes a reference (loading at count 0) and returns the new count.
    int addRef();
    // Drops a reference (unloading when it was the last); nothing at count 0.
    void release();
    // release while the manager is alive; after the manager's end it does nothing. Returns the count.
    int safeRelease();

    const NameId& name() const { return m_name; }
    cDataAccessor* accessor() const { return m_accessor; }
    int refCount() const { return m_refCount; }

protected:
    cDataAccessor* m_accessor;
    NameId m_name;
    i32 m_refCount = 0;
};

// A resource class's registry: name to the live object of that class created last under the name.
using cResourceRegistry = std::map<NameId, cResource*>;

// Registry entry and removal under the manager's lock, skipped once the manager has ended. Removal
// erases the name's entry only when it holds this very resource (another container's resource of
// the same name keeps its entry).
void enterResourceRegistry(cResourceRegistry& registry, cResource* resource);
void leaveResourceRegistry(cResourceRegistry& registry, cResource* resource);

// Base of a resource class T with its own registry:
//     class cXmlResource : public cRegisteredResource<cXmlResource> { ... };
// The constructor enters the object under its name and the destructor removes it again. Base
// lets a class family share an intermediate class (cRegisteredResource<T, cSomeResourceBase>).
template <class T, class Base = cResource>
class cRegisteredResource : public Base {
public:
    // The class's registry, made on first use; it outlives every resource (it is never freed, so
    // resources destroyed at process exit can still leave it).
    static cResourceRegistry& registry() {
        static cResourceRegistry* map = new cResourceRegistry();
        return *map;
    }
    // The live object of that name, or null (looked up without the lock).
    static T* find(const NameId& name) {
        cResourceRegistry& map = registry();
        auto it = map.find(name);
        return it == map.end() ? nullptr : static_cast<T*>(it->second);
    }

protected:
    cRegisteredResource(const NameId& name, cDataAccessor* accessor) : Base(name, accessor) {
        enterResourceRegistry(registry(), this);
    }
    ~cRegisteredResource() override { leaveResourceRegistry(registry(), this); }
};

// Whether the resource manager exists now (creating it when it does not) and has not ended yet.
bool resourceManagerAlive();

// A typed pointer holding one reference to a live resource of class T (T derives from
// cRegisteredResource<T>). Releasing is the owner's duty (release, or the destructor); a handle
// destroyed after the manager's end only forgets its pointer.
template <class T>
class cResourceHandle {
public:
    cResourceHandle() = default;
    cResourceHandle(const cResourceHandle&) = delete;
    cResourceHandle& operator=(const cResourceHandle&) = delete;
    cResourceHandle(cResourceHandle&& other) noexcept : m_resource(other.m_resource) { other.m_resource = nullptr; }
    cResourceHandle& operator=(cResourceHandle&& other) noexcept {
        if (this != &other) {
            release();
            m_resource = other.m_resource;
            other.m_resource = nullptr;
        }
        return *this;
    }
    ~cResourceHandle() { release(); }

    // Refers to the live T of that name (loading it when nobody held it), or to nothing when no
    // T has that name. Acquiring the name already held changes nothing.
    void acquire(const NameId& name) {
        T* target = nullptr;
        if (resourceManagerAlive()) {
            target = T::find(name);
            if (target) target->addRef();  // temporary reference: loads once, no unload in between
        }
        if (target != m_resource) {
            if (m_resource && resourceManagerAlive()) m_resource->safeRelease();
            m_resource = target;
            if (m_resource) m_resource->addRef();
        }
        if (target) target->safeRelease();
    }
    void acquireByName(const char* name) { acquire(NameId(name)); }

    // Drops the held reference and empties the handle.
    void release() {
        if (m_resource && resourceManagerAlive()) m_resource->safeRelease();
        m_resource = nullptr;
    }
    // Empties the handle without touching the resource: for a resource whose container has been
    // removed (which destroys its resources whatever their counts).
    void forget() { m_resource = nullptr; }

    T* get() const { return m_resource; }
    T* operator->() const { return m_resource; }
    explicit operator bool() const { return m_resource != nullptr; }

private:
    T* m_resource = nullptr;
};
