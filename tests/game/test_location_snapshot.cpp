// A location's object snapshot taken from a live object tree and put back on it: record order,
// flags, animations, and a snapshot of another location refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/cLocationState.h"
#include "scene/cAnimationSet.h"
#include "scene/cGameObject.h"
#include "support/KeptAnimationKit.h"

namespace {

// Checks that a small live object tree survives being stored in a cLocationState and put back.
// Each test builds a Tree of a root, two children and a grandchild, with the kept animation as B's
// render component, and stores it from the root. One test decodes the stored bytes and compares
// the records; the other changes the live objects after storing and expects the restore to undo
// that.
struct Tree {
    std::unique_ptr<cGameObject> root{new cGameObject(NameId("room"), nullptr)};
    cGameObject* a = new cGameObject(NameId("A"), root.get());
    cGameObject* b = new cGameObject(NameId("B"), root.get());
    cGameObject* c = new cGameObject(NameId("C"), a);
    scenetest::KeptAnimation* anim = new scenetest::KeptAnimation;

    Tree() { b->setRenderComponent(anim); }
};

// (An open close-up is left out of its parent's snapshot: the location tests check that through
// the game's save.)
TEST(LocationSnapshot, StoresDepthFirstBlocks) {
    Tree tree;
    cLocationState state;
    state.storeObjects(tree.root.get());
    cByteReader in(state.objectStates);
    ObjectStateTables t;
    ASSERT_TRUE(t.decode(in));
    ASSERT_EQ(t.records.size(), 4u);
    // first and end bound a half-open range of record indexes holding the children. The room's 1
    // to 3 covers records 1 and 2, A and B; A's 3 to 4 covers record 3, C; equal bounds, as for B
    // and C, mean no children.
    const struct {
        const char* name;
        u32 first, end;
    } expected[] = {{"room", 1, 3}, {"A", 3, 4}, {"B", 4, 4}, {"C", 4, 4}};
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.names[size_t(t.records[i].name)], expected[i].name);
        EXPECT_EQ(t.records[i].firstChild, expected[i].first);
        EXPECT_EQ(t.records[i].endChild, expected[i].end);
        EXPECT_EQ(t.records[i].motionAnimation, -1);
    }
    EXPECT_EQ(t.records[0].flags, ObjectRecord::kVisible | ObjectRecord::kEnabled);
}

TEST(LocationSnapshot, RestorePutsFlagsAndAnimationsBack) {
    Tree tree;
    tree.anim->play(NameId("swing"));
    tree.anim->setTime(1.25f);
    tree.anim->stop();
    tree.c->setVisible(false);
    cLocationState state;
    state.storeObjects(tree.root.get());

    tree.c->setVisible(true);
    tree.a->setEnabled(false);
    tree.anim->play(NameId("other"));
    // The count is taken after "other" has started, so the one extra play is the restore's own.
    const int playsBefore = tree.anim->plays;
    ASSERT_TRUE(state.restoreObjects(tree.root.get()));
    EXPECT_FALSE(tree.c->isVisible());
    EXPECT_TRUE(tree.a->isEnabled());
    EXPECT_EQ(tree.anim->plays, playsBefore + 1);
    EXPECT_EQ(tree.anim->currentAnimation(), NameId("swing"));
    EXPECT_EQ(tree.anim->time(), 1.25f);
    EXPECT_FALSE(tree.anim->hasFlags(cAnimationController::kPlaying));

    cGameObject other(NameId("cellar"), nullptr);
    EXPECT_FALSE(state.restoreObjects(&other));
    // A state that never stored anything refuses too, even for the tree that was just accepted.
    EXPECT_FALSE(cLocationState().restoreObjects(tree.root.get()));
}

}  // namespace
