// cFoundWindow: building "window_found", adding items, drawing the row or column of pictures and
// captions, and the confirmation that sends the pictures to the strip.
#include "game/cFoundWindow.h"

#include <cmath>
#include <cstdlib>

#include "app/cTextManager.h"
#include "app/cWin32Input.h"
#include "core/CheckedConversion.h"
#include "core/cLog.h"
#include "game/FlyingItem.h"
#include "game/cGame.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"

// Shows the items just handed to the player and, on confirmation, turns their pictures into flying
// items for the panel. addItem() fills m_captions, m_pictures and m_names in step, so index i
// means the same item in each, and credits the game state at once; the later flight is only for
// show. render() draws at the matrices from picturePlacements(). onOk() empties the pictures and
// names, after which render() draws nothing and a second confirmation sends no items.
cFoundWindow* cFoundWindow::s_current = nullptr;

namespace {

// The text of a description property, or empty when the object has none.
bool propertyText(const cGameObject* object, const char* key, std::string& out) {
    // On false, out keeps its old value, so the result has to be tested: the constructor reuses
    // one string for both of its properties.
    if (!object || !object->properties().entries().count(NameId(key))) return false;
    object->properties().find(key)->getString(out);
    return true;
}

// The length of a matrix row is the scale along that axis: row 0 for x, row 1 for y.
float rowLength(const cMatrix& m, int row) { return std::sqrt(m[row][0] * m[row][0] + m[row][1] * m[row][1] + m[row][2] * m[row][2]); }

float width(const cGModel& model) {
    const cBox& b = model.boundingBox();
    // Sizes are in the model's own units, so callers apply the world scale themselves. An empty
    // box counts as 0.
    return b.isEmpty() ? 0.0f : b.max.x - b.min.x;
}

float height(const cGModel& model) {
    const cBox& b = model.boundingBox();
    return b.isEmpty() ? 0.0f : b.max.y - b.min.y;
}

float captionHeight(const cTextLayout& caption) { return caption.bounds()[4] - caption.bounds()[1]; }

}  // namespace

cFoundWindow::cFoundWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    if (!initFromSceneDescription(*this, NameId("window_found")))
        VLOG(kLogError, "Found items: no scene description 'window_found'\n");
    m_back = findByMarker(std::string("back"));
    m_message = findByMarker(std::string("message"));
    std::string text;
    // Read before any addItem(), which lays out each caption with the font known at that moment.
    // Text that is not a number gives 0.
    if (propertyText(m_message, "font_id", text)) m_fontId = i32(std::strtol(text.c_str(), nullptr, 10));
    setSort(1, true);
    setSort(2, false);
    setChildEventHandler(NameId("ok"), NameId("on_click"),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cFoundWindow::onOk)));
    s_current = this;
    setShowSound("excellent");
    deleteAfterHide = true;
    // Without the property the column default stays; a value other than "1" or "true" selects a
    // row.
    if (propertyText(m_message, "vert_align", text)) m_vertical = text == "1" || text == "true";
    if (cGame* game = cGame::instance()) game->closeDiaryAndNote();
}

cFoundWindow::~cFoundWindow() {
    // A newer window may have taken over s_current, and the end of an older one must not clear it.
    if (s_current == this) s_current = nullptr;
}

void cFoundWindow::show() {
    VLOG(kLogPlain, "Found items: the window shows %zu item(s)\n", m_names.size());
    cModalWindow::show();
    closeMessageBox();
}

void cFoundWindow::addItem(const std::string& name) {
    auto caption = std::make_unique<cTextLayout>();
    caption->setFontById(m_fontId);
    NamePath id;
    id.section = NameId("inventory");
    id.group = NameId("inventory");
    id.key = NameId(name.c_str());
    caption->setFlags(cTextLayout::kAlignCentre);
    caption->layout(sRect{0, 0, 1024, 768}, cTextManager::instance()->getText(id));
    m_captions.push_back(std::move(caption));
    auto picture = std::make_unique<cGModel>();
    picture->setModel(NamePair(NameId("inventory"), NameId(name.c_str())));
    m_pictures.push_back(std::move(picture));
    m_names.push_back(name);
    // Without a game state the item is still shown, but not counted. The pending flag stays set
    // until onOk() clears it.
    if (cGameState* state = cGameState::current()) {
        state->addItemCount(name, 1, false);
        state->itemsAcquiredPending = true;
    }
}

