// cDiaryButton: the state looks through animations, the shake and the hover tooltip.
#include "screens/cDiaryButton.h"

#include "app/cTextManager.h"
#include "core/Math.h"
#include "game/cTextFrame.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"

namespace {

// The enum below indexes this array without a range check, so both must keep the same order:
// kUnshake is 3 and picks "unshake".
const NameId& animName(int which) {
    static const NameId names[] = {NameId("normal"), NameId("mouse_over"), NameId("shake"), NameId("unshake")};
    return names[which];
}
enum { kNormal, kMouseOver, kShake, kUnshake };

}  // namespace

cDiaryButton::cDiaryButton(const NameId& name, cGameObject* parent) : cButton(name, parent) {}

const NameId& cDiaryButton::factoryKey() {
    static const NameId key("diary_button");
    return key;
}

void cDiaryButton::registerType(cGameScene& scene) { scene.registerCreator(factoryKey(), &createObject<cDiaryButton>); }

void cDiaryButton::applyState() {
    cAnimationSet& set = animations();
    // A state change during the shake leaves no mark on the animations; update() calls this method
    // again once the shake has ended.
    if (set.isPlaying(animName(kShake))) return;
    switch (state()) {
        case kStateSelected:
            // If "mouse_over" is already current, perhaps running backwards after the pointer
            // left, it is turned round and resumed instead of being started anew.
            if (set.hasCurrent(animName(kMouseOver))) {
                set.setReversed(animName(kMouseOver), false);
                set.resume(animName(kMouseOver));
            } else {
                set.play(animName(kMouseOver));
            }
            break;
        case kStatePushed:
            // Only a button whose current animation is "shake" has anything to undo; otherwise a
            // push keeps the present look.
            if (set.hasCurrent(animName(kShake))) set.play(animName(kUnshake));
            break;
        case kStateDisabled: break;
        default:
            if (set.hasCurrent(animName(kMouseOver))) {
                set.setReversed(animName(kMouseOver), true);
                set.resume(animName(kMouseOver));
            } else {
                set.play(animName(kNormal));
            }
            break;
    }
    // The flag drops only when the button is not selected and no text frame is current, so one
    // hover cannot open the tooltip twice.
    if (state() != kStateSelected && m_tooltipShown && !cTextFrame::current()) m_tooltipShown = false;
}

void cDiaryButton::update(float dt) {
    // Sampled before the base update so that the two readings can be compared: playing before and
    // not playing after means the shake ended in this very update.
    const bool shook = animations().isPlaying(animName(kShake));
    cGameObject::update(dt);
    if (shook && !animations().isPlaying(animName(kShake))) applyState();

    if (!hasFlags(kReallyVisible | kReallyEnabled) || state() != kStateSelected) return;
    static const NamePath tooltipId(std::string("default\\default\\use_diary"));
    const std::u16string& text = cTextManager::instance()->getText(tooltipId);
    // A frame opened by someone else holds the tooltip back without setting the flag, so later
    // updates try again while the hover lasts.
    if (m_tooltipShown || text.empty() || cTextFrame::current()) return;
    auto* frame = new cTextFrame(NameId("text_frame"), nullptr);
    frame->show();
    frame->setSort(110, true);
    frame->transform().setLocalMatrix(cMatrix().makeTranslation({-1000.0f, -1000.0f, -1000.0f}));
    frame->showText(text, this, 2.5f);
    frame->animations().applyMotion(true);
    cGameScene* scene = cGameScene::instance();
    // Without a camera the frame hangs under the scene's root instead.
    scene->queueAttach(frame, scene->camera() ? scene->camera() : &scene->root(), cSharedPtr<cDelegateBase>());
    m_tooltipShown = true;
}
