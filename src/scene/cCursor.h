// cCursor: the manager of the game's mouse cursors, each shown either as a drawn scene object that
// follows the mouse (cCursorObject) or as a window cursor made from a cursor file; cCursorEntry.
#pragma once

#include <map>

#include "core/Math.h"
#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"
#include "scene/cGameObject.h"

class cSystemCursor;
class cPropertySet;

// The root of the drawn cursors: while enabled it sits at the scene's mouse point, in front of
// everything else; its children are the cursors themselves.
class cCursorObject : public cGameObject {
public:
    // The depth the drawn cursors are placed at.
    static constexpr float kDepth = -1780.0f;

    cCursorObject(const NameId& name, cGameObject* parent);
    // Tells the manager when its root goes (with the scene camera's children).
    ~cCursorObject() override;
    // While enabled: world matrix = translation to the mouse point with the depth above.
    void preInput() override;
};

// One named cursor. The drawn object belongs to the cursors root, not to the entry.
struct cCursorEntry {
    cGameObject* object = nullptr;
    cSharedPtr<cSystemCursor> systemCursor;  // may be empty
    NameId animation;                        // played on the drawn object when selected
    float speed = 0.0f;                      // the animation's length in seconds; negative keeps its own
};

// Where the mouse ray meets the plane z = 0 (x and y in world units); a ray parallel to the plane
// gives its origin's x and y. z is 0.
cVec3 sceneMousePoint(const cRay& ray);

class cCursor : public cSingleton<cCursor> {
public:
    const char* className() const override { return "cCursor"; }
    ~cCursor() override;

    // Builds the drawn cursors from the scene description of that name: a root named after it under
    // the scene camera, one hidden child per cursor. Entries keep their window cursor, animation and
    // speed; entries of cursors the description does not draw stay without a drawn object. A root
    // built before is deleted, and no cursor is selected afterwards.
    void loadCursors(const NameId& sceneName);
    // Completes the entry of name (creating it): the window cursor made from the bytes of the
    // "data_accessor" resource fileResource (kept as it was when there are none or they make no
    // cursor), then animation and speed.
    void addCursor(const NameId& name, const NameId& animation, const NameId& fileResource, float speed);
    // Makes the cursor of that name current and shows it the way the mode asks. An unknown name is
    // logged and changes nothing; nothing happens while locked.
    void select(const NameId& name);
    void setVisible(bool visible);
    // On: the drawn cursor is hidden; while visible the window shows the current entry's cursor, or
    // keeps the one it shows when the entry has none (the arrow when it shows none), and while
    // invisible the window shows no cursor. Off: the drawn cursor takes the visible flag and the
    // window shows no cursor. Without a window object only the mode and the drawn cursor change.
    void setSystemCursor(bool on);
    // Enables or disables the current drawn cursor and the root with it (a disabled root stops
    // following the mouse); nothing without a current drawn cursor.
    void setEnabled(bool enabled);
    // While locked every select is ignored.
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }

    void render() {}
    void update(float /*dt*/) {}

    bool isVisible() const { return m_visible; }
    bool isSystemCursor() const { return m_systemMode; }
    cCursorObject* root() const { return m_root; }
    // The selected entry, or null.
    const cCursorEntry* current() const { return m_current; }
    // The entry of name, or null.
    const cCursorEntry* find(const NameId& name) const;

    // Registers the configuration's binder of "system_cursor", which binds the key to the system
    // mode of this manager (creating it).
    static void registerConfigKeys();

private:
    friend class cSingleton<cCursor>;
    friend class cCursorObject;
    cCursor();

    // The root is going away: forget it and its drawn cursors.
    void onRootDeleted();
    // Replaces an entry's window cursor; the window stops showing a cursor that goes away.
    void replaceSystemCursor(cCursorEntry& entry, const cSharedPtr<cSystemCursor>& cursor);

    static void bindConfigKey(cPropertySet& properties, NameId key);
    void getSystemCursorProperty(bool& out) const { out = m_systemMode; }
    void setSystemCursorProperty(const bool& on) { setSystemCursor(on); }

    cCursorObject* m_root = nullptr;
    std::map<NameId, cCursorEntry> m_cursors;
    cCursorEntry* m_current = nullptr;
    bool m_visible = true;
    bool m_systemMode = true;
    bool m_locked = false;
};
