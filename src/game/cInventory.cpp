// cInventory: one place of the inventory strip: its item, count text, selection mark, hover growth,
// fades, input and drawing.
#include "game/cInventory.h"

#include <algorithm>

#include "app/cWin32Input.h"
#include "core/SaturatingMath.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "graphics/cDirectGraphics.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"

namespace {

const NameId& showInvPanel() {
    static const NameId id("show_inv_panel");
    return id;
}

// Null while there is no game panel, so callers must test the result.
cInventoryStrip* strip() {
    cGamePanel* panel = cGamePanel::instance();
    return panel ? &panel->strip() : nullptr;
}

// The game panel the object is built in, when it is one's.
cGamePanel* panelAbove(const cGameObject& object) {
    for (cGameObject* above = object.parent(); above; above = above->parent())
        if (auto* panel = dynamic_cast<cGamePanel*>(above)) return panel;
    return nullptr;
}

// Whether the scene's pick ray meets the box in the object's local space.
bool pointerOverBox(cGameObject& object, const cBox& box) {
    // An empty box has no extent to hit, so it counts as missed without casting the ray.
    if (box.isEmpty()) return false;
    cRay segment;
    object.transform().getLocalPickRay(segment);
    return box.intersectsSegment(segment);
}

}  // namespace

const NameId& cInventory::key() {
    static const NameId id("inventory");
    return id;
}

cInventory::cInventory(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    // The strip of the panel being built is part of the same tree, whichever thread builds it.
    if (cGamePanel* panel = panelAbove(*this)) panel->strip().addToPool(this);
    registerResourceProperty(properties(), "model", this, &cInventory::getModelProperty,
                             &cInventory::setModelProperty);
}

// The strip was given a plain pointer to this place, so it is told before the object goes.
cInventory::~cInventory() {
    if (cInventoryStrip* s = strip()) s->forget(this);
}

const NameId& cInventory::typeId() const { return key(); }

void cInventory::setModelProperty(const NamePair& ref) {
    m_modelRef = ref;
    // The model is loaded here just to measure it for the collision box; what gets drawn is
    // m_picture, set by setItem. A model without a node leaves the box as it was.
    cGModel model;
    model.setModel(ref);
    if (model.node()) transform().collision().setLocalBox(model.boundingBox());
}

// Both children are optional, which is why later uses test the pointers. They start hidden, as a
// new place holds no item.
void cInventory::onLoaded() {
    m_countText = findChild(std::string("text"));
    m_selectionMark = findChild(std::string("selection"));
    if (m_countText) m_countText->setVisible(false);
    if (m_selectionMark) m_selectionMark->setVisible(false);
}

void cInventory::setItem(const std::string& name) {
    // Done before the comparison below, so clearing a place that has no name still zeroes its
    // count.
    if (name.empty()) m_count = 0;
    if (name == m_name) return;
    // Starts a half-second fade, which render reads as fading in or out depending on the count.
    m_fadeTimer = 0.5f;
    m_picture.setModel(NamePair("inventory." + name));
    m_name = name;
    if (m_countText) {
        m_needed = 0;
        const cGameState* state = cGameState::current();
        // The count text is shown just for items listed in itemCounts, whose value is the number
        // needed.
        const bool counted = state && state->itemCounts.count(name) != 0;
        if (counted) m_needed = state->itemCounts.at(name);
        m_countText->setVisible(counted);
    }
}

// Call after setItem, since the name and needed number come from there. The game state's count is
// the basis, not m_count: with 2 stored, a delta of -1 stores and shows 1.
void cInventory::changeCount(int delta) {
    cGameState* state = cGameState::current();
    m_count = saturatingAdd(state ? state->itemCount(m_name) : 0, delta);
    // A negative delta passes existingOnly, so taking the last item erases its inventory entry,
    // while adding may create one.
    if (state) state->setItemCount(m_name, m_count, delta < 0);
    showCount();
    if (m_count < 1) {
        if (m_countText) m_countText->setVisible(false);
        // Restarts the timer so the picture fades out; update hands the place back once it has run
        // down.
        m_fadeTimer = 0.5f;
        cInventoryStrip* s = strip();
        if (s && s->held() == this) s->setHovered(nullptr);
    }
}

void cInventory::showCount() {
    // With 2 collected, a needed number of 3 shows "2/3" and a needed number of 1 shows "2".
    if (!m_countText || m_needed <= 0) return;
    std::string text = std::to_string(m_count);
    if (m_needed > 1) text += "/" + std::to_string(m_needed);
    m_countText->properties().find("text")->setString(text);
}

