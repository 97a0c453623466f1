// The XML data tree: node lookups, backslash paths, and the linked-list operations behind them.
#include "core/cXmlNode.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define VELMOR_XML_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMOR_XML_NODE_POOL 0
#endif
#endif
#ifndef VELMOR_XML_NODE_POOL
#define VELMOR_XML_NODE_POOL 1
#endif

#if VELMOR_XML_NODE_POOL
// Blocks of one node each, carved from chunks that are never given back. Free blocks are kept per
// thread as a stack of runs of neighbouring blocks, apart from the blocks themselves: freeing a
// tree writes nothing into its nodes, and a tree made from fresh or freed blocks is freed again in
// the order it was made, which is mostly address order, so a whole tree usually becomes a few runs
// and a new tree is handed out front to back. A thread's runs join the shared stack when the
// thread ends.
constexpr size_t kBlockSize = (sizeof(cXmlNode) + alignof(cXmlNode) - 1) / alignof(cXmlNode) * alignof(cXmlNode);
constexpr size_t kBlocksPerChunk = 512;

// Free blocks from start up to end; they are handed out from start.
struct Run {
    char* start;
    char* end;
};

struct RunStack {
    Run* items = nullptr;
    size_t size = 0;
    size_t capacity = 0;

    // Adds block to the top run when it lies right after or right before it, else as a run of its own.
    void add(void* block) {
        char* const b = static_cast<char*>(block);
        if (size) {
            Run& top = items[size - 1];
            if (b == top.end) {
                top.end += kBlockSize;
                return;
            }
            if (b + kBlockSize == top.start) {
                top.start = b;
                return;
            }
        }
        push({b, b + kBlockSize});
    }
    void push(const Run& run) {
        if (size == capacity) grow(size + 1);
        items[size++] = run;
    }
    void* take() {
        Run& top = items[size - 1];
        char* const block = top.start;
        top.start += kBlockSize;
        if (top.start == top.end) --size;
        return block;
    }
    void grow(size_t needed) {
        size_t room = capacity ? capacity : 256;
        while (room < needed) room *= 2;
        Run* bigger = static_cast<Run*>(std::realloc(items, room * sizeof(Run)));
        if (!bigger) throw std::bad_alloc();
        items = bigger;
        capacity = room;
    }
    // Moves every run of other onto this stack.
    void take(RunStack& other) {
        if (!other.size) return;
        if (size + other.size > capacity) grow(size + other.size);
        std::memcpy(items + size, other.items, other.size * sizeof(Run));
        size += other.size;
        other.size = 0;
    }
};

struct SharedPool {
    std::mutex lock;
    RunStack free;
};
SharedPool& sharedPool() {
    static SharedPool* pool = new SharedPool();  // lives until the process ends, like its blocks
    return *pool;
}

// The heap buffers of short values that outgrew the string's own 15 bytes, taken from the nodes of
// freed trees and handed to the next long values this thread reads, first freed first: a tree read
// again gets them in the order the allocator gave them, and the reader makes no call to the
// allocator for them (a large tree's values otherwise cost a cache miss each in malloc and in
// free). Only buffers of up to kSpareCapacity bytes are kept, at most kMaxSpares of them.
constexpr size_t kSpareCapacity = 64;
constexpr size_t kMaxSpares = 65536;

struct SpareValues {
    std::string* items = nullptr;  // [next, size) hold strings; the rest is raw storage
    size_t next = 0;
    size_t size = 0;
    size_t capacity = 0;

    void add(std::string& value) {
        if (size - next >= kMaxSpares) return;
        if (size == capacity) makeRoom();
        ::new (static_cast<void*>(items + size)) std::string(std::move(value));
        ++size;
    }
    // The oldest kept string; there must be one.
    std::string& front() { return items[next]; }
    void dropFront() {
        std::destroy_at(items + next);
        if (++next == size) next = size = 0;
    }
    // Room for one more at the end: the kept strings moved to the front when at least half of the
    // array is free there, else a larger array.
    void makeRoom() {
        if (next > 0 && next >= size / 2) {
            for (size_t i = next; i < size; ++i) {
                ::new (static_cast<void*>(items + i - next)) std::string(std::move(items[i]));
                std::destroy_at(items + i);
            }
            size -= next;
            next = 0;
            return;
        }
        const size_t room = capacity ? capacity * 2 : 1024;
        auto* bigger = static_cast<std::string*>(std::malloc(room * sizeof(std::string)));
        if (!bigger) throw std::bad_alloc();
        for (size_t i = 0; i < size; ++i) {
            ::new (static_cast<void*>(bigger + i)) std::string(std::move(items[i]));
            std::destroy_at(items + i);
        }
        std::free(items);
        items = bigger;
        capacity = room;
    }
    void release() {
        for (size_t i = next; i < size; ++i) std::destroy_at(items + i);
        std::free(items);
        *this = SpareValues();
    }
};

thread_local RunStack t_free;
thread_local SpareValues t_spares;
thread_local bool t_ended = false;  // this thread's exit handler has run: free to the shared stack

