// cSceneResource: the "resource_scene" resource holding one scene description, read from a
// descriptor's XML element or from the binary form stored in packs.
#pragma once

#include <memory>

#include "app/cResource.h"
#include "scene/SceneNodeDesc.h"

class cSceneResource : public cRegisteredResource<cSceneResource> {
public:
    cSceneResource(const NameId& name, cDataAccessor* accessor);
    ~cSceneResource() override;

    // Reads the binary form from the accessor's bytes. Without an accessor (a description from XML)
    // there is nothing to read and the description is kept. False, logged, with no description
    // left, when the bytes cannot be read or are not a well-formed description.
    bool load() override;
    // A new description from the element's child elements, one top-level node each.
    void configure(const cXmlNode* node) override;
    bool configuredEmpty() const override;
    // Frees a description that can be read again from the accessor; one from XML is kept.
    bool unload() override;
    // With an accessor the stored bytes unchanged; otherwise the binary form of the description.
    void readInto(cStream& target) override;
    const NameId& typeId() const override;

    // The type "resource_scene".
    static const NameId& typeName();
    // Registers the type's creator with the resource manager.
    static void registerType();

    // The root node that groups the top-level nodes, or null when nothing is loaded.
    const SceneNodeDesc* root() const { return m_root.get(); }
    // Replaces the description (tools and tests).
    void setRoot(std::unique_ptr<SceneNodeDesc> root) { m_root = std::move(root); }

    // Walks the path from `from` (the root when null): each part names a child of the node before.
    // Null as soon as a part is missing.
    const SceneNodeDesc* findNode(const ObjectPath& path, const SceneNodeDesc* from = nullptr) const;

private:
    std::unique_ptr<SceneNodeDesc> m_root;
};
