// cFrame: the "frame" scene object, a resizable nine-slice box cut from one texture, optionally
// sized to a text that it passes to its "text" child.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/NamePair.h"
#include "graphics/cGModel.h"
#include "graphics/cVertexBuffer.h"
#include "scene/cGameObject.h"

class cGameScene;

class cFrame : public cGameObject {
public:
    // Right margin, in units, that a text gets inside the frame.
    static constexpr float kTextMargin = 30.0f;
    // The most quads a frame builds: what one draw reaches through 16-bit quad indices. A repeated
    // middle that needs more is logged and the frame draws nothing.
    static constexpr u32 kMaxQuads = 65536 / 4;

    // Binds the frame's properties, sets the always-draw flag and gives the vertex buffer the
    // position plus one texture coordinate format.
    cFrame(const NameId& name, cGameObject* parent);
    ~cFrame() override;

    // Finds the "text" child; size and alignment offset back to zero.
    void onLoaded() override;
    // The nine-slice quads with the world colour as texture factor, when there is a texture.
    void render() override;
    // "frame"
    virtual const NameId& classKey() const;

    // Rounds the size down to even integers and, when that differs from the current size, rebuilds
    // the mesh and applies the alignment again.
    void setSize(const cVec2& size);
    // Horizontal code from the first letter (l, r, other: centred), vertical from the second (t, b,
    // other: centred); places the text child.
    void setAlignment(const std::string& code);
    // The named graphics-scene node; its first texture is the frame's texture.
    void setModel(const NamePair& ref);
    // The localized text of the id, through setText; nothing without a text child.
    void setTextId(const NamePath& id);
    // Lays the text out in the text child (at most max_size wide), gives the child the text's box
    // plus a right margin and takes that box's size.
    void setText(const std::u16string& text);

    const cVec2& size() const { return m_size; }
    const cVec3& alignmentOffset() const { return m_offset; }
    cGameObject* textChild() const { return m_textChild; }
    const cVertexBuffer& vertices() const { return m_vertices; }
    u32 quadCount() const { return m_vertices.count() / 4; }
    // How often the mesh was built (each size change).
    u32 rebuildCount() const { return m_rebuilds; }
    cGModel& model() { return m_model; }
    // The frame's texture, or null.
    cDirectGraphicsTexture* texture() const;

    static const NameId& key();

private:
    // Writes the quads for the current size and borders from a texture of that many texels, and
    // sets the local box around them.
    void buildMesh(float texWidth, float texHeight);
    void applyAlignment();
    void getSizeText(std::string& out) const;
    void setSizeText(const std::string& text);
    void getAlignmentText(std::string& out) const { out = m_alignment; }
    void getLeft(i32& out) const { out = m_left; }
    void setLeft(const i32& v) { m_left = v; }
    void getRight(i32& out) const { out = m_right; }
    void setRight(const i32& v) { m_right = v; }
    void getTop(i32& out) const { out = m_top; }
    void setTop(const i32& v) { m_top = v; }
    void getBottom(i32& out) const { out = m_bottom; }
    void setBottom(const i32& v) { m_bottom = v; }
    // Without a "max_size" of its own, the width of the viewport as the text is laid out.
    void getMaxSize(i32& out) const;
    void setMaxSize(const i32& v) {
        m_maxSize = v;
        m_maxSizeSet = true;
    }
    void getPattern(bool& out) const { out = m_pattern; }
    void setPattern(const bool& v) { m_pattern = v; }

    cGModel m_model;
    i32 m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    cVertexBuffer m_vertices;
    cGameObject* m_textChild = nullptr;
    cVec2 m_size{0.0f, 0.0f};
    std::string m_alignment;
    // Half the mesh's extent (X / 2, Y / 2): the alignment measures against it.
    cVec2 m_half{0.0f, 0.0f};
    // The bounds of every quad before the alignment offset.
    cBox m_meshBounds;
    cVec3 m_offset{0.0f, 0.0f, 0.0f};
    i32 m_maxSize = 0;
    bool m_maxSizeSet = false;
    bool m_pattern = false;
    u32 m_rebuilds = 0;
};

// Registers "frame" with the scene's factory.
void registerFrameType(cGameScene& scene);