void pushShared(void* block) {
    SharedPool& pool = sharedPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.free.add(block);
}

struct ThreadExit {
    ~ThreadExit() {
        t_ended = true;
        {
            SharedPool& pool = sharedPool();
            std::lock_guard<std::mutex> guard(pool.lock);
            pool.free.take(t_free);
        }
        std::free(t_free.items);
        t_free = RunStack();
        t_spares.release();
    }
};

// Makes sure that this thread hands its free blocks on, and frees its spare values, when it ends.
void atThreadExit() {
    static thread_local ThreadExit onExit;
    (void)onExit;
}

void refill() {
    atThreadExit();
    {
        SharedPool& pool = sharedPool();
        std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.free.size) {
            t_free.take(pool.free);
            return;
        }
    }
    char* chunk = static_cast<char*>(::operator new(kBlockSize * kBlocksPerChunk));
    t_free.push({chunk, chunk + kBlockSize * kBlocksPerChunk});
}
#endif

}  // namespace

void* cXmlNode::operator new(size_t size) {
#if VELMOR_XML_NODE_POOL
    if (size == sizeof(cXmlNode) && !t_ended) {
        if (!t_free.size) refill();
        void* block = t_free.take();
        // The blocks after this one are most likely the next ones handed out: have them in the
        // cache by then (a prefetch never faults, wherever it points).
        __builtin_prefetch(static_cast<char*>(block) + 16 * kBlockSize, 1);
        return block;
    }
#endif
    return ::operator new(size);
}

void cXmlNode::reuseSpareValue(std::string& value, size_t size) {
#if VELMOR_XML_NODE_POOL
    SpareValues& spares = t_spares;
    // A buffer too small for this text stays for a shorter one.
    if (spares.next == spares.size || value.capacity() >= size || spares.front().capacity() < size || t_ended) return;
    value.swap(spares.front());
    value.clear();
    spares.dropFront();
#else
    (void)value;
    (void)size;
#endif
}

bool cXmlNode::takeRow(BlockRow& row) {
#if VELMOR_XML_NODE_POOL
    static_assert(kBlockSize == blockSize());
    if (!t_ended) {
        if (!t_free.size) refill();
        Run& top = t_free.items[--t_free.size];
        row.next = top.start;
        row.end = top.end;
        return true;
    }
#endif
    (void)row;
    return false;
}

void cXmlNode::returnRow(BlockRow& row) {
#if VELMOR_XML_NODE_POOL
    if (row.next != row.end) {
        const Run rest{row.next, row.end};
        if (t_ended) {
            SharedPool& pool = sharedPool();
            std::lock_guard<std::mutex> guard(pool.lock);
            pool.free.push(rest);
        } else {
            t_free.push(rest);
        }
    }
#endif
    row = BlockRow();
}

void cXmlNode::operator delete(void* block, size_t size) {
    if (!block) return;
#if VELMOR_XML_NODE_POOL
    if (size == sizeof(cXmlNode)) {
        if (t_ended) pushShared(block);
        else t_free.add(block);
        return;
    }
#endif
    (void)size;
    ::operator delete(block);
}

cXmlNode::~cXmlNode() {
    cXmlNode* children = firstChild;
    cXmlNode* attributes = firstAttribute;
    firstChild = nullptr;
    firstAttribute = nullptr;
    destroyList(children);
    destroyList(attributes);
}

#if VELMOR_XML_NODE_POOL
namespace {

// Keeps a freed node's value buffer for the next long value read on this thread.
[[gnu::noinline]] void keepValue(std::string& value) {
    if (!t_spares.items) atThreadExit();
    t_spares.add(value);
}

}  // namespace
#endif

void cXmlNode::destroyList(cXmlNode* head) {
    // Without recursion, each node visited once, in the order the reader made them: a node, its
    // attributes, its children, then its next neighbour (the last two wait on a stack meanwhile).
    // With the pool, the blocks go back so that the next tree made on this thread gets them in the
    // same order.
    if (!head) return;
    std::vector<cXmlNode*> later;
#if VELMOR_XML_NODE_POOL
    const bool pooled = !t_ended;
    RunStack& stack = t_free;
    const size_t from = stack.size;
#endif
    // Frees one node whose lists are taken over already.
    const auto release = [&](cXmlNode* node) {
#if VELMOR_XML_NODE_POOL
        if (pooled) {
            // Blocks are handed out in address order, so the nodes ahead are most likely the next
            // blocks: ask for them early.
            __builtin_prefetch(reinterpret_cast<const char*>(node) + 24 * kBlockSize);
            // The rest of the node is its value.
            static_assert(std::is_trivially_destructible_v<NameId>);
            if (node->value.capacity() > 15 && node->value.capacity() <= kSpareCapacity) keepValue(node->value);
            std::destroy_at(&node->value);
            stack.add(node);
            return;
        }
#endif
        node->firstChild = nullptr;
        node->firstAttribute = nullptr;
        delete node;
    };
    cXmlNode* node = head;
    for (;;) {
        if (!node) {
            if (later.empty()) break;
            node = later.back();
            later.pop_back();
        }
        cXmlNode* const next = node->next;
        cXmlNode* const children = node->firstChild;
        cXmlNode* attributes = node->firstAttribute;
        release(node);
        // Attributes seldom have lists of their own: those are freed here in a row.
        while (attributes && !attributes->firstChild && !attributes->firstAttribute) {
            cXmlNode* const following = attributes->next;
            release(attributes);
            attributes = following;
        }
        if (attributes) {
            if (next) later.push_back(next);
            if (children) later.push_back(children);
            node = attributes;
        } else if (children) {
            if (next) later.push_back(next);
            node = children;
        } else {
            node = next;
        }
    }
#if VELMOR_XML_NODE_POOL
    // The runs were added in the order the tree was made: the first one goes on top.
    if (pooled) std::reverse(stack.items + from, stack.items + stack.size);
#endif
}

