// Text records of the localized text tables, their XML source form, and cPackedTextTable: the
// packed form's writer and a reader that checks every count, length and index against its bytes.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/StringUtils.h"
#include "core/Types.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "core/cNameRegistry.h"
#include "core/cStream.h"
#include "core/cXmlNode.h"

// One text of a table under its id {section, group, key}.
struct cTextRecord {
    NameId section;
    NameId group;
    NameId key;
    std::u16string text;

    friend bool operator==(const cTextRecord& a, const cTextRecord& b) {
        return a.section == b.section && a.group == b.group && a.key == b.key && a.text == b.text;
    }
};

// Replaces records with the entries of a descriptor's "resource" element: its "chapter" children
// give the section, their "section" children the group, and every child of those one record
// (key from "name", text from "text"). Other tags at the first two levels are skipped; a missing
// "name" gives "default", a missing "text" gives "def".
inline void readTextRecords(const cXmlNode& resourceElement, std::vector<cTextRecord>& records) {
    static const NameId chapterTag("chapter");
    static const NameId sectionTag("section");
    static const NameId nameAttribute("name");
    static const NameId textAttribute("text");
    static const NameId defaultName("default");

    auto nameOf = [](const cXmlNode* node) {
        const cXmlNode* attribute = node->findAttribute(nameAttribute);
        return attribute ? NameId(attribute->value) : defaultName;
    };

    records.clear();
    for (const cXmlNode* chapter = resourceElement.firstChild; chapter; chapter = chapter->next) {
        if (chapter->tag != chapterTag) continue;
        const NameId section = nameOf(chapter);
        for (const cXmlNode* group = chapter->firstChild; group; group = group->next) {
            if (group->tag != sectionTag) continue;
            const NameId groupId = nameOf(group);
            for (const cXmlNode* phrase = group->firstChild; phrase; phrase = phrase->next) {
                const cXmlNode* text = phrase->findAttribute(textAttribute);
                records.push_back({section, groupId, nameOf(phrase), utf8ToWide(text ? text->value : std::string("def"))});
            }
        }
    }
}

// The packed form of a text table, little-endian, three parts one after the other:
//   names   u32 count, then per name a u32 byte length and the bytes (no terminator)
//   texts   u32 count, then per text a u32 length in UTF-16 units and the units
//   records u32 count, then per record u32 section, group and key indices into the names and a
//           u32 index into the texts
// Both tables hold each distinct entry once, in order of first use by the records. The form has
// no magic or checksum of its own, so the reader trusts none of its numbers.
class cPackedTextTable {
public:
    struct Entry {
        u32 section = 0;
        u32 group = 0;
        u32 key = 0;
        u32 text = 0;
    };

    std::vector<std::string> names;
    std::vector<std::u16string> texts;
    std::vector<Entry> entries;
    // Bytes after the records that the last read left unread (none in what write produces).
    u64 trailingBytes = 0;

    // The tables of records: each distinct name (by its text; an id without text gives the empty
    // text) and each distinct text stored once.
    static cPackedTextTable fromRecords(const std::vector<cTextRecord>& records) {
        cPackedTextTable table;
        std::unordered_map<std::string, u32> nameIndex;
        std::unordered_map<std::u16string, u32> textIndex;
        auto nameAt = [&](const NameId& id) {
            const std::string& text = id.toString();
            auto [it, added] = nameIndex.emplace(text, static_cast<u32>(table.names.size()));
            if (added) table.names.push_back(text);
            return it->second;
        };
        table.entries.reserve(records.size());
        for (const cTextRecord& record : records) {
            Entry entry;
            entry.section = nameAt(record.section);
            entry.group = nameAt(record.group);
            entry.key = nameAt(record.key);
            auto [it, added] = textIndex.emplace(record.text, static_cast<u32>(table.texts.size()));
            if (added) table.texts.push_back(record.text);
            entry.text = it->second;
            table.entries.push_back(entry);
        }
        return table;
    }

