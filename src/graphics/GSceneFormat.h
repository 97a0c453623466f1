// The records of the "gscene" file format: the 19 record tables of a graphics scene's data block,
// their fixed-size records, and the constants of the file's fields. cGScene (cGScene.h) owns them.
#pragma once

#include <bit>
#include <type_traits>

#include "core/Math.h"
#include "core/Types.h"

// Records are read in place from the file's bytes: the host must be little-endian like the file.
static_assert(std::endian::native == std::endian::little, "gscene records are little-endian");

class cGScene;
class cVertexBuffer;

// Table numbers of the record directory, in file order.
enum GSceneTable : u32 {
    kGSceneNodes = 0,            // cGSceneNode
    kGSceneMotions = 1,          // cGSceneMotion
    kGSceneCollisions = 2,       // cGSceneCollision
    kGSceneCollisionIndices = 3, // u16 vertex index, triangles by threes
    kGSceneKeyTimes = 4,         // float key time
    kGSceneMaterials = 5,        // cGSceneMaterial
    kGSceneFloat2s = 6,          // cVec2: vertex-animation values
    kGSceneFloat3s = 7,          // cVec3: scale and position keys, collision vertices, vertex-animation values
    kGSceneFloat4s = 8,          // cVec4: rotation keys (quaternion x, y, z, w) and colour keys (r, g, b, a)
    kGSceneClips = 9,            // cGSceneClip
    kGSceneSpriteSheets = 10,    // cGSceneSpriteSheet
    kGSceneVertexAnims = 11,     // cGSceneVertexAnim
    kGSceneSkins = 12,           // cGSceneSkin
    kGSceneValueRanges = 13,     // cGSceneValueRange
    kGSceneVertexChannels = 14,  // cGSceneVertexChannel
    kGSceneSkeletonTracks = 15,  // cGSceneSkeletonTrack
    kGSceneFrames = 16,          // cGSceneFrame
    kGSceneBones = 17,           // cGSceneBone
    kGSceneTable18 = 18,         // 8-byte records nobody reads
    kGSceneTableCount = 19
};

// Record size of each table in bytes.
inline constexpr u32 kGSceneRecordSizes[kGSceneTableCount] = {96, 64, 56, 2, 4, 16, 8, 12, 16, 20,
                                                               16, 8,  24, 8, 12, 28, 56, 76, 8};

// The file's fixed parts.
inline constexpr u32 kGSceneRecordDirectorySize = kGSceneTableCount * 8;  // {offset, count} per table
inline constexpr u32 kGSceneBufferDirectorySize = 3 * 8;                  // vertex, index, element table
inline constexpr u32 kGSceneVertexDescriptorSize = 16;
inline constexpr u32 kGSceneIndexDescriptorSize = 4;
inline constexpr u32 kGSceneVertexElementSize = 8;

// Node kinds (cGSceneNode::kind); any other value is a static mesh.
enum : u32 { kGSceneStaticMesh = 0, kGSceneVertexAnimation = 1, kGSceneFrameAnimation = 2, kGSceneSkinned = 3 };
// cGSceneCollision::shape: an indexed triangle mesh; any other value tests the box alone.
inline constexpr u32 kGSceneShapeMesh = 2;
// cGSceneClip::flags: stepped playback (no interpolation between keys) in vertex animations.
inline constexpr u32 kGSceneClipStepped = 2;
// cGSceneVertexChannel::type: values in table 6 (float2) or table 7 (float3); others are not animated.
enum : u8 { kGSceneChannelFloat2 = 1, kGSceneChannelFloat3 = 2 };
// cGSceneFrame::bone at or above the skin's bone count: the frame has no bone.

// A vertex-buffer descriptor of the buffer area (fvf 0xFFFFFFFF: elements firstElement..endElement-1
// of the element table describe the layout, the last of them the end marker).
struct cGSceneVertexDescriptor {
    u32 fvf;
    u32 firstElement;
    u32 endElement;
    u32 vertexCount;
};
static_assert(sizeof(cGSceneVertexDescriptor) == kGSceneVertexDescriptorSize);

