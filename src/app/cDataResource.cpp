// cXmlResource, cIniResource and cDataResource: loading, unloading and the raw byte reads.
#include "app/cDataResource.h"

#include "app/cResourceManager.h"
#include "core/cStream.h"

// Turns the bytes of an accessor into data that callers can use. The XML and ini classes own a
// parsed object between load and unload, which addRef and release call under the manager's lock at
// the first and last reference. The third class keeps nothing: readByName finds it through its
// registry and reads its accessor directly, so no count changes.
cXmlResource::cXmlResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cXmlResource>(name, accessor) {}

// The base destructor deletes only the accessor and never calls unload, so a resource destroyed
// while still referenced must free its document here.
cXmlResource::~cXmlResource() { delete m_document; }

const NameId& cXmlResource::type() {
    static const NameId id("xml");
    return id;
}

bool cXmlResource::load() {
    cMemoryStream bytes;
    if (!m_accessor || !m_accessor->readAll(bytes)) return false;
    // Parsing has to start at the first byte, wherever readAll left the position.
    bytes.seek(0, cStream::kBegin);
    // The reader's messages name the file (or the resource, inside a pack), so that a content author
    // knows which file to mend.
    const std::string file = m_accessor->fileName();
    m_sourceName = file.empty() ? "xml resource '" + m_name.toString() + "'" : file;
    auto* document = new cXmlDocument(bytes, m_sourceName);
    delete m_document;
    m_document = document;
    return true;
}

bool cXmlResource::unload() {
    delete m_document;
    m_document = nullptr;
    return true;
}

cIniResource::cIniResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cIniResource>(name, accessor) {}

cIniResource::~cIniResource() { delete m_tokens; }

const NameId& cIniResource::type() {
    static const NameId id("ini");
    return id;
}

bool cIniResource::load() {
    cMemoryStream bytes;
    if (!m_accessor || !m_accessor->readAll(bytes)) return false;
    auto* tokens = new cIniTokenizer(static_cast<const cMemoryStream&>(bytes));
    delete m_tokens;
    m_tokens = tokens;
    // addRef ignores this result and counts the reference anyway, so after a syntax error holders
    // still get a tokenizer and must check errorCode themselves.
    return m_tokens->errorCode == cIniTokenizer::kNoError;
}

bool cIniResource::unload() {
    delete m_tokens;
    m_tokens = nullptr;
    return true;
}

cDataResource::cDataResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cDataResource>(name, accessor) {}

const NameId& cDataResource::type() {
    static const NameId id("data_accessor");
    return id;
}

bool cDataResource::readByName(const NameId& name, cMemoryStream& out) {
    if (!resourceManagerAlive()) return false;
    cDataResource* resource = find(name);
    if (!resource) return false;
    out.setSize(0);
    out.seek(0, cStream::kBegin);
    if (!resource->m_accessor) return false;
    // The size afterwards decides success, so an empty file counts as a failure.
    resource->m_accessor->readAll(out);
    return out.size() > 0;
}

void registerDataResourceCreators(cResourceManager& manager) {
    manager.registerCreator(cXmlResource::type(), &createResource<cXmlResource>);
    manager.registerCreator(cIniResource::type(), &createResource<cIniResource>);
    manager.registerCreator(cDataResource::type(), &createResource<cDataResource>);
}
