// The six buttons: how each shows its state and what its click does, and their factory keys.
#include "scene/cButton.h"

#include "scene/cGameScene.h"
#include "scene/cMaterialComponent.h"
#include "scene/cTextComponent.h"

// ---- cButton ----

cButton::cButton(const NameId& name, cGameObject* parent)
    : cButtonBase(name, parent), m_material(new cMaterialComponent(this)) {
    // applyState() uses m_material without a null test, so this component has to live as long as
    // the button.
    setRenderComponent(m_material);
}

const NameId& cButton::classKey() const {
    static const NameId k("button");
    return k;
}

// Each cell is half the sheet wide and high, so the offsets are 0 or 0.5 on each axis. An unknown
// state returns early and keeps the picture last shown.
void cButton::applyState() {
    switch (state()) {
        case kStateNormal: m_offset = {0.0f, 0.0f}; break;
        case kStateSelected: m_offset = {0.0f, 0.5f}; break;
        case kStatePushed: m_offset = {0.5f, 0.0f}; break;
        case kStateDisabled: m_offset = {0.5f, 0.5f}; break;
        default: return;
    }
    m_material->setTextureOffset(m_offset.x, m_offset.y);
}

// ---- cButtonText ----

cButtonText::cButtonText(const NameId& name, cGameObject* parent)
    : cButtonBase(name, parent),
      m_text(new cTextComponent(this)),
      m_colors{{1.0f, 0.99215686f, 0.84313726f, 1.0f},
               {0.77254903f, 0.019607844f, 0.03529412f, 0.654902f},
               {1.0f, 1.0f, 0.011764706f, 0.654902f},
               {0.5019608f, 0.5019608f, 0.5019608f, 1.0f}} {
    setRenderComponent(m_text);
    cPropertySet& props = properties();
    // The font setters only store the id, so a new font shows at the next applyState().
    props.addInt("normal_font", this, &cButtonText::getNormalFont, &cButtonText::setNormalFont);
    props.addInt("selected_font", this, &cButtonText::getSelectedFont, &cButtonText::setSelectedFont);
    props.addInt("pushed_font", this, &cButtonText::getPushedFont, &cButtonText::setPushedFont);
    props.addInt("disabled_font", this, &cButtonText::getDisabledFont, &cButtonText::setDisabledFont);
    // The properties point straight at the array elements, whose order has to stay that of the
    // states, since index() maps state 1 to element 0.
    props.addColor("normal_c", &m_colors[0]);
    props.addColor("selected_c", &m_colors[1]);
    props.addColor("pushed_c", &m_colors[2]);
    props.addColor("disabled_c", &m_colors[3]);
}

const NameId& cButtonText::classKey() const {
    static const NameId k("button_text");
    return k;
}

void cButtonText::applyState() {
    // index() turns an unknown state into 0, so without this test such a state would be shown as
    // normal.
    if (state() < kStateNormal || state() > kStateDisabled) return;
    transform().setLocalColor(m_colors[index(state())]);
    i32 font = m_fonts[index(state())];
    // A negative id means no font of its own. With fonts {5, -1, 7, -1}, selected and disabled use
    // 5 and pushed uses 7; if the normal font is negative too, the text keeps its current one.
    if (font < 0) font = m_fonts[0];
    if (font >= 0) m_text->setFont(font);
}

// ---- cButtonMenu ----

cButtonMenu::cButtonMenu(const NameId& name, cGameObject* parent) : cButtonText(name, parent) {
    cPropertySet& props = properties();
    props.addInt("font_id_sel", this, &cButtonMenu::getSelectedFontId, &cButtonMenu::setSelectedFontId);
    props.addInt("font_id_unsel", this, &cButtonMenu::getUnselectedFontId, &cButtonMenu::setUnselectedFontId);
    // There is no getter for this property; isMenuSelected() gives the state.
    props.addBool("menu_select", this, nullptr, &cButtonMenu::setMenuSelect);
}

const NameId& cButtonMenu::classKey() const {
    static const NameId k("button_menu");
    return k;
}

void cButtonMenu::onLoaded() {
    cButtonText::onLoaded();
    // Until this lookup m_selection is null and setMenuSelect() does nothing. The child is hidden
    // directly, without a font change or a call to the siblings.
    m_selection = findChild(NameId("selection"));
    if (m_selection) m_selection->setVisible(false);
    m_mouseOver = findChild(NameId("mouse_over"));
    if (m_mouseOver) m_mouseOver->setVisible(false);
}

// This replaces the cButtonText version without calling it, so the per-state colours and fonts are
// not applied here. Pushed and disabled leave the child as it was: going from selected to pushed
// keeps "mouse_over" visible.
void cButtonMenu::applyState() {
    if (!m_mouseOver) return;
    if (state() == kStateSelected) m_mouseOver->setVisible(true);
    else if (state() == kStateNormal) m_mouseOver->setVisible(false);
}

bool cButtonMenu::isMenuSelected() const { return m_selection && m_selection->isVisible(); }

void cButtonMenu::setMenuSelect(const bool& v) {
    if (!m_selection || v == m_selection->isVisible()) return;
    // The font changes only when both ids are set, so it can always be switched back: with ids 3
    // and 2, selecting sets 3 and unselecting sets 2. The "font_id" property must exist then, as
    // the result of find is used unchecked.
    if (m_fontSelected >= 0 && m_fontUnselected >= 0)
        properties().find("font_id")->setInt32(v ? m_fontSelected : m_fontUnselected);
    m_selection->setVisible(v);
    // Only selecting reaches the siblings. Unselecting them passes false, so the calls do not
    // bounce back to this button.
    if (v) clearSiblings(NameId("menu_select"));
}

