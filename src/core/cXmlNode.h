// The XML data tree: cXmlNode (an element or an attribute) with named lookups, backslash paths
// and the list operations that build and change a tree.
#pragma once

#include <cstddef>
#include <string>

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
    virtual ~cXmlNode();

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

    static void appendToList(cXmlNode* owner, cXmlNode*& head, cXmlNode* node);
    static bool unlinkFromList(cXmlNode*& head, cXmlNode* node);
    void reparentChildren(cXmlNode* owner);
    void reparentAttributes(cXmlNode* owner);
    // Destroys every node of a list linked through next, with their subtrees, without recursion.
    static void destroyList(cXmlNode* head);
};

// A copy of the attribute's value, or of fallback when node (or the attribute) is missing. An
// attribute that is present with an empty value gives the empty text.
std::string getXmlAttribute(const cXmlNode* node, const NameId& name, const std::string& fallback);