    // Writes the three parts at the stream's position; false when the stream did not take every
    // byte or the form would pass 4 GiB.
    bool write(cStream& out) const {
        // Every count and length is below the total, so all of them fit once the total does.
        u64 total = 12 + u64(entries.size()) * 16;
        for (const std::string& name : names) total += 4 + name.size();
        for (const std::u16string& text : texts) total += 4 + u64(text.size()) * 2;
        if (total > 0xFFFFFFFFull) return false;
        cByteWriter bytes;
        bytes.reserve(size_t(total));
        bytes.u32le(u32(names.size()));
        for (const std::string& name : names) bytes.string(name);
        bytes.u32le(u32(texts.size()));
        for (const std::u16string& text : texts) {
            bytes.u32le(u32(text.size()));
            for (char16_t unit : text) bytes.u16le(u16(unit));
        }
        bytes.u32le(u32(entries.size()));
        for (const Entry& entry : entries)
            bytes.u32le(entry.section).u32le(entry.group).u32le(entry.key).u32le(entry.text);
        return out.write(bytes.data().data(), static_cast<u32>(total)) == total;
    }

    // Reads the three parts from the size bytes at data, replacing this table. False, with the
    // reason in error and the table emptied, when a count or a length runs past the bytes. Entries
    // whose indices lie outside the tables are kept here; toRecords skips them.
    bool read(const u8* data, u64 size, std::string& error) {
        names.clear();
        texts.clear();
        entries.clear();
        trailingBytes = 0;
        cByteReader in(data, size_t(size));
        auto fail = [&](std::string reason) {
            names.clear();
            texts.clear();
            entries.clear();
            error = std::move(reason);
            return false;
        };

        u32 count = 0;
        // Every name takes at least its 4-byte length, so a count above the bytes left / 4 cannot be true.
        if (!in.readU32(count, "name count")) return fail("no name count");
        if (!in.fits(count, 4)) return fail(formatString("name count %u runs past the end", count));
        names.reserve(count);
        for (u32 i = 0; i < count; ++i) {
            std::string_view name;
            if (!in.readString(name, "name")) return fail(formatString("name %u of %u runs past the end", i, count));
            names.emplace_back(name);
        }

        if (!in.readU32(count, "text count")) return fail("no text count");
        if (!in.fits(count, 4)) return fail(formatString("text count %u runs past the end", count));
        texts.reserve(count);
        for (u32 i = 0; i < count; ++i) {
            u32 length = 0;
            std::span<const u8> units;
            if (!in.readU32(length, "text length") || !in.readSpan(units, size_t(length) * 2, "text"))
                return fail(formatString("text %u of %u runs past the end", i, count));
            std::u16string text(length, u'\0');
            for (u32 unit = 0; unit < length; ++unit) text[unit] = static_cast<char16_t>(loadU16LE(&units[2 * unit]));
            texts.push_back(std::move(text));
        }

        if (!in.readU32(count, "record count")) return fail("no record count");
        if (!in.fits(count, 16)) return fail(formatString("record count %u runs past the end", count));
        entries.resize(count);
        for (Entry& entry : entries) {
            in.readU32(entry.section, "record");
            in.readU32(entry.group, "record");
            in.readU32(entry.key, "record");
            in.readU32(entry.text, "record");
        }
        trailingBytes = in.left();
        return true;
    }

    // Whether all four indices of entry lie inside the tables.
    bool isInside(const Entry& entry) const {
        return entry.section < names.size() && entry.group < names.size() && entry.key < names.size() &&
               entry.text < texts.size();
    }

    // Replaces records with one record per entry that lies inside the tables, in order, each name
    // interned once. Returns the number of entries skipped for pointing outside the tables.
    u32 toRecords(std::vector<cTextRecord>& records) const {
        std::vector<NameId> ids;
        ids.reserve(names.size());
        for (const std::string& name : names) ids.emplace_back(name);
        records.clear();
        records.reserve(entries.size());
        u32 skipped = 0;
        for (const Entry& entry : entries) {
            if (!isInside(entry)) {
                ++skipped;
                continue;
            }
            records.push_back({ids[entry.section], ids[entry.group], ids[entry.key], texts[entry.text]});
        }
        return skipped;
    }
};
