// Interning and reverse lookup of names, and the parsing of name paths.
#include "core/cNameRegistry.h"

#include <stdexcept>

// Gives each distinct text a small integer id and turns ids back into text; the path types split
// backslash-separated text into such ids. Under a spin lock, cNameRegistry probes a hash table
// whose slots point to strings held in fixed blocks. An id is the string's index plus one, which
// leaves 0 for no entry. The blocks never move, so growing the table leaves ids and text
// references valid, and findText can go from id to text without the table. NameId loads this
// pointer and falls back to instance() while it is null.
std::atomic<cNameRegistry*> g_nameRegistry{nullptr};

namespace {
const std::string& emptyText() {
    static const std::string* empty = new std::string();  // lives until the process ends
    return *empty;
}

u32 hashText(std::string_view text) {
    return static_cast<u32>(std::hash<std::string_view>{}(text));
}

// Interned on the first call, so it doesn't depend on the order of static initialisers.
NameId defaultId() {
    static const NameId id("default");
    return id;
}
}  // namespace

cNameRegistry::cNameRegistry() : m_slots(1024, Slot{nullptr, 0, 0}) {}

cNameRegistry* cNameRegistry::instance() {
    // Built at the first interning (during static initialisation, or safely by whichever thread
    // comes first); never destroyed, so names stay valid for every exit-time destructor.
    static cNameRegistry* const registry = [] {
        emptyText();
        auto* r = new cNameRegistry();
        g_nameRegistry.store(r, std::memory_order_release);
        return r;
    }();
    return registry;
}

// Doubling keeps the size a power of two, which the index masks need. The stored hashes place the
// entries again without reading their texts.
void cNameRegistry::grow() {
    std::vector<Slot> bigger(m_slots.size() * 2, Slot{nullptr, 0, 0});
    const size_t mask = bigger.size() - 1;
    for (const Slot& s : m_slots) {
        if (!s.text) continue;
        size_t i = s.hash & mask;
        while (bigger[i].text) i = (i + 1) & mask;
        bigger[i] = s;
    }
    m_slots.swap(bigger);
}

// Called with m_lock held. Allocates a block when its first index is asked for and throws once
// kMaxBlocks are used up; intern calls it before touching slot or count, so a throw leaves both
// unchanged.
std::string& cNameRegistry::slotFor(u32 index) {
    const u32 block = index >> kBlockBits;
    if (block >= kMaxBlocks) throw std::length_error("name registry full");
    std::string* texts = m_blocks[block].load(std::memory_order_relaxed);
    if (!texts) {
        texts = new std::string[kBlockSize];
        m_blocks[block].store(texts, std::memory_order_release);
    }
    return texts[index & (kBlockSize - 1)];
}

u32 cNameRegistry::intern(std::string_view text) {
    const u32 h = hashText(text);
    std::lock_guard<cSpinLock> guard(m_lock);
    const size_t mask = m_slots.size() - 1;
    size_t i = h & mask;
    while (const std::string* t = m_slots[i].text) {
        if (m_slots[i].hash == h && *t == text) return m_slots[i].id;
        i = (i + 1) & mask;
    }
    const u32 count = m_count.load(std::memory_order_relaxed);
    std::string& stored = slotFor(count);
    stored.assign(text);
    const u32 id = count + 1;
    m_slots[i] = Slot{&stored, h, id};
    // Raised only after the text is stored, so no id lies within the count before its text exists.
    m_count.store(id, std::memory_order_release);
    // Keeps the table at most half full, so each probe ends at an empty slot: with 1024 slots, the
    // 513th name doubles it.
    if (size_t(id) * 2 > m_slots.size()) grow();
    return id;
}

