// cScrollButton: the part rectangles, the three stretched quads and their draw.
#include "scene/cScrollButton.h"

#include <cstdio>

#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cGMaterial.h"
#include "graphics/cGModel.h"
#include "scene/SceneServices.h"
#include "scene/cMaterialComponent.h"

namespace {
// Builds a textured bar from two end pieces and a middle one, and draws it. The render component's
// model gives the size of an end piece, the material and, through its first texture, the pixel
// size that turns the part rectangles into texture coordinates. setLength does the building, so
// parts or a model changed later show only after another build, and render draws nothing before
// the first one.
cDirectGraphicsTexture* firstTexture(cGModel* model) {
    if (!model) return nullptr;
    const std::vector<cGMaterial>& materials = model->materials();
    if (materials.empty() || materials[0].textures.empty()) return nullptr;
    return materials[0].textures[0];
}

// One quad in the order of the shared quad index list: bottom left, top left, top right, bottom
// right; the rectangle's top edge belongs to y1.
void addQuad(std::vector<cScrollButton::Vertex>& out, float x0, float x1, float y0, float y1,
             const cScrollButton::Part& p, float tw, float th) {
    // Pixel rows count down from the top while v counts up, hence the 1 - x: top 16 in a texture
    // 64 high gives v = 0.75. A size of 0, as without a texture, skips the division.
    const float u0 = tw > 0.0f ? float(p.left) / tw : 0.0f;
    const float u1 = tw > 0.0f ? float(p.right) / tw : 0.0f;
    const float vTop = th > 0.0f ? 1.0f - float(p.top) / th : 1.0f;
    const float vBottom = th > 0.0f ? 1.0f - float(p.bottom) / th : 1.0f;
    out.push_back({x0, y0, 0.0f, u0, vBottom});
    out.push_back({x0, y1, 0.0f, u0, vTop});
    out.push_back({x1, y1, 0.0f, u1, vTop});
    out.push_back({x1, y0, 0.0f, u1, vBottom});
}
}  // namespace

cScrollButton::cScrollButton(const NameId& name, cGameObject* parent) : cGeometry(name, parent) {
    // The format has to match Vertex: three position floats, then one pair of texture coordinates.
    m_vertices.setFormat(kFvfXyz | kFvfTex1, nullptr, 0);
    cPropertySet& set = properties();
    set.addString("part1", this, &cScrollButton::getPart1, &cScrollButton::setPart1);
    set.addString("part2", this, &cScrollButton::getPart2, &cScrollButton::setPart2);
    set.addString("part3", this, &cScrollButton::getPart3, &cScrollButton::setPart3);
    setFlags(kAlwaysCollect, true, false);
}

const NameId& cScrollButton::typeId() const {
    static const NameId type("scroll_button");
    return type;
}

std::string cScrollButton::partText(int i) const {
    // Four 32-bit numbers take at most 11 characters each, so with three spaces and the terminator
    // 48 are enough.
    char text[64];
    std::snprintf(text, sizeof(text), "%i %i %i %i", m_parts[i].left, m_parts[i].top, m_parts[i].right,
                  m_parts[i].bottom);
    return text;
}

// %i also reads prefixed numbers, so 010 is 8 and 0x10 is 16.
void cScrollButton::setPart(int i, const std::string& text) {
    Part p;
    // Fields missing from the text stay 0.
    std::sscanf(text.c_str(), "%i %i %i %i", &p.left, &p.top, &p.right, &p.bottom);
    m_parts[i] = p;
}

void cScrollButton::setLength(float length) {
    if (m_built) m_vertices.resize(0);
    m_length = length;
    m_built = true;
    cGModel* model = renderComponent() ? renderComponent()->model() : nullptr;
    // Without a usable model box the ends have no size and the middle alone makes up the total.
    float w = 0.0f, h = 0.0f;
    if (model && !model->empty() && !model->boundingBox().isEmpty()) {
        w = model->boundingBox().max.x - model->boundingBox().min.x;
        h = model->boundingBox().max.y - model->boundingBox().min.y;
    }
    const cDirectGraphicsTexture* tex = firstTexture(model);
    const float tw = tex ? float(tex->width()) : 0.0f, th = tex ? float(tex->height()) : 0.0f;
    m_corners.clear();
    if (m_vertical) {
        // The middle gets the whole requested length, not the rest beside the ends: with h = 10, a
        // length of 50 builds 10 + 50 + 10 = 70, while 20 or less builds just the ends, 20.
        const float m = length - 2.0f * h > 0.0f ? length : 0.0f;
        addQuad(m_corners, -w / 2, w / 2, -h, 0.0f, m_parts[0], tw, th);
        addQuad(m_corners, -w / 2, w / 2, -h - m, -h, m_parts[1], tw, th);
        addQuad(m_corners, -w / 2, w / 2, -2 * h - m, -h - m, m_parts[2], tw, th);
        m_total = m + 2.0f * h;
    } else {
        const float m = length - 2.0f * w > 0.0f ? length : 0.0f;
        addQuad(m_corners, 0.0f, w, -h / 2, h / 2, m_parts[0], tw, th);
        addQuad(m_corners, w, w + m, -h / 2, h / 2, m_parts[1], tw, th);
        addQuad(m_corners, w + m, 2 * w + m, -h / 2, h / 2, m_parts[2], tw, th);
        m_total = 2.0f * w + m;
    }
    m_vertices.resize(u32(m_corners.size()));
    m_vertices.write(0, m_corners.data(), u32(m_corners.size()));
}

void cScrollButton::setVertical(bool vertical) {
    if (vertical == m_vertical) return;
    m_vertical = vertical;
    // Saved first, since setLength(0) overwrites m_length.
    const float length = m_length;
    setLength(0.0f);
    setLength(length);
}

void cScrollButton::render() {
    cDirectGraphics* device = cDirectGraphics::device();
    cGModel* model = renderComponent() ? renderComponent()->model() : nullptr;
    if (!device || !model || !model->node() || m_vertices.count() == 0) return;
    scene_services::setWorldMatrix(transform().world());
    // The shared indices expect four corners per quad in the order addQuad writes them.
    device->screenQuad().indices().bind();
    m_vertices.bind();
    // The model's material (all its stages, with its texture offset) or its effect's technique.
    model->drawBound(transform().worldColor(), 6);
}
