// cSettingsTree: named nodes built from the tokens of an INI text. Dotted section headers nest nodes
// ("[maze.link]"), "[b : a]" starts b with a copy of a's values; key lines become the node's values.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/cIniTokenizer.h"
#include "core/cNameRegistry.h"

class cSettingsNode;
class cSettingsTree;

// The values of one node: entries in the order their keys were first added, looked up by key.
class cSettingsValues {
public:
    struct Entry {
        NameId key;
        std::string text;
    };

    cSettingsValues() = default;
    cSettingsValues(const cSettingsValues& other) { merge(other); }
    cSettingsValues& operator=(const cSettingsValues&) = delete;
    virtual ~cSettingsValues();

    bool contains(const NameId& key) const { return m_byKey.count(key) != 0; }
    // The key's entry, added with an empty text when the key is missing.
    Entry& getOrAdd(const NameId& key);
    // Appends an entry; true only when the key was new (an existing key keeps its text).
    bool add(const NameId& key, const std::string& text);
    // Every entry of the other, in its order: the key is added when missing, then takes its text.
    void merge(const cSettingsValues& other);
    // The entry of the key, or null.
    const Entry* find(const NameId& key) const;

    size_t count() const { return m_entries.size(); }
    const Entry& at(size_t index) const { return *m_entries[index]; }

private:
    std::vector<Entry*> m_entries;  // owned, in order
    std::unordered_map<NameId, Entry*> m_byKey;
};

// Nodes by name at one level; does not own them. The owner is the node whose children these are
// (null for the tree's root level).
class cSettingsNodeMap {
public:
    explicit cSettingsNodeMap(cSettingsNode* owner) : m_owner(owner) {}
    cSettingsNodeMap(const cSettingsNodeMap&) = delete;
    cSettingsNodeMap& operator=(const cSettingsNodeMap&) = delete;
    virtual ~cSettingsNodeMap() = default;

    virtual bool contains(const NameId& name) const;
    // Enters the node under its own name (replacing an entry of that name); the node's parent becomes
    // this map's owner. Always true.
    virtual bool insert(cSettingsNode* node);
    // Removes the node's name when it maps to this very node.
    virtual bool remove(cSettingsNode* node);
    virtual bool removeName(const NameId& name);
    virtual void clear();
    virtual size_t count() const { return m_nodes.size(); }
    virtual cSettingsNode* find(const NameId& name) const;

    cSettingsNode* owner() const { return m_owner; }

private:
    cSettingsNode* m_owner;
    std::unordered_map<NameId, cSettingsNode*> m_nodes;
};

class cSettingsNode {
public:
    cSettingsNode(cSettingsTree* tree, const NameId& name, cSettingsNode* prototype);
    cSettingsNode(const cSettingsNode&) = delete;
    cSettingsNode& operator=(const cSettingsNode&) = delete;
    virtual ~cSettingsNode() = default;

    cSettingsNode* prototype = nullptr;
    cSettingsNode* parent = nullptr;
    cSettingsTree* tree = nullptr;
    NameId name;
    cSettingsNodeMap children;
    cSettingsValues values;
};

// A parsed section header: the node path and the prototype path (empty when none).
struct cSettingsPath {
    std::vector<std::string> path;
    std::vector<std::string> prototype;

    // Parses the text between the brackets: "a.b : c.d".
    static cSettingsPath parse(const std::string& header);
};

class cSettingsTree : public cSettingsNodeMap {
public:
    cSettingsTree() : cSettingsNodeMap(nullptr) {}
    ~cSettingsTree() override;

    // Adds the text's sections and values; false on a tokenizer error (nothing changes), a key before
    // the first header, a value without its key, or a header with an empty path. What loaded before a
    // failing token stays.
    bool load(const cIniTokenizer& tokens);
    // A node owned by the tree that belongs to no map yet; with a prototype its values start as a copy.
    cSettingsNode* createNode(const NameId& name, cSettingsNode* prototype);
    // Looks the texts up level by level from the root; null when a part is missing or the list is empty.
    cSettingsNode* resolve(const std::vector<std::string>& path) const;
    // Empties the root level and destroys every node.
    void clear() override;

    size_t nodeCount() const { return m_allNodes.size(); }

private:
    std::vector<cSettingsNode*> m_allNodes;  // every node of every level, in creation order
};
