// cGamePanel: the in-game panel ("games_panel"): its buttons, the inventory strip it carries, the
// script-controlled special elements, the fades of location objects, the item tooltips and the map
// tooltip, the carried item picture, and the pause window it opens when the game loses the focus.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/cNameRegistry.h"
#include "game/FlyingItem.h"
#include "game/cInventoryStrip.h"
#include "game/cWindowHolder.h"
#include "graphics/cGModel.h"
#include "scene/cSceneResource.h"
#include "scene/cSceneWindow.h"

class cHintInterface;
class cInventory;
class cIspyController;
class cTextFrame;

class cGamePanel : public cSceneWindow {
public:
    // A location object fading in or out over 0.3 s.
    struct FadeEntry {
        bool fadeOut = false;
        float timeLeft = 0.3f;
        cGameObject* object = nullptr;
    };

    // Builds itself from the scene description of its name and becomes the game's panel.
    cGamePanel(const NameId& name, cGameObject* parent);
    ~cGamePanel() override;

    bool handleInput() override;
    void collectRenderables(renderList& list, RenderContext*& context) override;
    // Frozen while a blocking window is up; otherwise the strip, fades, special elements and the
    // strip timer.
    void update(float dt) override;
    // The carried item picture beside the pointer.
    void render() override;
    // Only when the stored state wants the panel and it is not shown already.
    void show() override;
    void close() override;

    // ---- Operations of other parts ----
    void showStrip(bool show, float hold);
    void setSpecial(const std::string& action, const std::string& name);
    void refreshSpecialHandlers();
    void playPanelAnimation(const std::string& name);
    void setMapVisible(bool visible);
    void setMapEnabled(bool enabled);
    void openMap();
    void selectCursorName(const std::string& name);
    void showSparkle(const cMatrix& world);
    void resetSparkle();
    void addFade(cGameObject* object, bool fadeOut);
    void dropFadesUnder(cGameObject* object);
    void restoreFadesUnder(cGameObject* object);
    void restoreAllFades();
    // Puts every item still on its way to the strip into it and drops the collect effects.
    void flushFlyingItems();
    void deleteHintScenes();
    void showItemTooltip(const std::string& item, cGameObject* hover);
    void setCarriedPicture(const cGModel* model);
    // Whether a window stands in front of the game: the pause window, the in-game menu, a message
    // box coming or shown, or the guide.
    bool isBlockedByWindow() const;
    // The application window gained (true) or lost the focus.
    void onActivation(bool active);
    // Opens the in-game menu (when there is no guide window).
    void openGameMenu();

    // ---- Hints and item flights ----
    // The hint action of a charged press: the hidden-object search first, then the location's hint
    // list; true when the hint was spent.
    bool runHint();
    // One animated hint scene of that name at the translation of position (nothing when the scene
    // does not exist).
    void showHintScene(const std::string& scene, const cMatrix& position);
    void setHintsVisible(bool visible);
    // The hint button ("hint_region"), or null when the panel has none.
    cHintInterface* hintButton() const;
    const std::vector<cGameObject*>& hintScenes() const { return m_hintScenes; }
    cInventory* hintItem() const { return m_hintItem; }
    // Takes a found item on its way to the strip and gives it its trail (none in low quality).
    void addFlyingItem(std::unique_ptr<FlyingItem> item);
    const std::vector<std::unique_ptr<FlyingItem>>& flyingItems() const { return m_flyingItems; }
    // The collect effect ("eff_ispy", named by the location's hidden-object record) over a found
    // object, bound for its destination.
    void createCollectEffect(cGameObject* target, cGameObject* destination);
    const std::vector<cGameObject*>& collectEffects() const { return m_collectEffects; }
    // Lends the hidden-object search the panel's collect effects and hint button (the game does it
    // once at start).
    static void installSearchServices();

