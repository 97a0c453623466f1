// cHistoryWindow: the story pieces the player has unlocked, shown as flowers (buds until read) whose
// click opens cHistoryFlowerWindow with the piece's text and marks the piece as read.
#pragma once

#include <map>
#include <string>

#include "core/cSharedPtr.h"
#include "game/cWindowHolder.h"
#include "scene/cSceneWindow.h"

class cHistoryFlowerWindow : public cModalWindow {
public:
    // Built from the scene of that name; deletes itself after hiding; "exit" closes it.
    cHistoryFlowerWindow(const NameId& scene, cGameObject* parent);
    // The descendant marked "flower_text" shows the text of that id.
    void setText(const std::string& path);

private:
    void onExit(cGameObject* sender);
};

class cHistoryWindow : public cModalWindow {
public:
    // Built from the scene of that name; takes the game state's scopes "history" and "history_read"
    // (made empty when absent); deletes itself after hiding; "exit" closes it.
    cHistoryWindow(const NameId& scene, cGameObject* parent);
    ~cHistoryWindow() override;

    // Shows the window, plays "hide" over its whole subtree, then sets every unlocked flower to "bud"
    // or, once read, "blossom" and makes it clickable.
    void show() override;
    // Opens the flower's text, unless another text is still up, and marks the piece as read.
    void onFlowerClick(cGameObject* flower);

    cWindowHolder& flowerHolder() { return m_flowerHolder; }

private:
    void onExit(cGameObject* sender);

    std::map<std::string, std::string>& m_history;
    std::map<std::string, std::string>& m_read;
    std::map<cGameObject*, std::string> m_flowers;
    cWindowHolder m_flowerHolder;
    cSharedPtr<cDelegateBase> m_onFlowerClick;
};
