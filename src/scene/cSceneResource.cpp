// cSceneResource: loading, configuring, unloading and packing a scene description.
#include "scene/cSceneResource.h"

#include "app/cResourceManager.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cXmlNode.h"
#include "scene/SceneDescriptionCodec.h"

// Holds one scene description as a tree of nodes and converts it from XML or to and from the
// binary form. The accessor decides the path: with one, load decodes the stored bytes and unload
// can drop the tree; without one the tree is the only copy, so load and unload leave it alone and
// readInto encodes it. Pointers from root and findNode lead into that tree and end with it when it
// is replaced or dropped.
cSceneResource::cSceneResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cSceneResource>(name, accessor) {}

cSceneResource::~cSceneResource() = default;

const NameId& cSceneResource::typeName() {
    static const NameId type("resource_scene");
    return type;
}

const NameId& cSceneResource::typeId() const { return typeName(); }

void cSceneResource::registerType() {
    cResourceManager::instance()->registerCreator(typeName(), &createResource<cSceneResource>);
}

bool cSceneResource::load() {
    if (!m_accessor) return true;
    cMemoryStream bytes;
    if (!m_accessor->readAll(bytes)) {
        VLOG(kLogNotice, "Scene description %s cannot be read\n", m_name.toString().c_str());
        m_root.reset();
        return false;
    }
    bytes.seek(0, cStream::kBegin);
    // Decoding goes into a separate tree, so a half-read description never becomes m_root.
    auto root = std::make_unique<SceneNodeDesc>();
    if (!scenecodec::readBinary(bytes.data(), bytes.size(), *root)) {
        VLOG(kLogNotice, "Scene description %s is damaged\n", m_name.toString().c_str());
        m_root.reset();
        return false;
    }
    m_root = std::move(root);
    return true;
}

void cSceneResource::configure(const cXmlNode* node) {
    auto root = std::make_unique<SceneNodeDesc>();
    // A null element still leaves a root, one without children, which configuredEmpty reports as
    // empty.
    if (node) scenecodec::readXml(*node, *root);
    m_root = std::move(root);
}

bool cSceneResource::configuredEmpty() const { return !m_root || m_root->children.empty(); }

bool cSceneResource::unload() {
    if (m_accessor) m_root.reset();
    return true;
}

void cSceneResource::readInto(cStream& target) {
    if (m_accessor) {
        cResource::readInto(target);
        return;
    }
    const SceneNodeDesc empty;
    // With no tree loaded, a root without children is written in its place.
    if (!scenecodec::writeBinary(m_root ? *m_root : empty, target))
        VLOG(kLogNotice, "Scene description %s could not be written\n", m_name.toString().c_str());
}

const SceneNodeDesc* cSceneResource::findNode(const ObjectPath& path, const SceneNodeDesc* from) const {
    const SceneNodeDesc* node = from ? from : m_root.get();
    ObjectPath part = path;
    while (node) {
        const SceneNodeDesc* found = nullptr;
        for (const SceneNodeDesc& child : node->children) {
            if (child.name == part.head) {
                found = &child;
                break;
            }
        }
        // Ends the walk both ways: null for a missing part, the node itself for the last one. For
        // the parts a, b the first pass finds a and goes on, the second returns b from a's
        // children.
        if (!found || part.rest.empty()) return found;
        node = found;
        part = part.tail();
    }
    return nullptr;
}
