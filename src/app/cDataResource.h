// The plain data resources: "xml" files parsed into a document, "ini" files cut into tokens and
// "data_accessor" files whose bytes are read afresh on each request.
#pragma once

#include "app/cResource.h"
#include "core/cIniTokenizer.h"
#include "core/cXmlDocument.h"

class cResourceManager;

class cXmlResource : public cRegisteredResource<cXmlResource> {
public:
    cXmlResource(const NameId& name, cDataAccessor* accessor);
    ~cXmlResource() override;

    // Parses the accessor's bytes into a new document. A text that does not parse still gives a
    // document (root "default", no children; the reader logs why, naming this resource). False, with the document
    // unchanged, when the bytes cannot be read or there are none.
    bool load() override;
    // Deletes the document.
    bool unload() override;
    const NameId& typeId() const override { return type(); }
    static const NameId& type();

    // The parsed document; null while unloaded or when the file could not be read.
    cXmlDocument* document() const { return m_document; }
    // The file the document was read from, or "xml resource 'name'" for one inside a pack.
    const std::string& sourceName() const { return m_sourceName; }

private:
    cXmlDocument* m_document = nullptr;
    std::string m_sourceName;
};

class cIniResource : public cRegisteredResource<cIniResource> {
public:
    cIniResource(const NameId& name, cDataAccessor* accessor);
    ~cIniResource() override;

    // Tokenizes the accessor's bytes into a new tokenizer, which stays even after a syntax error
    // (empty token list, error code, message, line and column). True only without an error; false
    // with the tokenizer unchanged when the bytes cannot be read or there are none.
    bool load() override;
    // Deletes the tokenizer.
    bool unload() override;
    const NameId& typeId() const override { return type(); }
    static const NameId& type();

    // The tokens; null while unloaded. Readers check its error code before walking the tokens.
    cIniTokenizer* tokens() const { return m_tokens; }

private:
    cIniTokenizer* m_tokens = nullptr;
};

class cDataResource : public cRegisteredResource<cDataResource> {
public:
    cDataResource(const NameId& name, cDataAccessor* accessor);

    bool load() override { return true; }
    bool unload() override { return true; }
    const NameId& typeId() const override { return type(); }
    static const NameId& type();

    // Replaces out's contents with all bytes of the "data_accessor" resource of that name, taking no
    // reference and loading nothing. False (out empty) when no such resource exists, or its file
    // is empty or unreadable; the caller logs.
    static bool readByName(const NameId& name, cMemoryStream& out);
};

// Registers the creators of "xml", "ini" and "data_accessor" with a manager (called while the
// manager is being constructed; the extensions are the manager's own table).
void registerDataResourceCreators(cResourceManager& manager);
