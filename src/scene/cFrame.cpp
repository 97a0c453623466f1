// cFrame: the frame's properties, its nine-slice mesh and alignment, its text sizing and its draw.
#include "scene/cFrame.h"

#include <cmath>
#include <cstdio>

#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cGMaterial.h"
#include "scene/SceneServices.h"
#include "scene/cGameScene.h"
#include "scene/cTextComponent.h"

namespace {
struct FrameVertex {
    float x, y, z, u, v;
};

// Appends one quad, corners in the order of the shared quad index list: bottom left, top left,
// top right, bottom right. (x0, y0) is the bottom left corner; u0/v0 belong to it.
void addQuad(std::vector<FrameVertex>& out, float x0, float x1, float y0, float y1, float u0, float u1, float v0,
             float v1) {
    out.push_back({x0, y0, 0.0f, u0, v0});
    out.push_back({x0, y1, 0.0f, u0, v1});
    out.push_back({x1, y1, 0.0f, u1, v1});
    out.push_back({x1, y0, 0.0f, u1, v0});
}
}  // namespace

const NameId& cFrame::key() {
    static const NameId k("frame");
    return k;
}

const NameId& cFrame::classKey() const { return key(); }

// The viewport is the main thread's (a change of video mode sets it): it is read where the text is
// laid out, not where the object is built, which may be a loader thread.
cFrame::cFrame(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    setFlags(kAlwaysCollect, true, false);
    m_vertices.setFormat(kFvfXyz | kFvfTex1, nullptr, 0);
    cPropertySet& props = properties();
    registerResourceProperty(props, "model", this, nullptr, &cFrame::setModel);
    props.addInt("left", this, &cFrame::getLeft, &cFrame::setLeft);
    props.addInt("right", this, &cFrame::getRight, &cFrame::setRight);
    props.addInt("top", this, &cFrame::getTop, &cFrame::setTop);
    props.addInt("bottom", this, &cFrame::getBottom, &cFrame::setBottom);
    props.addString("size", this, &cFrame::getSizeText, &cFrame::setSizeText);
    props.addString("alignment", this, &cFrame::getAlignmentText, &cFrame::setAlignment);
    props.addInt("max_size", this, &cFrame::getMaxSize, &cFrame::setMaxSize);
    props.addBool("pattern", this, &cFrame::getPattern, &cFrame::setPattern);
    props.addTextId("text", this, nullptr, &cFrame::setTextId);
}

cFrame::~cFrame() = default;

void cFrame::getMaxSize(i32& out) const {
    out = m_maxSizeSet ? m_maxSize : i32(cDirectGraphics::currentViewport().width);
}

void cFrame::onLoaded() {
    m_textChild = findChild(NameId("text"));
    m_size = {0.0f, 0.0f};
    m_offset = {0.0f, 0.0f, 0.0f};
}

cDirectGraphicsTexture* cFrame::texture() const {
    const std::vector<cGMaterial>& materials = m_model.materials();
    if (materials.empty() || materials[0].textures.empty()) return nullptr;
    return materials[0].textures[0];
}

void cFrame::setModel(const NamePair& ref) {
    m_model.setModel(ref);
    if (m_model.empty()) reportMissingResource("model", ref);
}

void cFrame::getSizeText(std::string& out) const {
    char text[64];
    std::snprintf(text, sizeof(text), "%f %f", double(m_size.x), double(m_size.y));
    out = text;
}

void cFrame::setSizeText(const std::string& text) {
    cVec2 size{0.0f, 0.0f};
    std::sscanf(text.c_str(), "%f %f", &size.x, &size.y);
    setSize(size);
}

void cFrame::setSize(const cVec2& size) {
    if (size == m_size) return;
    m_size = {2.0f * std::trunc(size.x / 2.0f), 2.0f * std::trunc(size.y / 2.0f)};
    const cDirectGraphicsTexture* tex = texture();
    buildMesh(tex ? float(tex->width()) : 0.0f, tex ? float(tex->height()) : 0.0f);
    applyAlignment();
}

