// cTextTableResource: the "texts" resource, a localized text table read from a ".resource"
// descriptor or from its packed form in a pack; the registry of live tables and findTexts.
#pragma once

#include <vector>

#include "app/cPackedTextTable.h"
#include "app/cResource.h"

class cResourceManager;

class cTextTableResource : public cRegisteredResource<cTextTableResource> {
public:
    // accessor is null for a table made from a descriptor and the pack entry for a packed one.
    cTextTableResource(const NameId& name, cDataAccessor* accessor);

    // Reads the packed form from the data source into records. A table without a source, an
    // unreadable entry and a damaged one (logged) keep their records; the result is always true.
    bool load() override;
    // Replaces records with the entries of the descriptor's "resource" element.
    void configure(const cXmlNode* node) override;
    bool configuredEmpty() const override { return records.empty(); }
    // A packed table forgets the records it read (its next load reads them again); a table made
    // from a descriptor keeps them, having no source to read them from again.
    bool unload() override;
    // Writes the packed form of records; a packed table that holds no records read from its source
    // writes its entry's bytes unchanged.
    void readInto(cStream& target) override;
    const NameId& typeId() const override { return type(); }

    // The NameId of "texts".
    static const NameId& type();

    std::vector<cTextRecord> records;

private:
    bool m_readFromSource = false;
};

// The live tables by name.
inline cResourceRegistry& textsRegistry() { return cTextTableResource::registry(); }

// Makes slot hold one reference on the live table of that name (loading it when nobody held it),
// or none when no table has the name, and releases what slot held before.
void findTexts(cResource*& slot, const NameId& name);

// Registers the "texts" creator with a manager (called while the manager is being constructed).
void registerTextTableCreator(cResourceManager& manager);
