// cScrollButton: the "scroll_button" scene object, a bar stretched to a length from three
// rectangles of its texture (two fixed ends and a stretched middle), drawn from its own vertices.
#pragma once

#include <string>

#include "core/Types.h"
#include "graphics/cVertexBuffer.h"
#include "scene/cGeometryObject.h"

class cScrollButton : public cGeometry {
public:
    // A texture rectangle in pixels.
    struct Part {
        i32 left = 0, top = 0, right = 0, bottom = 0;
    };
    // One corner of the built quads.
    struct Vertex {
        float x, y, z, u, v;
    };

    // Binds "part1", "part2" and "part3" and sets the always-draw flag.
    cScrollButton(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    void render() override;

    // Rebuilds the three quads for a requested length; the middle part disappears when the length
    // leaves no room beside the two ends.
    void setLength(float length);
    // Rebuilds along the other axis, keeping the requested length.
    void setVertical(bool vertical);

    float length() const { return m_length; }
    // The length actually built: both ends and the middle.
    float totalLength() const { return m_total; }
    bool vertical() const { return m_vertical; }
    // The twelve corners last built (empty before the first build).
    const std::vector<Vertex>& corners() const { return m_corners; }
    const Part& part(int i) const { return m_parts[i]; }

private:
    void getPart1(std::string& out) const { out = partText(0); }
    void getPart2(std::string& out) const { out = partText(1); }
    void getPart3(std::string& out) const { out = partText(2); }
    void setPart1(const std::string& text) { setPart(0, text); }
    void setPart2(const std::string& text) { setPart(1, text); }
    void setPart3(const std::string& text) { setPart(2, text); }
    std::string partText(int i) const;
    void setPart(int i, const std::string& text);

    cVertexBuffer m_vertices;
    std::vector<Vertex> m_corners;
    Part m_parts[3];
    bool m_vertical = false;
    bool m_built = false;
    float m_length = 0.0f;
    float m_total = 0.0f;
};