void cFrame::buildMesh(float W, float H) {
    ++m_rebuilds;
    const float L = float(m_left), R = float(m_right), T = float(m_top), B = float(m_bottom);
    const float w = m_size.x, h = m_size.y;
    // Texel cuts of the three columns and rows, in texture coordinates (v = 0 at the texture's top).
    const float su = W > 0.0f ? 1.0f / W : 0.0f, sv = H > 0.0f ? 1.0f / H : 0.0f;
    const float cu[3][2] = {{0.0f, L * su}, {(L + 1.0f) * su, (W - R - 1.0f) * su}, {(W - R) * su, W * su}};
    // Texture rows from the bottom: the bottom border, the middle, the top border; each as
    // {v at the quad's lower edge, v at its upper edge}.
    const float cv[3][2] = {{H * sv, (H - B) * sv}, {(H - B - 1.0f) * sv, (T + 1.0f) * sv}, {T * sv, 0.0f}};

    std::vector<FrameVertex> quads;
    float X = 0.0f, Y = 0.0f;
    const float cw = W - R - L - 2.0f, ch = H - B - T - 2.0f;
    bool pattern = m_pattern;
    if (pattern && (cw <= 0.0f || ch <= 0.0f)) {
        if (texture())
            VLOG(kLogNotice, "Frame %s: its texture has no middle cell to repeat; the middle is stretched\n",
                 name().toString().c_str());
        pattern = false;
    }
    if (!pattern) {
        const float xs[4] = {-L, 0.0f, w, w + R};
        const float ys[4] = {0.0f, B, B + h, B + h + T};
        quads.reserve(36);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                addQuad(quads, xs[col], xs[col + 1], ys[row], ys[row + 1], cu[col][0], cu[col][1], cv[row][0],
                        cv[row][1]);
        X = w + R;
        Y = 2.0f * B + h;
    } else {
        // Whole middle cells, plus one (not cut) when a part of a cell remains; counted in double so
        // that a huge size is seen before it becomes an integer.
        auto cells = [](float length, float cell) {
            const double n = double(length) / double(cell);
            const double whole = std::floor(n);
            return whole + (std::fabs(n - whole) > 0.0001 ? 1.0 : 0.0);
        };
        const double cellsX = cells(w, cw), cellsY = cells(h, ch);
        // One draw reaches kMaxQuads quads through the shared 16-bit quad indices. (A negative size
        // counts negative cells, which build no middle; NaN fails every test.)
        const double most = double(kMaxQuads);
        const bool fits = std::fabs(cellsX) <= most && std::fabs(cellsY) <= most &&
                          std::fabs((cellsX + 2.0) * (cellsY + 2.0)) <= most;
        if (!fits) {
            VLOG(kLogNotice, "Frame %s: a size of %g x %g needs too many repeats of its middle; nothing is drawn\n",
                 name().toString().c_str(), double(w), double(h));
            m_half = {0.0f, 0.0f};
            m_meshBounds.reset();
            m_vertices.resize(0);
            return;
        }
        const i32 nx = i32(cellsX), ny = i32(cellsY);
        std::vector<float> xs{0.0f, L}, ys{0.0f, B};
        for (i32 i = 0; i < nx; ++i) xs.push_back(L + float(i + 1) * cw);
        xs.push_back(xs.back() + R);
        for (i32 i = 0; i < ny; ++i) ys.push_back(B + float(i + 1) * ch);
        ys.push_back(ys.back() + T);
        const size_t cols = xs.size() - 1, rows = ys.size() - 1;
        quads.reserve(cols * rows * 4);
        for (size_t row = 0; row < rows; ++row) {
            const int r = row == 0 ? 0 : row + 1 == rows ? 2 : 1;
            for (size_t col = 0; col < cols; ++col) {
                const int c = col == 0 ? 0 : col + 1 == cols ? 2 : 1;
                addQuad(quads, xs[col], xs[col + 1], ys[row], ys[row + 1], cu[c][0], cu[c][1], cv[r][0], cv[r][1]);
            }
        }
        X = L + float(nx) * cw + R;
        Y = 2.0f * B + float(ny) * ch;
    }

    // The mesh keeps its documented placement: centred on (X / 2, Y / 2), which leaves the left
    // column (without pattern) and the part of the top border beyond the bottom border outside
    // +-X/2, +-Y/2. Picking covers every quad.
    m_half = {X / 2.0f, Y / 2.0f};
    m_meshBounds.reset();
    for (FrameVertex& v : quads) {
        v.x -= m_half.x;
        v.y -= m_half.y;
        m_meshBounds.expand(cVec3(v.x, v.y, v.z));
    }
    m_vertices.resize(u32(quads.size()));
    if (!quads.empty()) m_vertices.write(0, quads.data(), u32(quads.size()));
}

