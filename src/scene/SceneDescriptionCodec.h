// The two stored forms of a scene description: the XML form (editable) and the binary form (packs),
// with the binary writer used when a description read from XML is packed.
#pragma once

#include "scene/SceneNodeDesc.h"

class cStream;
class cXmlNode;

namespace scenecodec {

// Size of one node record of the binary form.
constexpr u32 kRecordSize = 136;
// Deepest nesting a description may have (the root is depth 0); deeper nodes are refused.
constexpr u32 kMaxDepth = 256;

// Fills root (which should be a fresh node) from an XML container element: each child element is
// one top-level node. Elements nested deeper than kMaxDepth are logged and skipped.
void readXml(const cXmlNode& container, SceneNodeDesc& root);

// Writes the binary form of the tree under root (root being record 0). False when the stream
// did not take every byte or the description is too large for 32-bit indices.
bool writeBinary(const SceneNodeDesc& root, cStream& out);

// Reads the binary form from the stream's position. Every count, index and range is checked
// against the bytes and tables really there; child ranges must lie after their parent's record,
// no record may be claimed twice, and nesting is limited to kMaxDepth. On any fault the failure
// is logged, root is left untouched and false is returned.
bool readBinary(cStream& in, SceneNodeDesc& root);
// The same over a byte buffer.
bool readBinary(const u8* data, size_t size, SceneNodeDesc& root);

}  // namespace scenecodec