// Word 0 of the records of tables 0, 1 and 2 is a placeholder in the file. The loader writes there the
// owning scene's id (cGScene::id, a small number, never a pointer); scene() turns it back into the
// scene while the scene lives.

// Mesh node (table 0).
struct cGSceneNode {
    u32 sceneRef;
    u32 unused0;
    u32 name;              // index into the scene's names
    float bounds[6];       // min x, y, z, max x, y, z
    u32 firstMaterial;     // table 5
    u32 endMaterial;
    u32 kind;              // kGSceneVertexAnimation, kGSceneFrameAnimation, kGSceneSkinned, other: static
    u32 kindIndex;         // table 11 (kind 1), table 10 (kind 2) or table 12 (kind 3)
    u32 firstClip;         // table 9
    u32 endClip;
    u32 firstKeyTime;      // table 4: the node's key times, shared by its channels or tracks
    u32 endKeyTime;
    u32 vertexBuffer;      // index among the scene's vertex buffers
    u32 firstVertex;
    u32 endVertex;
    u32 indexBuffer;       // index among the scene's index buffers
    u32 firstIndex;
    u32 endIndex;
    u32 unused1;

    // The scene the node belongs to (null for a record that no live scene loaded).
    cGScene* scene() const;
    cBox boundingBox() const;
    u32 vertexCount() const { return endVertex - firstVertex; }
    u32 indexCount() const { return endIndex - firstIndex; }
    u32 keyCount() const { return endKeyTime - firstKeyTime; }
    cVertexBuffer* sharedVertexBuffer() const;

    // The node's vertex range [firstVertex, endVertex) of its vertex buffer; null when it cannot be
    // locked. Each successful lock is paired with unlockVertices.
    void* lockVertices() const;
    void unlockVertices() const;
    // The node's index range [firstIndex, endIndex) of its index buffer (indices count from the
    // node's firstVertex); null when it cannot be locked.
    u16* lockIndices() const;
    void unlockIndices() const;
    // Writes the node's vertices into target from vertex 0, target's count many (at most the node's).
    void copyVerticesTo(cVertexBuffer& target) const;
    // A new buffer (owned by the caller) with the node buffer's format, holding the node's vertices.
    cVertexBuffer* makeVertexCopy() const;
};

// Motion track of a whole object (table 1). Key k of a channel is its record first + k; a channel
// takes part only for key indices below its own record count.
struct cGSceneMotion {
    u32 sceneRef;
    u32 unused0;
    u32 name;
    u32 firstKeyTime, endKeyTime;    // table 4
    u32 firstScale, endScale;        // table 7
    u32 firstRotation, endRotation;  // table 8
    u32 firstPosition, endPosition;  // table 7
    u32 firstColor, endColor;        // table 8
    u32 firstClip, endClip;          // table 9
    u32 unused1;

    cGScene* scene() const;
};

// Collision mesh (table 2): vertex j is table-7 record firstVertex + j; triangles are consecutive
// triples of the index range (table 3).
struct cGSceneCollision {
    u32 sceneRef;
    u32 unused0;
    u32 name;
    u32 shape;  // kGSceneShapeMesh: indexed triangles; other values: the box alone
    float bounds[6];
    u32 firstVertex, endVertex;  // table 7
    u32 firstIndex, endIndex;    // table 3

    cGScene* scene() const;
    cBox boundingBox() const;
    // The vertices and indices in the scene's tables (null when the range is empty).
    const cVec3* vertices() const;
    const u16* indices() const;
    u32 vertexCount() const { return endVertex - firstVertex; }
    u32 indexCount() const { return endIndex - firstIndex; }
};

// Draw range with textures (table 5); startIndex counts in the node's index buffer, the texture range
// indexes the scene's texture list.
struct cGSceneMaterial {
    u32 startIndex;
    u32 primitiveCount;
    u32 firstTexture;
    u32 endTexture;
};

// Animation clip (table 9): start and end are key times (units of table 4), length the playing time
// in seconds.
struct cGSceneClip {
    u32 name;
    float start;
    float end;
    float length;
    u32 flags;  // kGSceneClipStepped; other bits are not read
};

