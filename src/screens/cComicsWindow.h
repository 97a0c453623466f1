// cComicsWindow: the invisible modal container that shows the game state's comics pages one at a
// time and fires "on_end_comics" after the last; cComicsPage, one page, closed by a click.
#pragma once

#include <string>

#include "game/cWindowHolder.h"
#include "scene/cSceneWindow.h"

class cComicsPage : public cModalWindow {
public:
    // Built (on a loader thread) from the scene description of that name; deletes itself after
    // hiding. A name without a description gives an empty page, which the log names.
    cComicsPage(const NameId& scene, cGameObject* parent);
    // A new press of the click button closes the page (also while it appears); the input is
    // consumed unless the page is shown.
    bool handleInput() override;
};

class cComicsWindow : public cModalWindow {
public:
    // Loads no description of its own: its only children are the pages. Deletes itself after
    // hiding.
    cComicsWindow(const NameId& scene, cGameObject* parent);

    // The window's step; then, while shown with no page and no loader task, the finished page
    // leaves the list and the next one is built, or "on_end_comics" fires and the window closes.
    // A page with no scene description is logged and passed over.
    void update(float dt) override;

    // Whether a page window exists now.
    bool hasPageOpen() const { return m_pages.window() != nullptr; }
    cSceneWindow* page() const { return m_pages.window(); }
    const std::string& lastPage() const { return m_lastPage; }

    // The holder's loader for comics pages: a cComicsPageLoader that hands the page to the holder.
    static void startPageLoader(cWindowHolder& holder);

private:
    // The page holder's created callback: the page asked for has arrived.
    void onPageCreated(cGameObject* page);

    cWindowHolder m_pages;
    std::string m_lastPage;
    // A page was asked for and has not arrived yet: the loader's flag drops before the scene
    // attaches what it built.
    bool m_pageComing = false;
};