// Forgets every id above mark. Later names get those ids again, so a NameId kept from before would
// then read as another text.
void cNameRegistry::rollBackTo(u32 mark) {
    std::lock_guard<cSpinLock> guard(m_lock);
    const u32 count = m_count.load(std::memory_order_relaxed);
    const size_t mask = m_slots.size() - 1;
    // Newest first, each entry leaves the table by backward-shift deletion, which keeps every other
    // entry reachable from its home slot; the cost follows the entries forgotten, not the table.
    for (u32 id = count; id > mark; --id) {
        std::string& text = slotFor(id - 1);
        size_t hole = hashText(text) & mask;
        while (m_slots[hole].id != id) hole = (hole + 1) & mask;
        for (size_t next = (hole + 1) & mask; m_slots[next].text; next = (next + 1) & mask) {
            // With the hole at 5 and next at 7, an entry with home 6 stays, while one with home 5
            // moves into the hole and leaves a new one at 7.
            const size_t home = m_slots[next].hash & mask;
            // An entry whose home lies cyclically in (hole, next] stays where it is.
            const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (stays) continue;
            m_slots[hole] = m_slots[next];
            hole = next;
        }
        m_slots[hole] = Slot{nullptr, 0, 0};
        std::string().swap(text);
    }
    // A mark above the count must not raise it, or ids without a text would count as valid.
    if (mark < count) m_count.store(mark, std::memory_order_release);
}

std::optional<NameId> cNameRegistry::findEntry(std::string_view text) {
    const u32 h = hashText(text);
    std::lock_guard<cSpinLock> guard(m_lock);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = h & mask; const std::string* t = m_slots[i].text; i = (i + 1) & mask) {
        if (m_slots[i].hash == h && *t == text) return NameId::fromValue(m_slots[i].id);
    }
    return std::nullopt;
}

// Id 0 and ids past the count read as the empty text.
const std::string& cNameRegistry::findText(u32 id) const {
    if (id == 0 || id > count()) return emptyText();
    const u32 index = id - 1;
    return m_blocks[index >> kBlockBits].load(std::memory_order_acquire)[index & (kBlockSize - 1)];
}

NameId& NameId::assign(std::string_view text) {
    cNameRegistry* reg = g_nameRegistry.load(std::memory_order_acquire);
    if (!reg) reg = cNameRegistry::instance();
    m_id = reg->intern(text);
    return *this;
}

const std::string& NameId::toString() const {
    cNameRegistry* reg = g_nameRegistry.load(std::memory_order_acquire);
    if (!reg) reg = cNameRegistry::instance();
    return reg->findText(m_id);
}

// Splits from the right: "a\b\c\d" gives key d, group c and section "a\b". Only a missing part
// becomes "default"; in "\c" the group is present but empty.
void NamePath::parse(const std::string& text) {
    const size_t last = text.rfind('\\');
    if (last == std::string::npos) {
        key.assign(text);
        group = section = defaultId();
        return;
    }
    key.assign(std::string_view(text).substr(last + 1));
    const std::string_view before = std::string_view(text).substr(0, last);
    const size_t prev = before.rfind('\\');
    if (prev == std::string_view::npos) {
        group.assign(before);
        section = defaultId();
    } else {
        group.assign(before.substr(prev + 1));
        section.assign(before.substr(0, prev));
    }
}

// Writes all three parts, so a path parsed from "c" comes out as "default\default\c".
void NamePath::toString(const NamePath& path, std::string& out) {
    out = path.section.toString();
    out += '\\';
    out += path.group.toString();
    out += '\\';
    out += path.key.toString();
}

// Splits at the first backslash, unlike NamePath: "a\b\c" gives head a and rest "b\c", which
// tail() turns into the next path.
void ObjectPath::assign(const std::string& path) {
    const size_t slash = path.find('\\');
    if (slash == std::string::npos) {
        head.assign(path);
        rest.clear();
    } else {
        head.assign(std::string_view(path).substr(0, slash));
        rest = path.substr(slash + 1);
    }
}

ObjectPath ObjectPath::tail() const {
    if (rest.empty()) return ObjectPath();
    return ObjectPath(rest);
}

NameId objectTypeId() {
    static const NameId id("object");
    return id;
}
