// Fuzz target of the dialogues data: any XML document read into the dialog table. Every line of the
// third level becomes one entry of its group and dialog, in document order, with its speaker's
// window ("dialog_window_" and the name lowered), its animation ("default" when none), text and
// voice as written; reading the same document again appends the same lines once more.
#include <cstring>
#include <string>

#include "FuzzKit.h"
#include "core/StringUtils.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"
#include "screens/cDialogManager.h"

using fuzzkit::check;

namespace {

const NameId& nameKey() {
    static const NameId id("name");
    return id;
}

std::string upToZero(const std::string& text) { return text.substr(0, text.find('\0')); }

void warmUp() {
    const std::string xml = "<d><g name=\"g\"><x name=\"x\"><l name=\"A\" text=\"t\" sound=\"s\" animation=\"a\"/></x></g></d>";
    cMemoryStream input(u32(xml.size()));
    std::memcpy(input.data(), xml.data(), xml.size());
    cXmlDocument doc;
    if (doc.parse(input)) {
        cDialogManager::DialogTable table;
        cDialogManager::readTable(doc.root, table);
    }
    (void)NameId("default");
    (void)NameId("dialog_window_");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    cMemoryStream input(static_cast<u64>(size));
    if (size) std::memcpy(input.data(), data, size);
    cXmlDocument doc;
    if (!doc.parse(input)) return 0;

    cDialogManager::DialogTable table;
    cDialogManager::readTable(doc.root, table);
    size_t lines = 0;
    for (const cXmlNode* group = doc.root.firstChild; group; group = group->next) {
        const auto dialogs = table.find(getXmlAttribute(group, nameKey(), ""));
        check(dialogs != table.end());
        for (const cXmlNode* dialog = group->firstChild; dialog; dialog = dialog->next) {
            check(dialogs->second.count(getXmlAttribute(dialog, nameKey(), "")) == 1);
            for (const cXmlNode* line = dialog->firstChild; line; line = line->next) ++lines;
        }
    }
    // Groups and dialogs of one name share their entry: the entries of the table are the lines of
    // every element of that name, in document order.
    size_t entries = 0;
    for (const auto& [group, dialogs] : table) {
        for (const auto& [dialog, entriesOfDialog] : dialogs) {
            size_t at = 0;
            for (const cXmlNode* g = doc.root.firstChild; g; g = g->next) {
                if (getXmlAttribute(g, nameKey(), "") != group) continue;
                for (const cXmlNode* d = g->firstChild; d; d = d->next) {
                    if (getXmlAttribute(d, nameKey(), "") != dialog) continue;
                    for (const cXmlNode* line = d->firstChild; line; line = line->next, ++at) {
                        check(at < entriesOfDialog.size());
                        const DialogEntry& entry = entriesOfDialog[at];
                        // Names are made from the text up to its first zero byte.
                        const std::string speaker = upToZero(getXmlAttribute(line, nameKey(), ""));
                        check(entry.window.toString() == "dialog_window_" + toLower(speaker));
                        check(entry.animation.toString() == upToZero(getXmlAttribute(line, NameId("animation"), "default")));
                        check(entry.text == getXmlAttribute(line, NameId("text"), ""));
                        check(entry.sound == getXmlAttribute(line, NameId("sound"), ""));
                    }
                }
            }
            check(at == entriesOfDialog.size());
            entries += entriesOfDialog.size();
        }
    }
    check(entries == lines);

    // A second read appends the same lines after the first ones.
    cDialogManager::readTable(doc.root, table);
    size_t twice = 0;
    for (const auto& [group, dialogs] : table)
        for (const auto& [dialog, entriesOfDialog] : dialogs) twice += entriesOfDialog.size();
    check(twice == 2 * lines);
    return 0;
}