bool cInventory::setSelectionVisible(bool visible) {
    if (!m_selectionMark) return false;
    m_selectionMark->setVisible(visible);
    return true;
}

bool cInventory::handleInput() {
    if (cSceneLoaderBase::isLoading()) return true;
    // An emptied place stops reacting at once, even while its picture is still fading out.
    if (m_count < 1) return false;
    cGamePanel* panel = cGamePanel::instance();
    if (!panel) return false;
    cInventoryStrip& s = panel->strip();
    cGameObject* clip = panel->clipRect();
    // The pointer must be over the picture and, when the panel has a clip rectangle, inside that
    // too, so items scrolled out of it do not react.
    const bool over = m_picture.node() && (!clip || pointerOverBox(*clip, clip->transform().collision().localBox())) &&
                      pointerOverBox(*this, m_picture.boundingBox());
    if (over) {
        cGameObject* left = panel->scrollLeftObject();
        cGameObject* right = panel->scrollRightObject();
        const bool overArrow = (left && left->hitTestPointer()) || (right && right->hitTestPointer());
        cGameObject* inv = panel->invPanel();
        const bool stripComing = inv && inv->animations().isPlaying(showInvPanel());
        // The scroll arrows and the strip's opening animation block a new hover but do not end one
        // already held. Testing for a change shows the tooltip once per entry.
        if (s.hovered() != this && !overArrow && !stripComing) {
            s.setHovered(this);
            panel->showItemTooltip(m_name, this);
        }
    } else if (s.hovered() == this) {
        // Clears the hover just when it is this place's own, so that it does not wipe out a
        // neighbour's.
        s.setHovered(nullptr);
    }
    if (cWin32Input::instance()->isPressed(kMousePrimary) && s.hovered() == this) s.select(this);
    return false;
}

void cInventory::collectRenderables(renderList& list, RenderContext*& context) {
    // Listed ahead of its children, so the count text and selection mark come after the picture.
    list.emplace_back(context, this);
    cGameObject::collectRenderables(list, context);
}

void cInventory::update(float dt) {
    cGameObject::update(dt);
    cInventoryStrip* s = strip();
    const bool hovered = s && s->hovered() == this;
    // Growing from 1.0 to 1.2 at 0.6 per second takes a third of a second, and shrinking the same.
    m_hoverScale = std::clamp(m_hoverScale + (hovered ? 0.6f : -0.6f) * dt, 1.0f, 1.2f);
    if (m_fadeTimer > 0.0f) m_fadeTimer -= dt;
    if (m_count <= 0 && m_fadeTimer <= 0.0f && s) {
        const auto& items = s->items();
        // A place already out of the strip's items also has no count and a finished timer, so
        // without this search it would be returned again on every update.
        if (std::find(items.begin(), items.end(), this) != items.end()) s->returnToPool(this);
    }
}

void cInventory::render() {
    if (!m_picture.node()) return;
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    const cInventoryStrip* s = strip();
    const float c = s && s->held() == this ? 0.6f : 1.0f;
    // At 0.25 seconds left both fades give 0.5; at 0.5 a new item starts invisible and a spent one
    // fully visible. The clamp covers a timer that has run below 0.
    const float alpha = m_count > 0 ? std::clamp(1.0f - 2.0f * m_fadeTimer, 0.0f, 1.0f)
                                    : std::clamp(2.0f * m_fadeTimer, 0.0f, 1.0f);
    device->setTextureFilter(platform::gfx::kFilterLinear);
    // The growth goes into the drawing matrix alone; the object's transform, and with it the
    // children and the pointer test, keeps its size.
    cMatrix scale;
    scale.makeTranslationScale({0.0f, 0.0f, 0.0f}, {m_hoverScale, m_hoverScale, m_hoverScale});
    cDirectGraphics::setWorldMatrix(scale * transform().world());
    const cColor& own = transform().worldColor();
    // Takes the smaller value instead of multiplying: for a held item 1.0 is dimmed to 0.6, while
    // a channel at 0.5 stays as it is.
    const cColor color{std::min(own.r, c), std::min(own.g, c), std::min(own.b, c), std::min(own.a, alpha)};
    m_picture.draw(color);
}

void registerInventoryType(cGameScene& scene) { scene.registerCreator(cInventory::key(), &createObject<cInventory>); }
