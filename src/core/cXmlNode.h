// The XML data tree: cXmlNode (an element or an attribute) with named lookups, backslash paths
// and the list operations that build and change a tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/Types.h"
#include "core/cNameRegistry.h"

// One node of an XML tree. An element has a tag, a text value, an ordered attribute list and an
// ordered child list; an attribute is a node of the same class whose value is the attribute's
// text and whose lists stay empty. A node owns every node of its two lists.
class cXmlNode final {
public:
    NameId tag;                          // element name, or attribute name
    std::string value;                   // element text, or attribute value (bytes of the file)
    cXmlNode* parent = nullptr;          // the element whose child or attribute list holds this node
    cXmlNode* next = nullptr;            // neighbours in that list, null at the ends
    cXmlNode* previous = nullptr;
    cXmlNode* firstChild = nullptr;      // head of the child list
    cXmlNode* firstAttribute = nullptr;  // head of the attribute list

    explicit cXmlNode(const NameId& tag) : tag(tag) {}
    // Destroys both lists with their subtrees (iteratively, so deep trees are safe). It does not
    // unlink this node from its own parent.
    ~cXmlNode();

    cXmlNode(const cXmlNode&) = delete;
    cXmlNode& operator=(const cXmlNode&) = delete;

    // Nodes come from per-thread free lists of equal blocks: a parse makes and frees them by the
    // ten thousand. Any thread may free a node that another made.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // First child (attribute) with this tag, in list order, or null.
    cXmlNode* findChild(const NameId& name) const;
    cXmlNode* findAttribute(const NameId& name) const;
    u32 childCount() const;
    // Walks the path one part per level, taking the first matching child each time; an unset
    // head takes the first child.
    cXmlNode* findByPath(const ObjectPath& path) const;

    // Append a new node with this tag to the child (attribute) list and return it.
    cXmlNode* addChild(const NameId& name);
    cXmlNode* addAttribute(const NameId& name);
    // Walks a backslash path, reusing existing children for the intermediate parts; the last part
    // always makes a new child, which is returned.
    cXmlNode* addByPath(const std::string& path);
    // Moves node (with its subtree) from its old parent's child list to the end of this one's.
    // A node cannot be adopted by itself or by one of its own descendants: that call does nothing.
    void adoptChild(cXmlNode* node);
    // Unlinks and destroys node; false (nothing destroyed) when it is not one of the children.
    bool removeChild(cXmlNode* node);
    // Destroys all children, then all attributes; the tag and the value stay.
    void clear();
    // Exchanges both lists, the tag and the value with other (the lists' parents follow). The two
    // nodes' own parent and neighbour links stay where they are.
    void swap(cXmlNode& other);

private:
    friend class cXmlLoader;

    // Free blocks in a row, [next, end), that a reader takes whole from this thread's pool so that
    // it makes its nodes without a call each (placement new on next, then next += blockSize).
    // Empty when there is no pool.
    struct BlockRow {
        char* next = nullptr;
        char* end = nullptr;
    };
    // The distance between neighbouring blocks (the pool's own size of a block).
    static constexpr size_t blockSize();
    // Gives row (empty) the next free row of blocks; false when nodes must come from new.
    static bool takeRow(BlockRow& row);
    // Hands the blocks of row that were not used back to this thread's pool; row becomes empty.
    static void returnRow(BlockRow& row);
    // Before value (no room for size bytes yet) takes a text of size bytes: makes it an empty
    // string with the buffer of a freed node's value, when this thread kept one large enough, so
    // that the text needs no allocation. Otherwise value stays as it is.
    static void reuseSpareValue(std::string& value, size_t size);

    // A node with its value, as the reader makes attributes.
    cXmlNode(const NameId& tag, std::string_view value) : tag(tag), value(value) {}
    // A node whose value is the first length (at most 15) of the 15 bytes at text: a short value
    // copied with a fixed length takes no branches on its own length.
    struct ShortValue {
        const char* text;
        size_t length;
    };
    [[gnu::always_inline]] cXmlNode(const NameId& tag, ShortValue value) : tag(tag), value(value.text, 15) { this->value.resize(value.length); }

    static void appendToList(cXmlNode* owner, cXmlNode*& head, cXmlNode* node);
    static bool unlinkFromList(cXmlNode*& head, cXmlNode* node);
    void reparentChildren(cXmlNode* owner);
    void reparentAttributes(cXmlNode* owner);
    // Destroys every node of a list linked through next, with their subtrees, without recursion.
    static void destroyList(cXmlNode* head);
};

constexpr size_t cXmlNode::blockSize() {
    return (sizeof(cXmlNode) + alignof(cXmlNode) - 1) / alignof(cXmlNode) * alignof(cXmlNode);
}

// A copy of the attribute's value, or of fallback when node (or the attribute) is missing. An
// attribute that is present with an empty value gives the empty text.
std::string getXmlAttribute(const cXmlNode* node, const NameId& name, const std::string& fallback);