    // ---- State ----
    cInventoryStrip& strip() { return m_strip; }
    const cInventoryStrip& strip() const { return m_strip; }
    cGameObject* invPanel() const { return m_invPanel; }
    cGameObject* clipRect() const { return m_clipRect; }
    cGameObject* scrollLeftObject() const { return m_scrollLeft; }
    cGameObject* scrollRightObject() const { return m_scrollRight; }
    cGameObject* arrowLeft() const { return m_arrowLeft; }
    cGameObject* arrowRight() const { return m_arrowRight; }
    cGameObject* exitButton() const { return m_exitButton; }
    cGameObject* menuButton() const { return m_menuButton; }
    cGameObject* noteButton() const { return m_noteButton; }
    cGameObject* sparkleEffect() const { return m_sparkleEffect; }
    const std::vector<FadeEntry>& fades() const { return m_fades; }
    const std::vector<cGameObject*>& specialElements() const { return m_specialElements; }
    const std::vector<cGameObject*>& specialHandlerObjects() const { return m_specialHandlerObjects; }
    cWindowHolder& pauseHolder() { return m_pauseHolder; }
    cTextFrame* mapTooltip() const { return m_mapTooltip; }
    // The hidden-object search (owned).
    cIspyController* ispySearch() const { return m_ispySearch; }
    const cGModel& carriedPicture() const { return m_carriedPicture; }
    const std::string& cursorName() const { return m_cursorName; }
    bool stripLocked() const { return m_stripLocked; }
    float stripHold() const { return m_stripHold; }
    bool specialDirty() const { return m_specialDirty; }

    // The panel while it exists, or null.
    static cGamePanel* instance() { return s_panel; }

private:
    // Button handlers.
    void onSliderClick(cGameObject* sender);
    void onMoveLeft(cGameObject* sender);
    void onMoveRight(cGameObject* sender);
    void onMenuClick(cGameObject* sender);
    void onNoteClick(cGameObject* sender);
    void onNote2Click(cGameObject* sender);
    void onFreezeCheck(cGameObject* sender);
    void onLockCheck(cGameObject* sender);
    void onMapClick(cGameObject* sender);
    void onMapSelect(cGameObject* sender);
    void onMapLeave(cGameObject* sender);
    void onGuideClick(cGameObject* sender);
    void onTooltipDeleted(cGameObject* sender);
    void runStripTimer(float dt);
    void updateSpecialElements();
    void updateFades(float dt);
    void minigamePanelStep();
    // The element of that name among the special elements, or null.
    cGameObject* specialElement(const std::string& name) const;
    static void restore(const FadeEntry& entry);
    // Hints and flights (cGamePanelHints.cpp).
    void onZoomedOut(cGameObject* sender);
    void updatePendingItemHint();
    void updateFlyingItems(float dt);
    void drawFlyingItems();
    void flushFlights();
    void deleteCollectEffects();
    void onCollectEffectDeleted(cGameObject* effect);

    cInventoryStrip m_strip;
    cGameObject* m_hintButton = nullptr;
    cGameObject* m_sparkleEffect = nullptr;
    cGameObject* m_invPanel = nullptr;
    cGameObject* m_goUp = nullptr;
    cGameObject* m_goDown = nullptr;
    cGameObject* m_inventorySlider = nullptr;
    cGameObject* m_menuButton = nullptr;
    cGameObject* m_guideButton = nullptr;
    cGameObject* m_scrollLeft = nullptr;
    cGameObject* m_scrollRight = nullptr;
    std::vector<FadeEntry> m_fades;
    std::vector<cGameObject*> m_hintScenes;
    std::vector<cGameObject*> m_specialHandlerObjects;
    cGameObject* m_noteButton = nullptr;
    cGameObject* m_arrowLeft = nullptr;
    cGameObject* m_arrowRight = nullptr;
    cWindowHolder m_guideHolder;
    cWindowHolder m_pauseHolder;
    bool m_specialDirty = false;
    bool m_stripLocked = false;
    NameId m_panelAnimation;
    std::string m_cursorName;
    cGModel m_carriedPicture;
    std::vector<cGameObject*> m_specialElements;
    cGameObject* m_exitButton = nullptr;
    cGameObject* m_clipRect = nullptr;
    cGameObject* m_specialRoot = nullptr;
    cTextFrame* m_mapTooltip = nullptr;
    bool m_minigamePanelShown = false;
    float m_stripHold = -1.0f;
    cSharedPtr<cDelegate> m_activation;
    cSharedPtr<cDelegateBase> m_tooltipDeleted;
    std::vector<std::unique_ptr<FlyingItem>> m_flyingItems;
    cInventory* m_hintItem = nullptr;
    cMatrix m_hintTarget = cMatrix::identity;
    cSharedPtr<cDelegateBase> m_onZoomedOut;
    cResourceHandle<cSceneResource> m_hintSceneResource;
    cGameObject* m_hintSceneDefaults = nullptr;
    bool m_collectEffectsLive = true;
    std::vector<cGameObject*> m_collectEffects;
    cSharedPtr<cDelegateBase> m_collectEffectDeleted;
    cIspyController* m_ispySearch = nullptr;

    static cGamePanel* s_panel;
};
