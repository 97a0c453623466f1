// The settings tree: parsing of section headers, loading of INI tokens into nested nodes, lookups.
#include "minigames/cSettingsTree.h"

// ---- cSettingsValues ----

cSettingsValues::~cSettingsValues() {
    // m_byKey holds the same pointers, so entries are deleted through m_entries alone.
    for (Entry* entry : m_entries) delete entry;
}

cSettingsValues::Entry& cSettingsValues::getOrAdd(const NameId& key) {
    if (const auto found = m_byKey.find(key); found != m_byKey.end()) return *found->second;
    // Each entry has its own allocation, so a returned reference stays valid while m_entries
    // grows; cSettingsTree::load() keeps such a pointer from a key token to its value.
    Entry* entry = new Entry{key, std::string()};
    m_entries.push_back(entry);
    m_byKey.emplace(key, entry);
    return *entry;
}

bool cSettingsValues::add(const NameId& key, const std::string& text) {
    // Checked first because getOrAdd() would hand back the existing entry and its text would be
    // overwritten.
    if (contains(key)) return false;
    getOrAdd(key).text = text;
    return true;
}

void cSettingsValues::merge(const cSettingsValues& other) {
    // Merging y=5, z=3 into x=1, y=2 gives x=1, y=5, z=3: known keys keep their position, new ones
    // go to the end.
    for (const Entry* entry : other.m_entries) getOrAdd(entry->key).text = entry->text;
}

const cSettingsValues::Entry* cSettingsValues::find(const NameId& key) const {
    const auto found = m_byKey.find(key);
    return found == m_byKey.end() ? nullptr : found->second;
}

// ---- cSettingsNodeMap ----

bool cSettingsNodeMap::contains(const NameId& name) const { return m_nodes.count(name) != 0; }

bool cSettingsNodeMap::insert(cSettingsNode* node) {
    // A replaced node is only unlinked, not deleted, and its parent pointer stays as it was.
    m_nodes[node->name] = node;
    node->parent = m_owner;
    return true;
}

bool cSettingsNodeMap::remove(cSettingsNode* node) {
    const auto found = m_nodes.find(node->name);
    // Another node entered under the same name is left in place.
    if (found == m_nodes.end() || found->second != node) return false;
    m_nodes.erase(found);
    return true;
}

bool cSettingsNodeMap::removeName(const NameId& name) { return m_nodes.erase(name) != 0; }

void cSettingsNodeMap::clear() { m_nodes.clear(); }

cSettingsNode* cSettingsNodeMap::find(const NameId& name) const {
    const auto found = m_nodes.find(name);
    return found == m_nodes.end() ? nullptr : found->second;
}

// ---- cSettingsNode ----

cSettingsNode::cSettingsNode(cSettingsTree* owner, const NameId& nodeName, cSettingsNode* nodePrototype)
    : prototype(nodePrototype), tree(owner), name(nodeName), children(this) {
    // The copy is made once, here: later changes to the prototype do not reach this node, and its
    // children are not taken over.
    if (prototype) values.merge(prototype->values);
}

// ---- cSettingsPath ----

namespace {

// Characters up to code 32 count as blank. The unsigned casts in the loops keep codes above 127
// from turning negative and being cut as well. An all-blank text gives an empty string.
std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> splitPath(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Without a further dot, dot becomes the text's size and start passes it, which ends the loop.
    // Empty parts are dropped, so "a..b." gives a and b.
    while (start <= text.size()) {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos) dot = text.size();
        std::string part = trimmed(text.substr(start, dot - start));
        if (!part.empty()) parts.push_back(std::move(part));
        start = dot + 1;
    }
    return parts;
}

}  // namespace

cSettingsPath cSettingsPath::parse(const std::string& header) {
    cSettingsPath result;
    // The first colon splits the header; later ones stay in the prototype text.
    const size_t colon = header.find(':');
    const std::string pathText = colon == std::string::npos ? header : header.substr(0, colon);
    const std::string prototypeText = colon == std::string::npos ? std::string() : header.substr(colon + 1);
    result.path = splitPath(trimmed(pathText));
    result.prototype = splitPath(trimmed(prototypeText));
    return result;
}

// ---- cSettingsTree ----

cSettingsTree::~cSettingsTree() { clear(); }

void cSettingsTree::clear() {
    // The qualified call reaches the base version; a plain clear() would call this override again
    // without end. Emptying the map first leaves no root entry pointing at a deleted node.
    cSettingsNodeMap::clear();
    for (cSettingsNode* node : m_allNodes) delete node;
    m_allNodes.clear();
}

cSettingsNode* cSettingsTree::createNode(const NameId& name, cSettingsNode* prototype) {
    cSettingsNode* node = new cSettingsNode(this, name, prototype);
    // Recorded at once, so clear() also frees nodes that were never inserted or were later
    // unlinked.
    m_allNodes.push_back(node);
    return node;
}

cSettingsNode* cSettingsTree::resolve(const std::vector<std::string>& path) const {
    if (path.empty()) return nullptr;
    cSettingsNode* node = find(NameId(path.front()));
    // The walk stops at the first part that is not found, leaving node null.
    for (size_t index = 1; node && index < path.size(); ++index) node = node->children.find(NameId(path[index]));
    return node;
}

bool cSettingsTree::load(const cIniTokenizer& tokens) {
    if (tokens.errorCode != cIniTokenizer::kNoError) return false;
    cSettingsNode* current = nullptr;
    // The entry still waiting for its value: set by a key, cleared by a value or a header, so two
    // values in a row make the load fail.
    cSettingsValues::Entry* pending = nullptr;
    for (const cIniTokenizer::Token& token : tokens.tokens) {
        switch (token.type) {
        case cIniTokenizer::kSection: {
            const cSettingsPath header = cSettingsPath::parse(token.text);
            // Every header names at least one node.
            if (header.path.empty()) return false;
            const NameId first(header.path.front());
            // A repeated header reopens the existing node: its values are added to and its
            // prototype part is ignored.
            cSettingsNode* node = find(first);
            if (!node) {
                // In a longer header the prototype belongs to the last part, so the root node gets
                // none. The lookup runs before the insert, so a prototype has to come earlier in
                // the text; an unknown one gives null and the node starts without values.
                node = createNode(first, header.path.size() == 1 ? resolve(header.prototype) : nullptr);
                insert(node);
            }
            // Intermediate parts are made empty and without a prototype.
            for (size_t index = 1; index + 1 < header.path.size(); ++index) {
                // For "a.b.c" this loop handles only b: a was found or made above, and c follows
                // below.
                const NameId part(header.path[index]);
                cSettingsNode* child = node->children.find(part);
                if (!child) {
                    child = createNode(part, nullptr);
                    node->children.insert(child);
                }
                node = child;
            }
            if (header.path.size() > 1) {
                const NameId last(header.path.back());
                cSettingsNode* child = node->children.find(last);
                if (!child) {
                    cSettingsNode* prototype = resolve(header.prototype);
                    // A node never takes its own parent as its prototype.
                    if (prototype == node) prototype = nullptr;
                    child = createNode(last, prototype);
                    node->children.insert(child);
                }
                node = child;
            }
            current = node;
            pending = nullptr;
            break;
        }
        case cIniTokenizer::kKey:
            if (!current) return false;
            // A key with no value after it keeps the text it had, such as one copied from the
            // prototype, or stays empty when new.
            pending = &current->values.getOrAdd(NameId(token.text));
            break;
        case cIniTokenizer::kValue:
            if (!pending) return false;
            pending->text = token.text;
            pending = nullptr;
            break;
        default:
            break;  // comments
        }
    }
    return true;
}