// Sprite sheet of a frame-animated node (table 10): frame f shows column f mod columns, row f div
// columns, offset by (uStep * column, vStep * row).
struct cGSceneSpriteSheet {
    float uStep;
    float vStep;
    u32 frameCount;
    u32 columns;
};

// Channel range of a vertex-animated node (table 11) in table 14.
struct cGSceneVertexAnim {
    u32 firstChannel;
    u32 endChannel;
};

// Skeleton of a skinned node (table 12).
struct cGSceneSkin {
    u32 firstBone, endBone;            // table 17
    u32 firstRootFrame, endRootFrame;  // table 16: the roots of the frame tree
    u32 firstTrack, endTrack;          // table 15
};

// One value per vertex of one channel at one key (table 13): a range of table 6 or table 7.
struct cGSceneValueRange {
    u32 first;
    u32 end;
};

// One animated vertex element (table 14); key k uses table-13 record firstRange + k.
struct cGSceneVertexChannel {
    u8 type;         // kGSceneChannelFloat2, kGSceneChannelFloat3; others are not animated
    u8 usage;        // declaration usage of the element animated
    u16 usageIndex;
    u32 firstRange;  // table 13
    u32 unused;
};

// Keys of one frame of a skeleton (table 15), in step with the node's key times; an empty range
// leaves that channel alone.
struct cGSceneSkeletonTrack {
    u32 frameName;                   // name index of the frame driven
    u32 firstScale, endScale;        // table 7
    u32 firstRotation, endRotation;  // table 8
    u32 firstPosition, endPosition;  // table 7
};

// Skeleton frame (table 16): the bind pose relative to its parent.
struct cGSceneFrame {
    u32 name;
    u32 bone;          // index into the skin's bones; at or above the bone count: no bone
    float scale[3];
    float rotation[4]; // quaternion x, y, z, w
    float position[3];
    u32 firstChild, endChild;  // table 16
};

// Bone with its offset matrix (table 17): row-major 4 x 4, row vectors; takes a vertex from model
// space into the bone's frame.
struct cGSceneBone {
    u32 name;
    u32 unused[2];
    float offset[16];
};

static_assert(sizeof(cGSceneNode) == 96);
static_assert(sizeof(cGSceneMotion) == 64);
static_assert(sizeof(cGSceneCollision) == 56);
static_assert(sizeof(cGSceneMaterial) == 16);
static_assert(sizeof(cVec2) == 8 && sizeof(cVec3) == 12 && sizeof(cVec4) == 16);
static_assert(sizeof(cGSceneClip) == 20);
static_assert(sizeof(cGSceneSpriteSheet) == 16);
static_assert(sizeof(cGSceneVertexAnim) == 8);
static_assert(sizeof(cGSceneSkin) == 24);
static_assert(sizeof(cGSceneValueRange) == 8);
static_assert(sizeof(cGSceneVertexChannel) == 12);
static_assert(sizeof(cGSceneSkeletonTrack) == 28);
static_assert(sizeof(cGSceneFrame) == 56);
static_assert(sizeof(cGSceneBone) == 76);
static_assert(std::is_trivially_copyable_v<cGSceneNode> && std::is_trivially_copyable_v<cVec3>);

// What a loaded scene guarantees (the loader rejects a file that breaks any of it):
// - every table lies inside the data block, and every record is suitably aligned in memory;
// - every name field is below the name count, every {first, end} range has first <= end and lies
//   inside its table, and every buffer index, kindIndex and texture range is in range;
// - a node's vertex range lies inside its vertex buffer, its index range inside its index buffer, and
//   its indices are below its vertex count; each of its materials draws inside the index buffer with
//   indices below the node's vertex count;
// - a vertex-animated node: for each channel of type 1 or 2, records firstRange to firstRange +
//   keyCount - 1 exist in table 13 and each is a range of exactly vertexCount values of table 6
//   (type 1) or table 7 (type 2);
// - a frame lists children only after itself (so the frame tree has no cycles);
// - a collision mesh of shape kGSceneShapeMesh has indices below its vertex count.
// Not guaranteed: a sprite sheet's columns may be 0, and a key range (motion channel, skeleton
// track) may hold fewer keys than its node or motion has key times: key k of a channel exists only
// for k < end - first.
