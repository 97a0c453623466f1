// The engine's reference-counted owning pointer, delegates (callbacks bound to an object), cObject.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

// Plain base of classes that are deleted through a base pointer.
class cObject {
public:
    virtual ~cObject() = default;
};

// Reference-counted pointer {object, separately allocated count}. Counts are plain integers:
// all copies of one pointer are used by one thread at a time.
// GCC 12 cannot see that a count is freed only after its last holder and warns about uses of it
// along paths that never happen.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
template <class T>
class cSharedPtr {
public:
    cSharedPtr() = default;
    explicit cSharedPtr(T* p) : m_object(p), m_count(p ? new int(1) : nullptr) {}
    cSharedPtr(const cSharedPtr& other) : m_object(other.m_object), m_count(other.m_count) {
        if (m_count) ++*m_count;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    cSharedPtr(const cSharedPtr<U>& other) : m_object(other.m_object), m_count(other.m_count) {
        if (m_count) ++*m_count;
    }
    cSharedPtr(cSharedPtr&& other) noexcept : m_object(other.m_object), m_count(other.m_count) {
        other.m_object = nullptr;
        other.m_count = nullptr;
    }
    ~cSharedPtr() { release(); }

    cSharedPtr& operator=(const cSharedPtr& other) {
        // Take the new reference before dropping the old one, so assigning a pointer to itself
        // (or to a copy sharing its object) never frees the object.
        if (other.m_count) ++*other.m_count;
        T* object = other.m_object;
        int* count = other.m_count;
        release();
        m_object = object;
        m_count = count;
        return *this;
    }
    cSharedPtr& operator=(cSharedPtr&& other) noexcept {
        if (this != &other) {
            release();
            m_object = other.m_object;
            m_count = other.m_count;
            other.m_object = nullptr;
            other.m_count = nullptr;
        }
        return *this;
    }

    // Drops the current reference and holds p with a new count of 1 (empty when p is null).
    void reset(T* p = nullptr) {
        release();
        if (p) {
            m_object = p;
            m_count = new int(1);
        }
    }

    // Drops the reference; the last one deletes the object and the count.
    void release() {
        if (m_count) {
            if (--*m_count < 1) {
                delete m_object;
                delete m_count;
            }
        }
        m_object = nullptr;
        m_count = nullptr;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool empty() const { return m_count == nullptr; }
    int useCount() const { return m_count ? *m_count : 0; }

private:
    template <class U>
    friend class cSharedPtr;
    T* m_object = nullptr;
    int* m_count = nullptr;
};
#pragma GCC diagnostic pop

// A callable heap object remembering which function to call on which object. Every kind of use
// calls invoke with its own argument list; the arguments and the result pass through unchanged.
class cDelegateBase {
public:
    // The object that receives the call.
    virtual void* target() const = 0;
    // The identity of the bound function.
    virtual const void* function() const = 0;
    virtual ~cDelegateBase() = default;

    // Calls the bound function; Sig is the function type it was bound with, e.g.
    // d->invoke<void(const std::string&)>(text). A call with another signature aborts.
    template <class Sig, class... P>
    decltype(auto) invoke(P&&... args) const {
        return invokeAs(static_cast<Sig*>(nullptr), std::forward<P>(args)...);
    }

protected:
    using AnyThunk = void (*)();
    cDelegateBase(AnyThunk thunk, const std::type_info& signature) : m_thunk(thunk), m_signature(&signature) {}

private:
    template <class R, class... A, class... P>
    R invokeAs(R (*)(A...), P&&... args) const {
        if (*m_signature != typeid(R(A...))) signatureMismatch(typeid(R(A...)).name(), m_signature->name());
        using Thunk = R (*)(const cDelegateBase*, A...);
        return reinterpret_cast<Thunk>(m_thunk)(this, std::forward<P>(args)...);
    }
    [[noreturn]] static void signatureMismatch(const char* called, const char* bound) {
        std::fprintf(stderr, "delegate called as %s but bound as %s\n", called, bound);
        std::abort();
    }

    AnyThunk m_thunk;
    const std::type_info* m_signature;
};

// Binds an object to one of its member functions: {code address, this-adjustment, target}.
class cDelegate : public cDelegateBase {
public:
    template <class O, class C, class R, class... A>
    cDelegate(O* object, R (C::*method)(A...))
        : cDelegateBase(reinterpret_cast<AnyThunk>(&thunk<C, R, A...>), typeid(R(A...))),
          m_target(static_cast<C*>(object)) {
        static_assert(sizeof(method) == sizeof(m_code) + sizeof(m_adjust), "member pointer layout");
        std::memcpy(&m_code, &method, sizeof(m_code));
        std::memcpy(&m_adjust, reinterpret_cast<const char*>(&method) + sizeof(m_code), sizeof(m_adjust));
    }
    template <class O, class C, class R, class... A>
    cDelegate(O* object, R (C::*method)(A...) const)
        : cDelegateBase(reinterpret_cast<AnyThunk>(&constThunk<C, R, A...>), typeid(R(A...))),
          m_target(const_cast<C*>(static_cast<const C*>(object))) {
        static_assert(sizeof(method) == sizeof(m_code) + sizeof(m_adjust), "member pointer layout");
        std::memcpy(&m_code, &method, sizeof(m_code));
        std::memcpy(&m_adjust, reinterpret_cast<const char*>(&method) + sizeof(m_code), sizeof(m_adjust));
    }

    void* target() const override { return m_target; }
    const void* function() const override { return reinterpret_cast<const void*>(m_code); }
    std::intptr_t thisAdjust() const { return m_adjust; }

private:
    template <class M>
    M method() const {
        M m = nullptr;
        std::memcpy(&m, &m_code, sizeof(m_code));
        std::memcpy(reinterpret_cast<char*>(&m) + sizeof(m_code), &m_adjust, sizeof(m_adjust));
        return m;
    }
    template <class C, class R, class... A>
    static R thunk(const cDelegateBase* self, A... args) {
        auto d = static_cast<const cDelegate*>(self);
        auto m = d->method<R (C::*)(A...)>();
        C* object = static_cast<C*>(d->m_target);
        return (object->*m)(std::forward<A>(args)...);
    }
    template <class C, class R, class... A>
    static R constThunk(const cDelegateBase* self, A... args) {
        auto d = static_cast<const cDelegate*>(self);
        auto m = d->method<R (C::*)(A...) const>();
        const C* object = static_cast<const C*>(d->m_target);
        return (object->*m)(std::forward<A>(args)...);
    }

    std::uintptr_t m_code = 0;
    std::intptr_t m_adjust = 0;
    void* m_target;
};

// Binds a plain function to a context object, which the function receives as its first argument.
class cFunctionDelegate : public cDelegateBase {
public:
    template <class Ctx, class R, class... A>
    cFunctionDelegate(R (*fn)(Ctx*, A...), Ctx* context)
        : cDelegateBase(reinterpret_cast<AnyThunk>(&thunk<Ctx, R, A...>), typeid(R(A...))),
          m_function(reinterpret_cast<AnyThunk>(fn)),
          m_context(const_cast<std::remove_const_t<Ctx>*>(context)) {}

    void* target() const override { return m_context; }
    const void* function() const override { return reinterpret_cast<const void*>(m_function); }

private:
    template <class Ctx, class R, class... A>
    static R thunk(const cDelegateBase* self, A... args) {
        auto d = static_cast<const cFunctionDelegate*>(self);
        auto fn = reinterpret_cast<R (*)(Ctx*, A...)>(d->m_function);
        return fn(static_cast<Ctx*>(d->m_context), std::forward<A>(args)...);
    }

    AnyThunk m_function;
    void* m_context;
};

// Allocates a cDelegate binding object to method; callers wrap it in a cSharedPtr at once.
template <class O, class M>
cDelegate* makeDelegate(O* object, M method) {
    return new cDelegate(object, method);
}

// Two delegate pointers are equal when both are empty, or both bind the same target and function.
template <class T, class U,
          class = std::enable_if_t<std::is_base_of_v<cDelegateBase, T> && std::is_base_of_v<cDelegateBase, U>>>
bool operator==(const cSharedPtr<T>& a, const cSharedPtr<U>& b) {
    if (!a.get() || !b.get()) return !a.get() && !b.get();
    return a->target() == b->target() && a->function() == b->function();
}
