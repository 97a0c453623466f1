// cInventory: the scene-object type "inventory", one place of the inventory strip: it shows the
// item the strip gives it (picture, count, selection mark), grows under the pointer, fades a new
// item in and an emptied one out, and writes every count change through to the stored inventory.
#pragma once

#include <string>

#include "core/NamePair.h"
#include "graphics/cGModel.h"
#include "scene/cGameObject.h"

class cGameScene;

class cInventory : public cGameObject {
public:
    // Built in a game panel, joins that panel's strip's pool. One built anywhere else (a room, maybe
    // on a loader thread) touches no panel: its room adds it to the strip when it joins the game.
    cInventory(const NameId& name, cGameObject* parent);
    // Leaves the strip's pool and item list when the game panel exists.
    ~cInventory() override;

    // Finds the "text" and "selection" children and hides both.
    void onLoaded() override;
    const NameId& typeId() const override;
    // Hover (tooltip) and the click that takes the item on the pointer; never consumes the input.
    bool handleInput() override;
    void collectRenderables(renderList& list, RenderContext*& context) override;
    // The hover growth and the fades; an emptied object goes back to the pool when it has faded.
    void update(float dt) override;
    // The item picture, darker while held, faded by the fade timer, grown by the hover scale.
    void render() override;

    // Shows that item (an empty name only clears the count); a new name fades in with its picture
    // and the needed total of the stored item counts.
    void setItem(const std::string& name);
    // Adds delta to the stored count of the item and shows the result; at 0 the item fades out.
    void changeCount(int delta);
    // Shows or hides the selection mark; false without one.
    bool setSelectionVisible(bool visible);

    const std::string& itemName() const { return m_name; }
    int count() const { return m_count; }
    int needed() const { return m_needed; }
    float fadeTimer() const { return m_fadeTimer; }
    float hoverScale() const { return m_hoverScale; }
    cGameObject* countText() const { return m_countText; }
    cGameObject* selectionMark() const { return m_selectionMark; }
    cGModel& picture() { return m_picture; }

    // Brings the count to a stored value without writing it (the strip's rebuild).
    void setShownCount(int count) { m_count = count; }

    static const NameId& key();

private:
    void setModelProperty(const NamePair& ref);
    void getModelProperty(NamePair& out) const { out = m_modelRef; }
    void showCount();

    cGameObject* m_countText = nullptr;
    cGameObject* m_selectionMark = nullptr;
    cGModel m_picture;
    float m_hoverScale = 1.0f;
    std::string m_name;
    int m_count = 0;
    int m_needed = 0;
    float m_fadeTimer = 0.0f;
    NamePair m_modelRef;
};

// Registers the factory key "inventory".
void registerInventoryType(cGameScene& scene);
