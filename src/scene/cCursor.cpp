// cCursor: building the drawn cursors from a scene description, the window cursors from cursor
// files, selecting, showing and hiding them in either mode; the root that follows the mouse.
#include "scene/cCursor.h"

#include <cmath>
#include <cstdlib>

#include "app/cConfig.h"
#include "app/cDataResource.h"
#include "app/cResourceManager.h"
#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"

namespace {

// The sort key of the drawn cursors: above the screens.
constexpr i32 kCursorSort = 1000;

}  // namespace

cVec3 sceneMousePoint(const cRay& ray) {
    if (std::fabs(ray.direction.z) < 1e-6f) return cVec3{ray.origin.x, ray.origin.y, 0.0f};
    const float t = -ray.origin.z / ray.direction.z;
    return cVec3{ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y, 0.0f};
}

// ---- cCursorObject -------------------------------------------------------------------------------

cCursorObject::cCursorObject(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {}

cCursorObject::~cCursorObject() {
    if (cCursor::isAlive() && cCursor::existing()->m_root == this) cCursor::existing()->onRootDeleted();
}

void cCursorObject::preInput() {
    if (!isEnabled() || !cGameScene::isAlive()) return;
    const cVec3 point = sceneMousePoint(cGameScene::instance()->pickRay());
    cMatrix placement;
    placement.makeTranslation(cVec3{point.x, point.y, kDepth});
    transform().setWorldMatrix(placement);
}

// ---- cCursor -------------------------------------------------------------------------------------

cCursor::cCursor() {
    // Cursor files are read as raw bytes.
    cResourceManager* resources = cResourceManager::instance();
    resources->registerExtension("ani", cDataResource::type());
    resources->registerExtension("cur", cDataResource::type());
}

cCursor::~cCursor() {
    // The entries' window cursors go with them (the program is ending; the window is not told).
    m_current = nullptr;
    m_cursors.clear();
    // The root belongs to the scene; it must not report to a manager that is gone.
    m_root = nullptr;
}

const cCursorEntry* cCursor::find(const NameId& name) const {
    auto it = m_cursors.find(name);
    return it == m_cursors.end() ? nullptr : &it->second;
}

void cCursor::onRootDeleted() {
    m_root = nullptr;
    for (auto& [name, entry] : m_cursors) entry.object = nullptr;
}

void cCursor::loadCursors(const NameId& sceneName) {
    if (!hasMouseCursor()) return;
    cResourceHandle<cSceneResource> description;
    description.acquire(sceneName);
    if (!description || !description->root()) return;

    // The drawn cursors of an earlier load go; the entries keep everything else.
    if (m_root) delete m_root;  // clears the entries' drawn objects
    m_current = nullptr;

    cGameObject* camera = cGameScene::instance()->camera();
    m_root = new cCursorObject(sceneName, camera);
    m_root->initFromDescription(*description->root());
    m_root->setSort(kCursorSort, true);

    for (cGameObject* child : m_root->children()) {
        cCursorEntry& entry = m_cursors[child->name()];
        entry.object = child;
        child->setVisible(false);
        // Each cursor sits exactly on the root's mouse point.
        cMatrix& local = child->transform().localMatrix();
        local.m[3][0] = local.m[3][1] = local.m[3][2] = 0.0f;
        child->transform().setDirty(cTransform::kDirtyWorld);
    }
    m_root->animations().applyMotion(true);
    description.release();
}

void cCursor::addCursor(const NameId& name, const NameId& animation, const NameId& fileResource, float speed) {
    if (!hasMouseCursor()) return;
    cCursorEntry& entry = m_cursors[name];
    cMemoryStream bytes;
    if (cDataResource::readByName(fileResource, bytes)) {
        cSharedPtr<cSystemCursor> cursor(new cSystemCursor(bytes));
        // Bytes that make no cursor (logged by the reader) would hide the pointer when selected.
        if (cursor->handle()) {
            replaceSystemCursor(entry, cursor);
        }
    }
    entry.animation = animation;
    entry.speed = speed;
}

void cCursor::replaceSystemCursor(cCursorEntry& entry, const cSharedPtr<cSystemCursor>& cursor) {
    cSharedPtr<cSystemCursor> old = entry.systemCursor;
    entry.systemCursor = cursor;
    if (!old || old.useCount() > 1 || !cWin32Data::isAlive()) return;
    cWin32Data* window = cWin32Data::instance();
    if (window->currentCursor() != old->handle()) return;
    // The window shows the cursor that goes: it shows the replacement, or the arrow, instead.
    if (cursor && m_current == &entry && m_systemMode && m_visible) {
        cursor->select();
    } else {
        window->showSystemArrowCursor(m_visible);
    }
}

void cCursor::select(const NameId& name) {
    if (!hasMouseCursor() || m_locked) return;
    auto it = m_cursors.find(name);
    if (it == m_cursors.end()) {
        VLOG(kLogNotice, "Cursor '%s' missing\n", name.toString().c_str());
        return;
    }
    if (m_current && m_current->object) m_current->object->setVisible(false);
    m_current = &it->second;
    cCursorEntry& entry = it->second;
    if (m_systemMode) {
        if (entry.systemCursor) entry.systemCursor->select();
    } else if (cGameObject* object = entry.object) {
        if (entry.speed >= 0.0f) object->animations().setSpeedAll(entry.animation, entry.speed);
        object->animations().play(entry.animation);
        object->setVisible(true);
        if (m_root) m_root->setFlags(cGameObject::kEnabled, object->isEnabled(), false);
    }
    setVisible(m_visible);
}

void cCursor::setVisible(bool visible) {
    if (!hasMouseCursor()) return;
    m_visible = visible;
    if (!m_systemMode && m_current && m_current->object) m_current->object->setVisible(visible);
    setSystemCursor(m_systemMode);
}

void cCursor::setSystemCursor(bool on) {
    m_systemMode = on;
    cGameObject* drawn = m_current ? m_current->object : nullptr;
    if (drawn) drawn->setVisible(on ? false : m_visible);
    // Without a window object (before the game makes it, or after it is gone) only the mode and the
    // drawn cursor change; the window's cursor is set when there is one.
    if (!cWin32Data::isAlive()) return;
    cWin32Data* window = cWin32Data::instance();
    if (on) {
        // The window has a single cursor state, shape and visibility in one: hiding it must not be
        // undone by selecting a cursor, and showing it must not replace the cursor already shown
        // when the current entry has none of its own.
        if (!m_visible) {
            window->showSystemArrowCursor(false);
        } else if (m_current && m_current->systemCursor) {
            m_current->systemCursor->select();
        } else if (!window->currentCursor()) {
            window->showSystemArrowCursor(true);
        }
    } else {
        window->showSystemArrowCursor(false);
    }
}

void cCursor::setEnabled(bool enabled) {
    if (!m_current || !m_current->object) return;
    m_current->object->setEnabled(enabled);
    if (m_root) m_root->setEnabled(enabled);
}

// ---- Configuration -------------------------------------------------------------------------------

void cCursor::bindConfigKey(cPropertySet& properties, NameId key) {
    properties.addBool(key, cCursor::instance(), &cCursor::getSystemCursorProperty,
                       &cCursor::setSystemCursorProperty);
}

void cCursor::registerConfigKeys() { cConfig::setKeyBinder("system_cursor", &cCursor::bindConfigKey); }
