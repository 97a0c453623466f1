// Lazily created process-wide managers and the registry that deletes them at exit, newest first.
#pragma once

#include <list>

class cSingletonBase {
public:
    cSingletonBase();
    virtual const char* className() const = 0;
    virtual ~cSingletonBase();
    // One-time initialisation, called by the accessor right after construction.
    virtual void init() {}
};

// The process-wide list of managers, in order of construction unless moved.
class cSingletonRegistry {
public:
    static void addBack(cSingletonBase* object);
    static void addFront(cSingletonBase* object);
    static void remove(cSingletonBase* object);
    // Unlinks object and inserts it right in front of anchor (at the back when anchor is not
    // listed); being in front, object is destroyed after anchor.
    static void moveBefore(cSingletonBase* anchor, cSingletonBase* object);
    // Deletes the managers from the back of the list until it is empty.
    static void destroyAll();
    // The list, front to back (for tests and diagnostics).
    static const std::list<cSingletonBase*>& entries();
};

// The accessor of a manager class T: creates T on first use, calls init once, keeps an alive flag.
// A manager's destructor clears the flag; the instance pointer stays set.
template <class T>
class cSingleton : public cSingletonBase {
public:
    static T* instance() {
        if (!s_instance) {
            s_instance = new T();
            static_cast<cSingletonBase*>(s_instance)->init();
            s_alive = true;
        }
        return s_instance;
    }
    static bool isAlive() { return s_alive; }
    // The instance pointer without creating it (null before first use).
    static T* existing() { return s_instance; }

protected:
    cSingleton() = default;
    ~cSingleton() override { s_alive = false; }

private:
    static inline T* s_instance = nullptr;
    static inline bool s_alive = false;
};
