// cDiaryWindow ("diary"): the book of the pages the story has handed over, two to a spread with a
// background pair per spread, page numbers, arrows, the travel-map button and the back button.
#pragma once

#include <vector>

#include "screens/cHelpPhaseWindow.h"

class cDiaryWindow : public cHelpPhaseWindow {
public:
    struct DiarySpread {
        cGameObject* leftBackground = nullptr;
        cGameObject* rightBackground = nullptr;
        cGameObject* leftPage = nullptr;
        cGameObject* rightPage = nullptr;
    };

    // Loads the scene description of its name and binds the arrows, the back and the map buttons.
    cDiaryWindow(const NameId& name, cGameObject* parent);
    // A map it opened may outlive it by a moment (it is deleted with the diary's children): the map
    // forgets its owner first.
    ~cDiaryWindow() override;

    // Shows the window and rebuilds the spreads from the game state at the stored spread;
    // fires "on_diary_open".
    void show() override;
    // Starts hiding; fires "on_diary_close".
    void close() override;

    // Turns to a spread (clamped); the spread already shown changes nothing.
    void showSpread(int index);
    // The map opened from the diary is gone: its button shows again.
    void showMapButton();

    void onPrevious(cGameObject* sender);
    void onNext(cGameObject* sender);
    // Closes unless a travel map is open.
    void onBack(cGameObject* sender);
    // Opens the travel map over the diary when none is open and the current location is enabled.
    void onMapButton(cGameObject* sender);

    const std::vector<DiarySpread>& spreads() const { return m_spreads; }
    cGameObject* mapButton() const { return m_mapButton; }
    cGameObject* navLeft() const { return m_navLeft; }
    cGameObject* navRight() const { return m_navRight; }
    cGameObject* pageLeftNumber() const { return m_pageLeftNumber; }
    cGameObject* pageRightNumber() const { return m_pageRightNumber; }

    // "diary": the window's and its scene description's name.
    static const NameId& windowName();

private:
    // The stored spread number (0 without a game state).
    int storedSpread() const;
    void storeSpread(int index);
    void updateArrows(int index);
    void setNumber(cGameObject* numberObject, bool shown, int number);

    cGameObject* m_pagesHolder = nullptr;
    cGameObject* m_leftSide = nullptr;
    cGameObject* m_rightSide = nullptr;
    cGameObject* m_mapButton = nullptr;
    cGameObject* m_navLeft = nullptr;
    cGameObject* m_navRight = nullptr;
    cGameObject* m_pageLeftNumber = nullptr;
    cGameObject* m_pageRightNumber = nullptr;
    std::vector<cGameObject*> m_pageObjects;
    std::vector<DiarySpread> m_spreads;
};