void cButtonMenu::click() {
    // The selection is made first so that an on_click handler sees it; the event fires even if the
    // button was already selected.
    setMenuSelect(true);
    fireEvent(onClickName());
}

// ---- cButtonCheck ----

const NameId& cButtonCheck::onCheckName() {
    static const NameId n("on_check");
    return n;
}

cButtonCheck::cButtonCheck(const NameId& name, cGameObject* parent)
    : cButtonBase(name, parent), m_material(new cMaterialComponent(this)) {
    setRenderComponent(m_material);
    setEventHandler(onCheckName(), cSharedPtr<cDelegateBase>());
    // The property setter goes through the virtual setChecked(), so writing it also fires
    // on_check, and a radio applies its own rules.
    properties().addBool("check", this, &cButtonCheck::getCheckProperty, &cButtonCheck::setCheckProperty);
}

const NameId& cButtonCheck::classKey() const {
    static const NameId k("button_check");
    return k;
}

void cButtonCheck::applyState() {
    // Columns step 0.25 and rows 0.5; per state {unchecked, checked}.
    static const cVec2 kCells[4][2] = {
        {{0.0f, 0.0f}, {0.75f, 0.0f}},    // normal
        {{0.25f, 0.0f}, {0.0f, 0.5f}},    // selected
        {{0.5f, 0.0f}, {0.25f, 0.5f}},    // pushed
        {{0.5f, 0.5f}, {0.75f, 0.5f}},    // disabled
    };
    if (state() < kStateNormal || state() > kStateDisabled) return;
    // The checked cells lie at no fixed distance from the unchecked ones, hence the table. Pushed
    // is state 3, so when checked it reads kCells[2][1], offset (0.25, 0.5).
    m_offset = kCells[state() - 1][isChecked() ? 1 : 0];
    m_material->setTextureOffset(m_offset.x, m_offset.y);
}

void cButtonCheck::setChecked(bool v) {
    // The flag must be stored before applyState(), which reads it through isChecked(); the event
    // comes last, so its handler finds flag and picture already updated.
    m_checked = v;
    applyState();
    fireEvent(onCheckName());
}

void cButtonCheck::click() {
    // on_check therefore fires before on_click.
    setChecked(!isChecked());
    fireEvent(onClickName());
}

// ---- cButtonRadio ----

cButtonRadio::cButtonRadio(const NameId& name, cGameObject* parent) : cButtonCheck(name, parent) {
    // "radio" and "check" work on the same flag. The separate name lets clearSiblings() address
    // radios without naming the "check" property of plain check boxes.
    properties().addBool("radio", this, &cButtonRadio::getCheckProperty, &cButtonRadio::setCheckProperty);
}

const NameId& cButtonRadio::classKey() const {
    static const NameId k("button_radio");
    return k;
}

void cButtonRadio::setChecked(bool v) {
    // This test keeps siblings that are already unchecked from firing on_check when the group is
    // cleared.
    if (v == isChecked()) return;
    // This radio's on_check fires before the siblings are cleared, so its handler can still find
    // the previous one checked.
    cButtonCheck::setChecked(v);
    if (v) clearSiblings(NameId("radio"));
}

void cButtonRadio::click() {
    // A click cannot uncheck a radio, so clicking never leaves the group empty, and a repeated
    // click fires no on_click.
    if (isChecked()) return;
    setChecked(true);
    fireEvent(onClickName());
}

// ---- cButtonAnim ----

cButtonAnim::cButtonAnim(const NameId& name, cGameObject* parent)
    : cButtonBase(name, parent), m_material(new cMaterialComponent(this)) {
    setRenderComponent(m_material);
}

const NameId& cButtonAnim::classKey() const {
    static const NameId k("button_anim");
    return k;
}

void cButtonAnim::applyState() {
    static const NameId kMouseOver("mouse_over"), kPushed("pushed"), kDisabled("disabled"), kNormal("normal"),
        kMouseLeave("mouse_leave"), kDefault("default");
    // A button that is not really enabled plays "disabled" whatever its own state says.
    const u32 s = isReallyEnabled() ? state() : u32(kStateDisabled);
    switch (s) {
        case kStateSelected:
            // The test keeps a running "mouse_over" from being started again when the state is
            // applied repeatedly.
            if (!animations().isPlaying(kMouseOver)) animations().play(kMouseOver);
            break;
        case kStatePushed: animations().play(kPushed); break;
        case kStateDisabled: animations().play(kDisabled); break;
        case kStateNormal:
            // "normal" is sent to the whole subtree first. The test after it looks only at this
            // button's own controllers, so an animation current in a child alone does not trigger
            // "mouse_leave".
            animations().play(kNormal);
            // One of the button's own controllers still has an animation current: let it leave.
            if (animations().currentAnimation() != kDefault) animations().play(kMouseLeave);
            break;
        default: break;
    }
}

// ---- Factory ----

void registerButtonTypes(cGameScene& scene) {
    // Each key here is the same text as the classKey() of its class; change the two together.
    scene.registerCreator(NameId("button"), &createObject<cButton>);
    scene.registerCreator(NameId("button_text"), &createObject<cButtonText>);
    scene.registerCreator(NameId("button_check"), &createObject<cButtonCheck>);
    scene.registerCreator(NameId("button_anim"), &createObject<cButtonAnim>);
    scene.registerCreator(NameId("button_menu"), &createObject<cButtonMenu>);
    scene.registerCreator(NameId("button_radio"), &createObject<cButtonRadio>);
}
