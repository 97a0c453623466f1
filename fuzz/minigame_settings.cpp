// Fuzz target of the minigames' tuning text: the settings tree built from INI tokens and the readers
// the minigames take their sections apart with. Whatever the text, every node of the tree hangs
// under its parent and is found again by its path, every key of a node is there once and found
// again, the lookups give the stored text or the fallback, and the numbered readers ("link_1",
// "unit_1", "spawn_1", ...) return consecutive keys with trimmed items and add nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "core/cIniTokenizer.h"
#include "minigames/MinigameSettings.h"
#include "minigames/cSettingsTree.h"

using fuzzkit::check;

namespace {

// The prefixes of the numbered keys the minigames read.
const char* const kPrefixes[] = {"link_", "unit_", "spawn_", "point_", "trap_"};

void warmUp() {
    cIniTokenizer tokens;
    const std::string text = "[a.b : c]\nk = v\n";
    tokens.tokenize(reinterpret_cast<const u8*>(text.data()), u32(text.size()));
    cSettingsTree tree;
    tree.load(tokens);
    (void)NameId("fuzz_absent_key");
}

bool trimmed(const std::string& item) {
    return item.empty() || (static_cast<unsigned char>(item.front()) > 32 && static_cast<unsigned char>(item.back()) > 32);
}

void checkValues(cSettingsNode* node) {
    cSettingsValues& values = node->values;
    const size_t count = values.count();
    for (size_t i = 0; i < count; ++i) {
        const cSettingsValues::Entry& entry = values.at(i);
        check(values.contains(entry.key));
        check(values.find(entry.key) == &entry);
        std::string text;
        check(getSettingText(node, entry.key, text, "fallback") && text == entry.text);
        float number = -1.0f;
        check(getSettingFloat(node, entry.key, number, -1.0f));
    }
    const NameId absent("fuzz_absent_key");
    if (!values.contains(absent)) {
        std::string text;
        float number = 0.0f;
        check(!getSettingText(node, absent, text, "fallback") && text == "fallback");
        check(!getSettingFloat(node, absent, number, 2.5f) && number == 2.5f);
    }
    for (const char* prefix : kPrefixes) {
        const std::vector<NumberedSetting> found = numberedSettingItems(values, prefix);
        check(values.count() == count);  // reading adds no key
        for (size_t n = 0; n < found.size(); ++n) {
            check(found[n].key == prefix + std::to_string(n + 1));
            const cSettingsValues::Entry* entry = values.find(NameId(found[n].key));
            check(entry != nullptr);
            size_t commas = 0;
            for (char c : entry->text) commas += c == ',';
            check(found[n].items.size() == commas + 1);
            for (const std::string& item : found[n].items) check(trimmed(item));
        }
        // The list stops at the first number missing.
        check(!values.contains(NameId(prefix + std::to_string(found.size() + 1))));
    }
}

// A node is entered under its name at its level (the root's or its parent's children), belongs to
// the tree, and resolving its path from the root finds it again.
void checkNode(cSettingsTree& tree, cSettingsNode* node, size_t nodes) {
    check(node->tree == &tree);
    const cSettingsNodeMap& level = node->parent ? node->parent->children : static_cast<cSettingsNodeMap&>(tree);
    check(level.find(node->name) == node);
    std::vector<std::string> path;
    for (const cSettingsNode* at = node; at; at = at->parent) {
        path.insert(path.begin(), at->name.toString());
        check(path.size() <= nodes);
    }
    check(tree.resolve(path) == node);
    checkValues(node);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit / 4) return 0;
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);
    cIniTokenizer tokens;
    tokens.tokenize(bytes.empty() ? nullptr : bytes.data(), u32(bytes.size()));

    cSettingsTree tree;
    const bool loaded = tree.load(tokens);
    if (tokens.errorCode != cIniTokenizer::kNoError) check(!loaded && tree.nodeCount() == 0);

    // The nodes the section headers name, level by level from the root.
    std::vector<cSettingsNode*> all;
    for (const cIniTokenizer::Token& token : tokens.tokens) {
        if (token.type != cIniTokenizer::kSection) continue;
        const cSettingsPath header = cSettingsPath::parse(token.text);
        std::vector<std::string> prefix;
        for (const std::string& part : header.path) {
            prefix.push_back(part);
            if (cSettingsNode* node = tree.resolve(prefix)) all.push_back(node);
        }
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    check(all.size() <= tree.nodeCount());
    for (cSettingsNode* node : all) checkNode(tree, node, tree.nodeCount());

    // The same tokens give a tree of the same shape.
    cSettingsTree again;
    check(again.load(tokens) == loaded);
    check(again.nodeCount() == tree.nodeCount() && again.count() == tree.count());
    return 0;
}
