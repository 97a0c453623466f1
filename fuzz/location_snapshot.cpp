// Fuzz target: a location's stored object snapshot put back on a live object tree. The snapshot is
// the input itself (first byte 0) or the tree's own snapshot with the input laid over it (XOR), so
// that mutations stay near a valid one. A refused snapshot changes nothing in the tree; after an
// accepted one the tree's own snapshot restores onto it without a change and stores again to the
// same bytes.
#include <memory>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "game/cLocationState.h"
#include "scene/cAnimationSet.h"
#include "scene/cGameObject.h"
#include "support/KeptAnimationKit.h"

using fuzzkit::check;

namespace {

// room: A (C), zoomer (D, E), B with an animation, F. Names are unique: with two objects of one name a
// restore finds the first of them for both entries, so the round trip below would not hold.
struct Tree {
    std::unique_ptr<cGameObject> root{new cGameObject(NameId("room"), nullptr)};
    std::vector<cGameObject*> all;
    Tree() {
        cGameObject* a = add("A", root.get());
        add("C", a);
        cGameObject* zoomer = add("zoomer", root.get());
        add("D", zoomer);
        cGameObject* e = add("E", zoomer);
        cGameObject* b = add("B", root.get());
        add("F", root.get());
        for (cGameObject* animated : {b, e}) {
            auto* anim = new scenetest::KeptAnimation;
            animated->setRenderComponent(anim);
            anim->play(NameId("swing"));
            anim->setTime(1.5f);
        }
        a->setVisible(false);
        e->setEnabled(false);
    }
    cGameObject* add(const char* name, cGameObject* parent) {
        all.push_back(new cGameObject(NameId(name), parent));
        return all.back();
    }
    // What a restore may change: flags and the animation state of every object.
    std::string state() const {
        std::string s;
        for (const cGameObject* o : all) {
            s += o->isVisible() ? 'v' : '-';
            s += o->isEnabled() ? 'e' : '-';
            if (cRenderComponent* render = o->renderComponent()) {
                const cAnimationController* anim = render->animationController();
                s += anim->currentAnimation().isValid() ? anim->currentAnimation().toString() : "?";
                s += anim->hasFlags(cAnimationController::kPlaying) ? "+" : "=";
                s += std::to_string(anim->time());
            }
            s += ';';
        }
        return s;
    }
};

void warmUp() {
    Tree tree;
    cLocationState state;
    state.storeObjects(tree.root.get());
    state.restoreObjects(tree.root.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    Tree tree;
    cLocationState state;
    state.storeObjects(tree.root.get());
    if (size > 0 && data[0] == 0) {
        state.objectStates.assign(data + 1, data + size);
    } else {
        std::vector<u8>& bytes = state.objectStates;
        for (size_t i = 1; i < size; ++i) {
            if (i - 1 < bytes.size()) bytes[i - 1] ^= data[i];
            else bytes.push_back(data[i]);
        }
    }
    // Exactly sized, so that a read past the end is seen.
    state.objectStates.shrink_to_fit();

    const std::string before = tree.state();
    if (!state.restoreObjects(tree.root.get())) {
        check(tree.state() == before);
        return 0;
    }
    cLocationState again;
    again.storeObjects(tree.root.get());
    const std::string restored = tree.state();
    check(again.restoreObjects(tree.root.get()));
    check(tree.state() == restored);
    cLocationState third;
    third.storeObjects(tree.root.get());
    check(third.objectStates == again.objectStates);
    return 0;
}
