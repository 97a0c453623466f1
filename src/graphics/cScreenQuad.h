// cScreenQuad: the unit quad and the whole-screen quad, and the shared quad index buffer that text
// and sprites draw through.
#pragma once

#include "core/Math.h"
#include "graphics/cIndexBuffer.h"
#include "graphics/cVertexBuffer.h"

class cResource;

// A rectangle in pixels, right and bottom exclusive.
struct sRect {
    i32 left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const sRect&, const sRect&) = default;
};

// Quads in the shared index buffer, and the pattern's period (16-bit indices).
constexpr u32 kSharedQuadCount = 30000;
constexpr u32 kSharedQuadIndices = kSharedQuadCount * 6;

class cScreenQuad {
public:
    cScreenQuad();
    ~cScreenQuad();

    void init(const sRect& screenRect, float x, float y);
    void rebuild(const sRect& rect, float x, float y);
    void setAlternateRect(const sRect& rect);
    void useAlternateRect(bool on);
    // Draw the unit quad or the screen quad tinted by the colour; through the effect's current
    // shader when an effect resource with a shader that can draw is set.
    void drawUnitQuad(const cColor& color);
    void fillScreen(const cColor& color);
    // Takes a reference on a "geffect" resource (null: none) and releases the one held.
    void setEffectResource(cResource* effect);
    cResource* effectResource() const { return m_effect; }

    cVertexBuffer& vertices() { return m_vertices; }
    cIndexBuffer& indices() { return m_indices; }
    const sRect& screenRect() const { return m_screenRect; }
    const sRect& normalRect() const { return m_normalRect; }
    const sRect& alternateRect() const { return m_alternateRect; }
    bool usesAlternate() const { return m_useAlternate; }

private:
    void draw(i32 baseVertex, const cColor& color);

    cVertexBuffer m_vertices;
    cIndexBuffer m_indices;
    sRect m_screenRect;
    sRect m_normalRect;
    sRect m_alternateRect;
    float m_offsetX = 0.0f, m_offsetY = 0.0f;
    bool m_useAlternate = false;
    cResource* m_effect = nullptr;  // a "geffect" resource reference, none at start
};