cXmlNode* cXmlNode::findChild(const NameId& name) const {
    for (cXmlNode* n = firstChild; n; n = n->next)
        if (n->tag == name) return n;
    return nullptr;
}

cXmlNode* cXmlNode::findAttribute(const NameId& name) const {
    for (cXmlNode* n = firstAttribute; n; n = n->next)
        if (n->tag == name) return n;
    return nullptr;
}

u32 cXmlNode::childCount() const {
    u32 count = 0;
    for (const cXmlNode* n = firstChild; n; n = n->next) ++count;
    return count;
}

cXmlNode* cXmlNode::findByPath(const ObjectPath& path) const {
    if (!path.head.isValid()) return firstChild;
    const cXmlNode* node = this;
    ObjectPath part = path;
    for (;;) {
        cXmlNode* child = node->findChild(part.head);
        if (!child || part.rest.empty()) return child;
        node = child;
        part.assign(std::string(part.rest));
    }
}

cXmlNode* cXmlNode::addChild(const NameId& name) {
    cXmlNode* node = new cXmlNode(name);
    appendToList(this, firstChild, node);
    return node;
}

cXmlNode* cXmlNode::addAttribute(const NameId& name) {
    cXmlNode* node = new cXmlNode(name);
    appendToList(this, firstAttribute, node);
    return node;
}

cXmlNode* cXmlNode::addByPath(const std::string& path) {
    cXmlNode* node = this;
    std::string_view rest(path);
    for (;;) {
        const size_t slash = rest.find('\\');
        const std::string_view first = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        const NameId id(first);
        if (!rest.empty()) {
            if (cXmlNode* existing = node->findChild(id)) {
                node = existing;
                continue;
            }
        }
        node = node->addChild(id);
        if (rest.empty()) return node;
    }
}

void cXmlNode::adoptChild(cXmlNode* node) {
    if (!node) return;
    for (const cXmlNode* n = this; n; n = n->parent)
        if (n == node) return;  // would make the tree a cycle
    if (node->parent) unlinkFromList(node->parent->firstChild, node);
    appendToList(this, firstChild, node);
}

bool cXmlNode::removeChild(cXmlNode* node) {
    if (!node || !unlinkFromList(firstChild, node)) return false;
    delete node;
    return true;
}

void cXmlNode::clear() {
    while (cXmlNode* n = firstChild) {
        unlinkFromList(firstChild, n);
        delete n;
    }
    while (cXmlNode* n = firstAttribute) {
        unlinkFromList(firstAttribute, n);
        delete n;
    }
}

void cXmlNode::swap(cXmlNode& other) {
    if (&other == this) return;
    reparentChildren(&other);
    reparentAttributes(&other);
    other.reparentChildren(this);
    other.reparentAttributes(this);
    std::swap(firstChild, other.firstChild);
    std::swap(firstAttribute, other.firstAttribute);
    std::swap(tag, other.tag);
    value.swap(other.value);
}

void cXmlNode::appendToList(cXmlNode* owner, cXmlNode*& head, cXmlNode* node) {
    node->parent = owner;
    node->next = nullptr;
    if (!head) {
        node->previous = nullptr;
        head = node;
        return;
    }
    cXmlNode* last = head;
    while (last->next) last = last->next;
    last->next = node;
    node->previous = last;
}

bool cXmlNode::unlinkFromList(cXmlNode*& head, cXmlNode* node) {
    cXmlNode* n = head;
    while (n && n != node) n = n->next;
    if (!n) return false;
    if (node == head) head = node->next;
    if (node->previous) node->previous->next = node->next;
    if (node->next) node->next->previous = node->previous;
    node->next = nullptr;
    node->previous = nullptr;
    node->parent = nullptr;
    return true;
}

void cXmlNode::reparentChildren(cXmlNode* owner) {
    for (cXmlNode* n = firstChild; n; n = n->next) n->parent = owner;
}

void cXmlNode::reparentAttributes(cXmlNode* owner) {
    for (cXmlNode* n = firstAttribute; n; n = n->next) n->parent = owner;
}

std::string getXmlAttribute(const cXmlNode* node, const NameId& name, const std::string& fallback) {
    if (node)
        if (const cXmlNode* attribute = node->findAttribute(name)) return attribute->value;
    return fallback;
}
