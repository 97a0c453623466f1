// cTextTableResource: descriptor entries into records, records into the packed form and back, with
// damaged packed tables logged and left out.
#include "app/cTextTableResource.h"

#include "app/cResourceManager.h"
#include "core/cLog.h"
#include "core/cStream.h"

// Keeps one localized text table as plain records, filled by configure from a descriptor node or
// by load from a packed entry, and packs them again in readInto. A null accessor marks the
// descriptor kind; load, unload and readInto branch on it. The flag m_readFromSource, set by a
// successful load and cleared by unload, tells readInto whether records stand for the packed
// entry.
cTextTableResource::cTextTableResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cTextTableResource>(name, accessor) {}

const NameId& cTextTableResource::type() {
    static const NameId id("texts");
    return id;
}

bool cTextTableResource::load() {
    if (!m_accessor) return true;
    cMemoryStream bytes;
    if (!m_accessor->readAll(bytes)) return true;

    cPackedTextTable table;
    std::string error;
    if (!table.read(bytes.data(), bytes.size(), error)) {
        VLOG(kLogError, "Text table '%s' is damaged: %s\n", m_name.toString().c_str(), error.c_str());
        return true;
    }
    // Filled apart from records, which are replaced only once the packed table has been read.
    std::vector<cTextRecord> read;
    const u32 skipped = table.toRecords(read);
    if (skipped)
        VLOG(kLogError, "Text table '%s' is damaged: %u of %u records point outside its tables and are skipped\n",
             m_name.toString().c_str(), skipped, static_cast<u32>(table.entries.size()));
    if (table.trailingBytes)
        VLOG(kLogNotice, "Text table '%s' has %llu bytes after its records\n", m_name.toString().c_str(),
             static_cast<unsigned long long>(table.trailingBytes));
    records = std::move(read);
    m_readFromSource = true;
    return true;
}

void cTextTableResource::configure(const cXmlNode* node) {
    if (node) {
        readTextRecords(*node, records);
    } else {
        records.clear();
    }
}

bool cTextTableResource::unload() {
    if (m_accessor) {
        records.clear();
        // clear() alone keeps the capacity; this asks the vector to give the memory back.
        records.shrink_to_fit();
        m_readFromSource = false;
    }
    return true;
}

void cTextTableResource::readInto(cStream& target) {
    // Without records read from the entry, packing them would write an empty or stale table in its
    // place.
    if (m_accessor && !m_readFromSource) {
        cResource::readInto(target);
        return;
    }
    if (!cPackedTextTable::fromRecords(records).write(target))
        VLOG(kLogError, "Text table '%s' could not be written\n", m_name.toString().c_str());
}

void findTexts(cResource*& slot, const NameId& name) {
    cResource* target = nullptr;
    if (resourceManagerAlive()) {
        target = cTextTableResource::find(name);
        if (target) target->addRef();  // held across the swap, so a table already in slot is not unloaded
    }
    // If slot already holds the table, its reference stays. For a new one the count goes +1, +1,
    // -1, which leaves slot's single reference.
    if (target != slot) {
        if (slot) slot->safeRelease();
        slot = target;
        if (slot) slot->addRef();
    }
    if (target) target->safeRelease();
}

void registerTextTableCreator(cResourceManager& manager) {
    manager.registerCreator(cTextTableResource::type(), &createResource<cTextTableResource>);
}
