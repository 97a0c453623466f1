// cToastWindow: building a toast, expanding the variable references of its text, its longest life and
// the queue that shows one toast at a time.
#include "screens/cToastWindow.h"

#include <algorithm>

#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/cGameState.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"

// Builds short notices, expands the variable references in their text and shows them one after
// another. enqueue creates a hidden toast at the back of the pending list, and its caller then
// sets the text through the "text_id" or "text" property. updateQueue moves the front toast into
// s_current, shows it, and flags it for deletion once it is hidden again. The destructor removes
// the toast from both places, so neither keeps a pointer to a deleted object.
cToastWindow* cToastWindow::s_current = nullptr;

std::deque<cToastWindow*>& cToastWindow::pending() {
    static auto* list = new std::deque<cToastWindow*>();
    return *list;
}

namespace {

const NameId& closeMarker() {
    static const NameId id("close");
    return id;
}

const NameId& textMarker() {
    static const NameId id("text");
    return id;
}

}  // namespace

const NameId& cToastWindow::onClickName() {
    static const NameId id("on_click");
    return id;
}

cToastWindow::cToastWindow(const NameId& name, cGameObject* parent) : cSceneWindow(name, parent) {
    setEventHandler(onClickName(), cSharedPtr<cDelegateBase>());
    initFromSceneDescription(*this, name);
    if (cGameObject* close = findByMarker(closeMarker())) {
        close->setEventHandler(onClickName(),
                               cSharedPtr<cDelegateBase>(makeDelegate(this, &cToastWindow::onCloseClicked)));
        m_hasClose = true;
    }
    m_text = findByMarker(textMarker());
    // The two properties are bound only when there is an object to write to; a style without a
    // "text" marker does not get them from here.
    if (m_text) {
        properties().bindNamePath("text_id", this, nullptr, &cToastWindow::setTextId);
        properties().bindWideString("text", this, nullptr, &cToastWindow::setText);
    }
}

cToastWindow::~cToastWindow() {
    if (s_current == this) s_current = nullptr;
    std::deque<cToastWindow*>& list = pending();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The life is counted only over an unbroken run of frames in which the toast is shown, has no
// animation to wait for and has no close button; any other frame sets the count back to zero. With
// a dt of 0.5 the 16th such frame reaches 8.0 and closes the toast.
void cToastWindow::update(float dt) {
    cSceneWindow::update(dt);
    if (state() != kShown || !hasNoAnimation() || m_hasClose) {
        m_shownTime = 0.0f;
        return;
    }
    m_shownTime += dt;
    if (m_shownTime >= kLongestLife) {
        VLOG(kLogNotice, "Toast %s: no \"working\" animation and no close button; closed after %.0f s\n",
             name().toString().c_str(), double(kLongestLife));
        close();
    }
}

void cToastWindow::onCloseClicked(cGameObject* /*sender*/) {
    close();
    fireEvent(onClickName());
}

void cToastWindow::setTextId(const NamePath& id) { writeText(expandVariables(cTextManager::instance()->getText(id))); }

void cToastWindow::setText(const std::u16string& text) { writeText(expandVariables(text)); }

void cToastWindow::writeText(const std::u16string& text) {
    if (!m_text) return;
    m_shownText = toUtf8(text);
    m_text->properties().find("text")->setString(m_shownText);
}

// Each pass goes through a copy of the text from left to right. With a = "[V:b]" and b = "7",
// "x[V:a]" becomes "x[V:b]" in the first pass and "x7" in the second; the third replaces nothing
// and ends the loop.
std::u16string cToastWindow::expandVariables(const std::u16string& text) {
    static const std::u16string open = u"[V:";
    const cGameState* state = cGameState::current();
    if (!state) return text;
    const auto scope = state->variables.find(NameId("global"));
    if (scope == state->variables.end()) return text;
    const std::map<std::string, std::string>& global = scope->second;

    std::u16string result = text;
    int replacements = 0;
    bool cut = false;
    for (int pass = 0; pass < kMaxPasses && !cut; ++pass) {
        bool replaced = false;
        size_t at = result.find(open);
        while (at != std::u16string::npos) {
            const size_t end = result.find(u']', at + open.size());
            if (end == std::u16string::npos) break;  // unterminated: the rest stays as written
            const std::string name = toUtf8(result.substr(at + open.size(), end - at - open.size()));
            const auto variable = global.find(name);
            // An unknown name is stepped over together with its bracket; without this the search
            // would find the same reference forever.
            size_t next = end + 1;
            if (variable != global.end()) {
                const std::u16string value = utf8ToWide(variable->second);
                const size_t reference = end + 1 - at;
                // The reference is part of result, so the unsigned subtraction cannot wrap. A text
                // of 4090 units with the 5-unit reference "[V:a]" may take a value of 11 units,
                // which makes exactly 4096; a value of 12 sets cut, which ends the outer loop as
                // well.
                if (replacements >= kMaxReplacements || result.size() - reference + value.size() > kMaxExpandedLength) {
                    cut = true;
                    break;
                }
                result.replace(at, reference, value);
                next = at + value.size();
                replaced = true;
                ++replacements;
            }
            at = result.find(open, next);
        }
        // A pass that changed nothing would only repeat itself, so the remaining passes are
        // skipped.
        if (!replaced) break;
    }
    if (cut) {
        VLOG(kLogNotice, "Toast: the variables of \"%s\" expand too far; the rest stays as written\n",
             toUtf8(text.substr(0, 64)).c_str());
    }
    return result;
}

cToastWindow* cToastWindow::enqueue(const NameId& style) {
    if (!sceneDescriptionExists(style)) {
        VLOG(kLogError, "Toast: no scene description for the style '%s'; the toast is not shown\n",
             style.toString().c_str());
        return nullptr;
    }
    cGameScene* scene = cGameScene::instance();
    cGameObject* parent = scene->camera();
    // A scene without a camera still gets its toast, placed under the root instead.
    if (!parent) parent = &scene->root();
    auto* toast = new cToastWindow(style, parent);
    pending().push_back(toast);
    return toast;
}

// The call that retires a toast returns without starting another, so the next pending one is shown
// on a later call at the earliest.
void cToastWindow::updateQueue(float /*dt*/) {
    if (s_current) {
        if (s_current->state() == kHidden) {
            // The flag leaves the deletion to the scene, and s_current is cleared along with it so
            // that the queue does not touch the toast again.
            s_current->setFlags(kDeleteMe, true, false);
            s_current = nullptr;
        }
        return;
    }
    std::deque<cToastWindow*>& list = pending();
    if (list.empty()) return;
    s_current = list.front();
    list.pop_front();
    s_current->show();
    VLOG(kLogPlain, "Toast: %s shows \"%s\"\n", s_current->name().toString().c_str(), s_current->shownText().c_str());
}
