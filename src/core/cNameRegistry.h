// Interned names: NameId, the process-wide cNameRegistry, and the NamePath / ObjectPath value types.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

// A 32-bit id of an interned text. Ids are 1, 2, 3, ... in order of first interning; -1 means "no name".
class NameId {
public:
    static constexpr u32 kInvalid = 0xFFFFFFFFu;

    NameId() = default;
    explicit NameId(const std::string& text) { assign(text); }
    explicit NameId(const char* text) { assign(std::string_view(text ? text : "")); }
    explicit NameId(std::string_view text) { assign(text); }

    static constexpr NameId fromValue(u32 value) {
        NameId n;
        n.m_id = value;
        return n;
    }

    NameId& assign(const std::string& text) { return assign(std::string_view(text)); }
    NameId& assign(std::string_view text);

    constexpr u32 value() const { return m_id; }
    constexpr bool isValid() const { return m_id != kInvalid; }
    // The text of this id (empty for an id no entry carries), looked up under the registry's lock.
    const std::string& toString() const;

    friend constexpr bool operator==(NameId a, NameId b) { return a.m_id == b.m_id; }
    friend constexpr bool operator!=(NameId a, NameId b) { return a.m_id != b.m_id; }
    friend constexpr bool operator<(NameId a, NameId b) { return a.m_id < b.m_id; }

private:
    u32 m_id = kInvalid;
};

template <>
struct std::hash<NameId> {
    size_t operator()(NameId n) const noexcept { return n.value(); }
};

// A short lock for single map operations: an atomic flag, spinning (and yielding) when taken.
class cSpinLock {
public:
    void lock() {
        while (m_flag.exchange(true, std::memory_order_acquire)) {
            while (m_flag.load(std::memory_order_relaxed)) std::this_thread::yield();
        }
    }
    bool try_lock() { return !m_flag.exchange(true, std::memory_order_acquire); }
    void unlock() { m_flag.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_flag{false};
};

// The one registry of interned texts. Its lock is the innermost lock of the program.
class cNameRegistry {
public:
    static cNameRegistry* instance();

    // Interns text and returns its id (the lock is taken inside).
    u32 intern(std::string_view text);
    // Looks text up without interning it.
    std::optional<NameId> findEntry(std::string_view text);
    // Text of an id. Unknown ids give a shared empty string. Texts live in blocks that never move
    // and an id is published only once its text is complete, so this needs no lock.
    const std::string& findText(u32 id) const;
    // Number of entries, which is also the last id handed out.
    u32 count() const { return m_count.load(std::memory_order_acquire); }

    cSpinLock& lock() { return m_lock; }

    // For fuzz harnesses, which intern every name of millions of inputs: forgets the entries
    // interned after a mark (a count() taken earlier), frees their texts and hands their ids out
    // again. Single-threaded use only; nothing may keep an id or a text of a forgotten entry, so
    // every lazily interned constant must be interned before the mark.
    void rollBackTo(u32 mark);

private:
    cNameRegistry();
    struct Slot {
        const std::string* text;
        u32 hash;
        u32 id;
    };
    static constexpr u32 kBlockBits = 12;
    static constexpr u32 kBlockSize = 1u << kBlockBits;
    static constexpr u32 kMaxBlocks = 1u << 14;
    void grow();
    std::string& slotFor(u32 index);

    cSpinLock m_lock;
    std::vector<Slot> m_slots;  // open addressing, power-of-two size, at most half full
    // Texts by id - 1, in blocks of kBlockSize that are allocated once and never freed or moved.
    std::atomic<std::string*> m_blocks[kMaxBlocks] = {};
    std::atomic<u32> m_count{0};
};

// Cached registry pointer; interning sites test it before calling cNameRegistry::instance.
extern std::atomic<cNameRegistry*> g_nameRegistry;

// A three-part name {section, group, key}, written as the three texts joined by backslashes.
struct NamePath {
    NameId section;
    NameId group;
    NameId key;

    NamePath() = default;
    explicit NamePath(const std::string& text) { parse(text); }

    void parse(const std::string& text);
    static void toString(const NamePath& path, std::string& out);
    std::string toString() const {
        std::string out;
        toString(*this, out);
        return out;
    }
    friend bool operator==(const NamePath& a, const NamePath& b) {
        return a.section == b.section && a.group == b.group && a.key == b.key;
    }
};

// A path cursor into a tree of named objects: the first backslash-separated part and the rest.
struct ObjectPath {
    NameId head;
    std::string rest;

    ObjectPath() = default;
    explicit ObjectPath(const std::string& path) { assign(path); }

    void assign(const std::string& path);
    ObjectPath tail() const;
};

// Key getter of the factory key of a plain scene object, "object".
NameId objectTypeId();
