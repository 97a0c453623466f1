// cToastWindow: a short notice over the running game, with variable references in its text, and the
// process-wide queue that shows the toasts one at a time in the order they were raised.
#pragma once

#include <deque>
#include <string>

#include "core/cNameRegistry.h"
#include "scene/cSceneWindow.h"

class cToastWindow : public cSceneWindow {
public:
    // Builds itself from the scene description of its name; its "close" button closes it and then
    // fires its own "on_click". With a descendant marked "text" it takes the write-only properties
    // "text_id" (a localized text) and "text" (a wide text), both expanded before they are shown.
    cToastWindow(const NameId& name, cGameObject* parent);
    // Leaves the queue when the scene deletes it before its turn ends.
    ~cToastWindow() override;

    // The window's steps, and the longest life of a toast that could not leave by itself.
    void update(float dt) override;

    // A hidden toast built from the style's scene under the scene's camera, appended to the pending
    // list; the caller then sets its text. A style without a scene description is refused (logged,
    // null): its empty toast would never leave and would hold back every later toast.
    static cToastWindow* enqueue(const NameId& style);
    // Once a frame: retires the current toast once it is hidden again (deleted at its parent's next
    // update), otherwise shows the next pending one and logs its style and text.
    static void updateQueue(float dt);
    static cToastWindow* currentToast() { return s_current; }
    static const std::deque<cToastWindow*>& pendingToasts() { return pending(); }

    // Replaces every "[V:name]" whose "global" variable exists with its value. A value is not searched
    // again in the same pass (so a value holding its own reference ends), but a further pass expands
    // references the values brought in, up to kMaxPasses passes. An unknown name, a reference without
    // its "]" and any reference while there is no game state stay as written. Values that hold
    // references to themselves or to each other could grow the text without end: no replacement is
    // made that would take the text past kMaxExpandedLength units, and at most kMaxReplacements are
    // made in all; the references left then stay as written (logged once per text).
    static std::u16string expandVariables(const std::u16string& text);
    static constexpr int kMaxPasses = 8;
    static constexpr size_t kMaxExpandedLength = 4096;
    static constexpr int kMaxReplacements = 256;

    // A toast whose shown state has neither a "working" animation nor a "close" button closes after
    // this many seconds.
    static constexpr float kLongestLife = 8.0f;

    cGameObject* textObject() const { return m_text; }
    // The expanded text last written to the text object (UTF-8).
    const std::string& shownText() const { return m_shownText; }
    bool hasCloseButton() const { return m_hasClose; }

    static const NameId& onClickName();

private:
    void setTextId(const NamePath& id);
    void setText(const std::u16string& text);
    void writeText(const std::u16string& text);
    void onCloseClicked(cGameObject* sender);

    cGameObject* m_text = nullptr;
    std::string m_shownText;
    bool m_hasClose = false;
    float m_shownTime = 0.0f;

    // Kept for the whole run: toasts still in the scene when the program ends leave it as they go.
    static std::deque<cToastWindow*>& pending();

    static cToastWindow* s_current;
};
