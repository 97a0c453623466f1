// SceneNodeDesc: one node of a scene description (type, name, marker, placement, colour, flags,
// resource references, animation settings, text properties and the child nodes).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Math.h"
#include "core/NamePair.h"
#include "core/Types.h"
#include "core/cNameRegistry.h"

struct SceneNodeDesc {
    // Description flags: the bits a node gives to the object built from it.
    static constexpr u32 kVisible = 0x1;
    static constexpr u32 kEnabled = 0x4;

    NameId name;    // -1 when not given
    NameId type;    // the factory key; -1 when not given
    NameId marker;  // -1 when not given
    cMatrix local = cMatrix::identity;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    u32 flags = kVisible | kEnabled;
    std::vector<std::pair<NameId, NamePair>> resources;  // {property key, resource reference}
    std::vector<std::pair<NameId, float>> speeds;        // {animation, speed}
    std::vector<std::pair<NameId, bool>> loops;          // {animation, looped}
    std::vector<std::pair<NameId, std::string>> texts;   // {property key, text}
    std::vector<SceneNodeDesc> children;

    // Node equality field by field, the children included (floats compared bit for bit).
    friend bool operator==(const SceneNodeDesc& a, const SceneNodeDesc& b);
    // Number of nodes of the subtree, this one included.
    size_t countNodes() const;
    // Bytes the subtree takes in memory, this node included: each node, each entry of its lists
    // and the characters of its texts (what the binary reader charges against its limit).
    size_t footprint() const;
};
