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

// What a binary form of size bytes may build: kBuildFactor times its size plus kBuildAllowance
// bytes, counted as SceneNodeDesc::footprint counts them. Many nodes may name the same property
// range and many properties the same text, each copying it, so that a small form could otherwise
// build gigabytes. Real descriptions stay far below: a node's 136-byte record becomes a
// SceneNodeDesc of about 220 bytes, an 8-byte property entry 12 to 40 bytes and its text, and only
// a text that several properties share is copied more than once (the sample content's scenes build
// at most 1.8 times their binary size).
constexpr u64 kBuildFactor = 16;
constexpr u64 kBuildAllowance = 64 * 1024;
u64 buildLimit(size_t size);

// Reads the binary form from the stream's position. Every count, index and range is checked
// against the bytes and tables really there; child ranges must lie after their parent's record,
// no record may be claimed twice, and nesting is limited to kMaxDepth. A form that would build
// more than buildLimit of its size is refused before that much is built. On any fault the failure
// is logged, root is left untouched and false is returned.
bool readBinary(cStream& in, SceneNodeDesc& root);
// The same over a byte buffer.
bool readBinary(const u8* data, size_t size, SceneNodeDesc& root);

}  // namespace scenecodec
