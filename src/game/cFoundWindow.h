// cFoundWindow: the modal "window_found" that shows the items a script hands the player (picture and
// name of each, in a row or a column), credits them at once, and on confirmation sends each picture
// flying to the panel's strip and fires "on_items_acquired".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/cGModel.h"
#include "graphics/cTextLayout.h"
#include "scene/cSceneWindow.h"

class cFoundWindow : public cModalWindow {
public:
    // Built from "window_found"; becomes the current found window and plays "excellent" when shown.
    cFoundWindow(const NameId& name, cGameObject* parent);
    ~cFoundWindow() override;

    // A click outside the back panel confirms.
    bool handleInput() override;
    // The window draws itself before its children.
    void collectRenderables(renderList& list, RenderContext*& context) override;
    // The pictures and captions, centred on the "message" object.
    void render() override;
    // The window's show, then an open message box closes.
    void show() override;

    // Adds the item's picture and caption and credits one of it to the game state.
    void addItem(const std::string& name);
    // Closes the window, sends the pictures to the strip, and fires "on_items_acquired".
    void onOk(cGameObject* sender = nullptr);

    const std::vector<std::string>& names() const { return m_names; }
    size_t pictureCount() const { return m_pictures.size(); }
    bool vertical() const { return m_vertical; }
    cGameObject* message() const { return m_message; }
    // Where picture i is drawn: the world matrix of the message moved along the row or column.
    std::vector<cMatrix> picturePlacements() const;

    // The newest found window while it exists, or null.
    static cFoundWindow* current() { return s_current; }

private:
    cGameObject* m_back = nullptr;
    std::vector<std::unique_ptr<cGModel>> m_pictures;
    std::vector<std::string> m_names;
    std::vector<std::unique_ptr<cTextLayout>> m_captions;
    i32 m_fontId = 0;
    cGameObject* m_message = nullptr;
    bool m_vertical = true;

    static cFoundWindow* s_current;
};