void cFrame::setAlignment(const std::string& code) {
    m_alignment = code;
    applyAlignment();
}

void cFrame::applyAlignment() {
    const char horizontal = m_alignment.empty() ? 'l' : m_alignment[0];
    const char vertical = m_alignment.size() < 2 ? 't' : m_alignment[1];
    m_offset = {0.0f, 0.0f, 0.0f};
    if (horizontal == 'l') m_offset.x = m_half.x;
    else if (horizontal == 'r') m_offset.x = -(m_half.x - float(m_right));
    if (vertical == 't') m_offset.y = -m_half.y;
    else if (vertical == 'b') m_offset.y = m_half.y;

    // The box follows the quads where they are drawn: the mesh moved by the offset.
    if (!m_meshBounds.isEmpty()) {
        transform().collision().setLocalBox(cBox(m_meshBounds.min + m_offset, m_meshBounds.max + m_offset));
        transform().setDirty(cTransform::kDirtyWorldBox);
    }

    if (m_textChild) {
        const float L = float(m_left), T = float(m_top);
        m_textChild->transform().localMatrix() = matrixTranslation(
            m_offset.x - (L + m_size.x) / 2.0f, m_offset.y + (T + m_size.y) / 2.0f, m_offset.z - 1.0f);
        m_textChild->transform().setDirty(cTransform::kDirtyWorldBox | cTransform::kDirtyWorld);
    }
}

void cFrame::setTextId(const NamePath& id) {
    if (!m_textChild) return;
    setText(cTextManager::instance()->getText(id));
}

void cFrame::setText(const std::u16string& text) {
    if (!m_textChild) return;
    auto* component = dynamic_cast<cTextComponent*>(m_textChild->renderComponent());
    if (!component) return;

    cTextLayout& layout = component->layout();
    const u32 flags = layout.flags();
    layout.setFlags(cTextLayout::kPlaceTop);
    const DeviceViewport& vp = cDirectGraphics::currentViewport();
    i32 maxSize = 0;
    getMaxSize(maxSize);
    layout.layout(sRect{i32(vp.x), i32(vp.y), maxSize, i32(vp.y + vp.height)}, text);
    layout.setFlags(flags);

    const float* b = layout.bounds();
    cBox box(cVec3(b[0], b[1], b[2]), cVec3(b[3], b[4], b[5]));
    box.expand(cVec3(b[3] + kTextMargin, b[4], b[5]));
    m_textChild->transform().collision().setLocalBox(box);
    m_textChild->transform().setDirty(cTransform::kDirtyWorldBox);
    m_textChild->properties().find("text")->setString(toUtf8(text));

    setSize(cVec2(box.max.x - box.min.x, box.max.y - box.min.y));
}

void cFrame::render() {
    cDirectGraphicsTexture* tex = texture();
    cDirectGraphics* device = cDirectGraphics::device();
    if (!tex || !device || m_vertices.count() == 0) return;
    const u32 filter = device->currentFilter();
    device->setTextureFilter(platform::gfx::kFilterLinear);
    cMatrix world = transform().world();
    world.m[3][0] += m_offset.x;
    world.m[3][1] += m_offset.y;
    world.m[3][2] += m_offset.z;
    scene_services::setWorldMatrix(world);
    device->screenQuad().indices().bind();
    m_vertices.bind();
    tex->bind(0);
    cDirectGraphics::drawIndexedTFactor(0, m_vertices.count(), quadCount() * 2, transform().worldColor());
    device->setTextureFilter(filter);
}

void registerFrameType(cGameScene& scene) { scene.registerCreator(cFrame::key(), &createObject<cFrame>); }
