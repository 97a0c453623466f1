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
// Blocks of one node each, carved from chunks that are never given back. Free blocks are kept as a
// stack of addresses per thread, apart from the blocks themselves, so that freeing a tree writes
// nothing into its nodes; a thread's stack joins the shared one when the thread ends.
constexpr size_t kBlockSize = (sizeof(cXmlNode) + alignof(cXmlNode) - 1) / alignof(cXmlNode) * alignof(cXmlNode);
constexpr size_t kBlocksPerChunk = 512;

struct BlockStack {
    void** items = nullptr;
    size_t size = 0;
    size_t capacity = 0;

    void push(void* block) {
        if (size == capacity) grow(size + 1);
        items[size++] = block;
    }
    void* pop() { return items[--size]; }
    void grow(size_t needed) {
        size_t room = capacity ? capacity : 1024;
        while (room < needed) room *= 2;
        void** bigger = static_cast<void**>(std::realloc(items, room * sizeof(void*)));
        if (!bigger) throw std::bad_alloc();
        items = bigger;
        capacity = room;
    }
    // Moves every block of other onto this stack.
    void take(BlockStack& other) {
        if (!other.size) return;
        if (size + other.size > capacity) grow(size + other.size);
        std::memcpy(items + size, other.items, other.size * sizeof(void*));
        size += other.size;
        other.size = 0;
    }
};

struct SharedPool {
    std::mutex lock;
    BlockStack free;
};
SharedPool& sharedPool() {
    static SharedPool* pool = new SharedPool();  // lives until the process ends, like its blocks
    return *pool;
}

thread_local BlockStack t_free;
thread_local bool t_ended = false;  // this thread's exit handler has run: free to the shared stack

void pushShared(void* block) {
    SharedPool& pool = sharedPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.free.push(block);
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
        t_free = BlockStack();
    }
};

void refill() {
    static thread_local ThreadExit onExit;
    (void)onExit;
    {
        SharedPool& pool = sharedPool();
        std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.free.size) {
            t_free.take(pool.free);
            return;
        }
    }
    char* chunk = static_cast<char*>(::operator new(kBlockSize * kBlocksPerChunk));
    if (t_free.capacity < kBlocksPerChunk) t_free.grow(kBlocksPerChunk);
    for (size_t i = kBlocksPerChunk; i-- > 0;) t_free.push(chunk + i * kBlockSize);  // handed out front to back
}
#endif

}  // namespace

void* cXmlNode::operator new(size_t size) {
#if VELMOR_XML_NODE_POOL
    if (size == sizeof(cXmlNode) && !t_ended) {
        if (!t_free.size) refill();
        // The block handed out a few nodes from now is known: have it in the cache by then.
        if (t_free.size > 16) __builtin_prefetch(t_free.items[t_free.size - 16], 1);
        return t_free.pop();
    }
#endif
    return ::operator new(size);
}

void cXmlNode::operator delete(void* block, size_t size) {
    if (!block) return;
#if VELMOR_XML_NODE_POOL
    if (size == sizeof(cXmlNode)) {
        if (t_ended) pushShared(block);
        else t_free.push(block);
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

void cXmlNode::destroyList(cXmlNode* head) {
    // Without recursion, each node visited once, in the order the reader made them: a node, its
    // attributes, its children, then its next neighbour (the last two wait on a stack meanwhile).
    // With the pool, the blocks go back so that the next tree made on this thread gets them in the
    // same order.
    if (!head) return;
    std::vector<cXmlNode*> later;
#if VELMOR_XML_NODE_POOL
    const bool pooled = !t_ended;
    // The stack is worked on through locals, written back when it grows and at the end.
    BlockStack& stack = t_free;
    const size_t from = stack.size;
    void** items = stack.items;
    size_t size = stack.size;
#endif
    cXmlNode* node = head;
    for (;;) {
        if (!node) {
            if (later.empty()) break;
            node = later.back();
            later.pop_back();
        }
        cXmlNode* const next = node->next;
        cXmlNode* const children = node->firstChild;
        cXmlNode* const attributes = node->firstAttribute;
#if VELMOR_XML_NODE_POOL
        if (pooled) {
            // Blocks are handed out in address order, so the nodes ahead are most likely the next
            // blocks: ask for them early.
            __builtin_prefetch(reinterpret_cast<const char*>(node) + 24 * kBlockSize);
            // The lists are taken over here; the rest of the node is its value.
            static_assert(std::is_trivially_destructible_v<NameId>);
            std::destroy_at(&node->value);
            if (size == stack.capacity) {
                stack.size = size;
                stack.grow(size + 1);
                items = stack.items;
            }
            items[size++] = node;
        } else
#endif
        {
            node->firstChild = nullptr;
            node->firstAttribute = nullptr;
            delete node;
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
    if (pooled) {
        stack.size = size;
        std::reverse(items + from, items + size);
    }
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