std::vector<cMatrix> cFoundWindow::picturePlacements() const {
    std::vector<cMatrix> placements;
    if (m_pictures.empty() || !m_message) return placements;
    cMatrix m = m_message->transform().world();
    const float sx = rowLength(m, 0);
    const float sy = rowLength(m, 1);
    const float h0 = m_captions.empty() ? 0.0f : captionHeight(*m_captions.front());
    float w = 0.0f, h = 0.0f;
    // The sum starts at 1 because a placement is the position of a picture's origin, not its edge.
    // Three pictures of width 100 at scale 1 give w = 200, so the row starts 100 before the
    // message and the placements fall at -100, 0 and +100.
    for (size_t i = 1; i < m_pictures.size(); ++i) {
        w += width(*m_pictures[i]);
        h += height(*m_pictures[i]) + h0;
    }
    if (m_vertical) m[3][1] -= h * sy * 0.5f;
    else m[3][0] -= w * sx * 0.5f;
    for (const auto& picture : m_pictures) {
        // Stored before the step, so entry i is the place of picture i and the step makes room for
        // the next one.
        placements.push_back(m);
        if (m_vertical) m[3][1] += height(*picture) * sy;
        else m[3][0] += width(*picture) * sx;
    }
    return placements;
}

void cFoundWindow::collectRenderables(renderList& list, RenderContext*& context) {
    if (isVisible()) list.emplace_back(context, this);
    cModalWindow::collectRenderables(list, context);
}

void cFoundWindow::render() {
    if (m_pictures.empty() || !m_message) return;
    const float sy = rowLength(m_message->transform().world(), 1);
    const cColor& colour = transform().worldColor();
    const std::vector<cMatrix> placements = picturePlacements();
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        const cGModel& picture = *m_pictures[i];
        cDirectGraphics::setWorldMatrix(placements[i]);
        m_pictures[i]->draw(colour);
        const cBox& b = picture.boundingBox();
        // A picture without bounds, or an item whose caption has no triangles, is left without a
        // text.
        if (b.isEmpty() || i >= m_captions.size() || m_captions[i]->triangleCount() == 0) continue;
        const cTextLayout& caption = *m_captions[i];
        // The offset stands on the left of the product, so it applies in the picture's own space
        // before the placement. With sy = 1 and a caption height of 30, the caption's origin lies
        // 24 below the box's smallest y value. The rectangle passed next has the picture's size,
        // which ties the centred text to the picture.
        const cMatrix base = matrixTranslation(b.min.x, b.min.y - 0.8f * sy * captionHeight(caption), b.min.z) * placements[i];
        caption.applyTransform(sRect{0, 0, clampToInt(b.max.x - b.min.x), clampToInt(b.max.y - b.min.y)}, base);
        if (cDirectGraphicsText* text = cDirectGraphicsText::instance()) text->drawLayout(caption, &colour.r);
    }
}

bool cFoundWindow::handleInput() {
    const bool open = state() == kShowing || state() == kShown;
    // A press already counts while the window is still showing. Without a back panel only the "ok"
    // button confirms.
    if (open && m_back && cWin32Input::instance()->isPressed(kMousePrimary) && !m_back->hitTestPointerBounds()) onOk();
    return state() != kShown;
}

void cFoundWindow::onOk(cGameObject* /*sender*/) {
    close();
    VLOG(kLogPlain, "Found items: %zu confirmed\n", m_pictures.size());
    if (!m_pictures.empty()) {
        cGamePanel* panel = cGamePanel::instance();
        const cMatrix s = m_message ? m_message->transform().world() : transform().world();
        float total = 0.0f;
        for (size_t i = 1; i < m_pictures.size(); ++i) total += width(*m_pictures[i]);
        // Half the widths after the first go to the left, as in a row of picturePlacements() but
        // without scale: three pictures of width 100 around x = 512 start at 412, 512 and 612.
        float x = s[3][0] - total * 0.5f;
        cGameObject* target = panel ? panel->findChildByPath(ObjectPath(std::string("inv_panel\\inv_panel_title"))) : nullptr;
        for (size_t i = 0; i < m_pictures.size(); ++i) {
            auto item = std::make_unique<FlyingItem>();
            item->name = m_names[i];
            // addItem() has already credited the item, so the flight carries a count of 0.
            item->count = 0;
            item->picture.assign(*m_pictures[i]);
            item->matrix = s;
            item->matrix[3][0] = x;
            // The start is read back from the matrix once its x is set, and the duration is
            // computed from the start, so these steps keep their order. Without a target the
            // duration is 0.
            item->start = item->matrix.row3();
            item->destination = target;
            item->fadeLeft = Flight::kFadeTime;
            item->elapsed = 0.0f;
            item->duration = target ? Flight::durationFor(item->start, target->transform().world().row3()) : 0.0f;
            item->shrink = true;
            item->delay = 0.0f;
            // The panel takes ownership. Without a panel the flying item is destroyed at the end
            // of this pass, and the credited count is unaffected.
            if (panel) panel->addFlyingItem(std::move(item));
            x += width(*m_pictures[i]);
        }
        m_pictures.clear();
        m_names.clear();
    }
    // Cleared before the event fires: a handler that hands over more items sets the flag again
    // through addItem(), and clearing it afterwards would lose that.
    if (cGameState* state = cGameState::current()) state->itemsAcquiredPending = false;
    if (cGame* game = cGame::instance()) game->fireGameEvent("on_items_acquired");
}
