// cBoatLevel ("mg03b_level"): one stage of the boat minigame: its spawn point, checkpoint, restart
// button and hazards; it links them with the minigame's game state, tests the hazards against the
// boat every frame and fades in and out at level changes.
#pragma once

#include <vector>

#include "minigames/boat/BoatControls.h"
#include "scene/cGeometryObject.h"

class cBoatHazard;

class cBoatLevel : public cGeometry, public cBoatLevelControl {
public:
    // Length of the fade out at a level change.
    static constexpr float kFadeTime = 1.0f;
    // How far the fading level is drawn nearer than its place.
    static constexpr float kFadeLift = 100.0f;

    cBoatLevel(const NameId& name, cGameObject* parent);
    ~cBoatLevel() override;

    const NameId& typeId() const override;
    void collectRenderables(renderList& list, RenderContext*& context) override;
    void update(float dt) override;
    void render() override;

    // ---- Used by the minigame ----
    void setGameControl(cBoatGameControl* control) { m_game = control; }
    void beginShow();
    void beginHide();
    // Hidden state, no hazards, the restart button forgotten.
    void reset();
    // Every hazard back to its start, and the boat back at the spawn point.
    void restartPlay();
    // Registers the checkpoints and hazards among the direct children and sets the game playing.
    void beginPlay();
    cGameObject* restartButton() const { return m_restartButton; }
    const std::vector<cBoatHazard*>& hazards() const { return m_hazards; }
    const cColor& color() const { return m_color; }
    float fadeTimer() const { return m_fadeTimer; }
    // The fading level's own render list (filled while it fades in normal quality).
    const renderList& layerList() const { return m_layerList; }

    // ---- cBoatLevelControl ----
    void attachBoat(cBoatControl* boat) override;
    void detachBoat() override { m_boat = nullptr; }
    void spawnBoat() override;
    cBoatGameControl* getController() const override { return m_game; }
    cBoatControl* getBoat() const override { return m_boat; }
    i32 levelState() const override { return m_state; }

    // "mg03b_level"
    static const NameId& key();

private:
    bool fading() const { return m_state == kAppearing || m_state == kDisappearing; }
    void lift(float dz);

    cGameObject* m_spawn = nullptr;
    cGameObject* m_restartButton = nullptr;
    cBoatControl* m_boat = nullptr;
    cBoatGameControl* m_game = nullptr;
    i32 m_state = kHidden;
    float m_fadeTimer = 0.0f;
    cColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    renderList m_layerList;
    std::vector<cBoatHazard*> m_hazards;
};
