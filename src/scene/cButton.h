// The six buttons of the factory: cButton (2x2 sprite sheet), cButtonText (colour and font per
// state), cButtonMenu (selection child), cButtonCheck and cButtonRadio (4x2 sheet), cButtonAnim.
#pragma once

#include "core/Math.h"
#include "scene/cButtonBase.h"

class cGameScene;
class cMaterialComponent;
class cTextComponent;

// "button": shows its state through the texture offset of its material on a 2x2 sheet.
class cButton : public cButtonBase {
public:
    cButton(const NameId& name, cGameObject* parent);
    void applyState() override;
    const NameId& classKey() const override;

    cMaterialComponent* material() const { return m_material; }
    // The texture offset applyState last set.
    const cVec2& sheetOffset() const { return m_offset; }

private:
    cMaterialComponent* m_material;  // owned as the render component
    cVec2 m_offset{0.0f, 0.0f};
};

// "button_text": a text whose colour and font follow the state.
class cButtonText : public cButtonBase {
public:
    cButtonText(const NameId& name, cGameObject* parent);
    void applyState() override;
    const NameId& classKey() const override;

    cTextComponent* text() const { return m_text; }
    // Font and colour of a state (1 to 4).
    i32 stateFont(u32 state) const { return m_fonts[index(state)]; }
    const cColor& stateColor(u32 state) const { return m_colors[index(state)]; }

private:
    static u32 index(u32 state) { return state >= kStateNormal && state <= kStateDisabled ? state - 1 : 0; }
    void getNormalFont(i32& out) const { out = m_fonts[0]; }
    void setNormalFont(const i32& id) { m_fonts[0] = id; }
    void getSelectedFont(i32& out) const { out = m_fonts[1]; }
    void setSelectedFont(const i32& id) { m_fonts[1] = id; }
    void getPushedFont(i32& out) const { out = m_fonts[2]; }
    void setPushedFont(const i32& id) { m_fonts[2] = id; }
    void getDisabledFont(i32& out) const { out = m_fonts[3]; }
    void setDisabledFont(const i32& id) { m_fonts[3] = id; }

    i32 m_fonts[4] = {-1, -1, -1, -1};  // normal, selected, pushed, disabled
    cTextComponent* m_text;             // owned as the render component
    cColor m_colors[4];
};

// "button_menu": a text button that selects itself among its siblings; a "mouse_over" child is
// shown while the pointer is over it.
class cButtonMenu : public cButtonText {
public:
    cButtonMenu(const NameId& name, cGameObject* parent);
    // The base's, then finds the "selection" and "mouse_over" children and hides both.
    void onLoaded() override;
    void applyState() override;
    // Selects itself, then fires on_click.
    void click() override;
    const NameId& classKey() const override;

    // Shows or hides "selection"; selecting unselects every sibling. Nothing without "selection" or
    // when it already shows v.
    void setMenuSelect(const bool& v);
    bool isMenuSelected() const;
    cGameObject* selection() const { return m_selection; }
    cGameObject* mouseOver() const { return m_mouseOver; }

private:
    void getSelectedFontId(i32& out) const { out = m_fontSelected; }
    void setSelectedFontId(const i32& id) { m_fontSelected = id; }
    void getUnselectedFontId(i32& out) const { out = m_fontUnselected; }
    void setUnselectedFontId(const i32& id) { m_fontUnselected = id; }

    cGameObject* m_selection = nullptr;
    cGameObject* m_mouseOver = nullptr;
    i32 m_fontSelected = -1;
    i32 m_fontUnselected = -1;
};

// "button_check": a check box on a 4x2 sheet; a click toggles it.
class cButtonCheck : public cButtonBase {
public:
    cButtonCheck(const NameId& name, cGameObject* parent);
    void applyState() override;
    // Toggles the check, then fires on_click.
    void click() override;
    virtual bool isChecked() const { return m_checked; }
    // Stores v, shows it and fires on_check (also when v did not change).
    virtual void setChecked(bool v);
    const NameId& classKey() const override;

    cMaterialComponent* material() const { return m_material; }
    const cVec2& sheetOffset() const { return m_offset; }

    static const NameId& onCheckName();

protected:
    void getCheckProperty(bool& out) const { out = isChecked(); }
    void setCheckProperty(const bool& v) { setChecked(v); }

private:
    cMaterialComponent* m_material;  // owned as the render component
    bool m_checked = false;
    cVec2 m_offset{0.0f, 0.0f};
};

// "button_radio": a check box that unchecks its sibling radios when checked.
class cButtonRadio : public cButtonCheck {
public:
    cButtonRadio(const NameId& name, cGameObject* parent);
    // Nothing when already checked; else checks itself and fires on_click.
    void click() override;
    // Nothing when v equals the check; checking unchecks every sibling's "radio".
    void setChecked(bool v) override;
    const NameId& classKey() const override;
};

// "button_anim": plays a named animation of its subtree per state.
class cButtonAnim : public cButtonBase {
public:
    cButtonAnim(const NameId& name, cGameObject* parent);
    void applyState() override;
    const NameId& classKey() const override;
    cMaterialComponent* material() const { return m_material; }

private:
    cMaterialComponent* m_material;  // owned as the render component
};

// Registers the six button keys with the scene's factory.
void registerButtonTypes(cGameScene& scene);
