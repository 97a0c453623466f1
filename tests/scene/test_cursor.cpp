// Cursor manager tests: drawn cursors built from a description under the scene camera, selecting
// and hiding them, the window's cursor in system mode, the lock and the enabled flag, animation
// lengths from the cursor speeds, cursor files, reloading, the root following the mouse, and the
// "system_cursor" setting.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cConfig.h"
#include "app/cDataResource.h"
#include "app/cResourceManager.h"
#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "scene/cCameraObject.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "support/FakeControllerKit.h"
#include "support/SceneTestKit.h"
#include "support/TempFolder.h"

using namespace scenetest;

namespace {

// A motion controller that knows three clips of 1.5 s, plays them without advancing and counts the
// poses it is asked to write.
class FakeMotion : public FakeControllerBase {
public:
    FakeMotion() {
        for (const char* clip : {"idle", "point", "shake"}) m_lengths[NameId(clip)] = 1.5f;
    }
    float time() const override { return 0.0f; }
    void setLoop(const NameId&, bool) override {}
    void setTime(float) override {}
    void setProgress(float) override {}
    void setReversed(bool) override {}
    // An unknown clip leaves the current animation and the playing flag as they were. For a known
    // one the flag is what the tests read to learn that a select really started the animation.
    void play(const NameId& anim) override {
        if (!knows(anim)) return;
        m_current = anim;
        m_flags |= kPlaying;
    }
    void resume() override {}
    void update(float) override {}

    // Raised by poseFakeMotion, not by the controller itself. It starts at zero for a new
    // controller, so a count of 1 after loading means one pose for that object.
    int poses = 0;
};

// The arguments are ignored, so objects with different nodes still get the same three clips, but
// each call makes a controller of its own with its own lengths and pose count.
cAnimationController* createFakeMotion(cGameObject&, cTransform&, const NamePair&) { return new FakeMotion(); }
// The unchecked cast holds because SetUp installs this function together with createFakeMotion,
// which makes nothing but FakeMotion. The two must be installed and replaced as a pair.
void poseFakeMotion(cAnimationController* motion, cTransform&) { ++static_cast<FakeMotion*>(motion)->poses; }

// Gives null for an object without a controller, such as "cur_plain", so test for one before using
// the result. The cast relies on the object having been built while createFakeMotion was
// installed.
FakeMotion* motionOf(const cGameObject* object) { return static_cast<FakeMotion*>(object->motionController()); }

// Four cursors; "cursor" placed and scaled and with a child of its own, "cur_wrong_click" disabled,
// "cur_plain" without any animation.
const char* kCursorScene = R"(<scene>
  <object name="cursor" motion="cur.anim" local="2 0 0 0 2 0 0 0 2 10 20 30">
    <object name="shadow" motion="cur.anim" local="1 0 0 0 1 0 0 0 1 3 4 5"/>
  </object>
  <object name="cur_hand" motion="cur.anim" local="1 0 0 0 1 0 0 0 1 -8 6 0"/>
  <object name="cur_wrong_click" motion="cur.anim" enabled="0"/>
  <object name="cur_plain"/>
</scene>)";

// A 2 x 2 still cursor file of 32-bit pixels, hotspot (1, 1).
std::vector<u8> cursorFileBytes() {
    std::vector<u8> b;
    // Low byte first, as the cursor format stores its numbers: 0x1234 becomes 34 12.
    auto u16le = [&b](u32 v) {
        b.push_back(u8(v));
        b.push_back(u8(v >> 8));
    };
    // Low half first, so the four bytes are little-endian too: 22 becomes 16 00 00 00 in hex.
    auto u32le = [&](u32 v) {
        u16le(v & 0xFFFF);
        u16le(v >> 16);
    };
    // Directory: reserved, cursor file, one image of 2 x 2 with hotspot (1, 1), its size and offset.
    for (u32 v : {0u, 2u, 1u}) u16le(v);
    for (u8 v : {2, 2, 0, 0}) b.push_back(v);
    for (u32 v : {1u, 1u}) u16le(v);
    // Size of the image data: 40 bytes of header, 16 of colour (4 pixels of 4 bytes) and 8 of mask
    // (2 rows of 4 bytes), 64 in all. It must change with the loops below.
    u32le(40 + 16 + 8);
    // The image starts right after the directory: 6 bytes of directory header and one 16-byte
    // entry.
    u32le(22);
    // Image header: 40 bytes, 2 wide, twice 2 high, one plane, 32 bits, uncompressed.
    for (u32 v : {40u, 2u, 4u}) u32le(v);
    for (u32 v : {1u, 32u}) u16le(v);
    // The six remaining header fields. With the 12 bytes and the 4 bytes written above, these 24
    // complete the 40 bytes that the header states as its own size.
    for (int i = 0; i < 6; ++i) u32le(0);
    // Four equal opaque pixels, so the bottom-up order of rows in the format makes no difference
    // here. In memory one is CC 66 33 FF: blue, green, red, alpha.
    for (int i = 0; i < 4; ++i) u32le(0xFF3366CCu);  // colour rows
    // The mask has one bit per pixel, but its rows are padded to 32 bits, so two pixels still take
    // a whole word.
    for (int i = 0; i < 2; ++i) u32le(0);            // mask rows
    return b;
}

// Fixture around the one shared cursor manager, scene and window. SetUp puts the manager's lock,
// mode and visibility into a known state and registers the resources that the tests name; TearDown
// removes the drawn cursors and those resources. Entries in the manager remain, with their
// animations, speeds and window cursors, so a test must set what it relies on.
class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = cGameScene::instance();
        window = cWin32Data::instance();
        cursors = cCursor::instance();
        // Read before the next line replaces it, so that TearDown can put back the support that
        // was there.
        savedMotion = cGameObject::motionSupport();
        // Must be in place before load() builds the cursors, since the tests cast the controllers
        // they find to FakeMotion.
        cGameObject::setMotionSupport({&createFakeMotion, &poseFakeMotion});
        cursors->setLocked(false);
        cursors->setSystemCursor(false);
        cursors->setVisible(true);

        // Registered under sceneName, the name that loadCursors() is given and that the root takes
        // over.
        description = new cSceneResource(sceneName, nullptr);
        description->setRoot(std::make_unique<SceneNodeDesc>(fromXml(kCursorScene)));
        files.push_back(new cDataResource(NameId("arrow_cur"), new cMemoryAccessor(cursorFileBytes())));
        files.push_back(new cDataResource(NameId("other_cur"), new cMemoryAccessor(cursorFileBytes())));
        files.push_back(new cDataResource(NameId("empty_cur"), new cMemoryAccessor({})));
        // Not empty, yet no cursor: the first field reads 0x0201 where the format wants 0, and the
        // second 0x0403 where it wants 2.
        files.push_back(new cDataResource(NameId("bad_cur"), new cMemoryAccessor({1, 2, 3, 4, 5, 6, 7, 8})));
    }
    void TearDown() override {
        // Takes the drawn cursors out of the shared scene, and goes before the fake motion support
        // is replaced below. Deleting null does nothing, so tests that load no cursors end here as
        // well.
        delete cursors->root();
        delete description;
        for (cDataResource* file : files) delete file;
        cGameObject::setMotionSupport(savedMotion);
        cursors->setLocked(false);
        cursors->setSystemCursor(false);
        cursors->setVisible(true);
    }

    // Loads the test scene's cursors and gives every drawn cursor its animation and speed.
    void load(float speed = -1.0f) {
        // Builds a fresh root with new controllers, so calling load() again within a test brings
        // the clips back to 1.5 s.
        cursors->loadCursors(sceneName);
        // A failed assertion leaves load() but not the test that called it.
        ASSERT_NE(cursors->root(), nullptr);
        const std::pair<const char*, const char*> clips[] = {
            {"cursor", "idle"}, {"cur_hand", "point"}, {"cur_wrong_click", "shake"}, {"cur_plain", "idle"}};
        // "no_file" names no resource, so this sets animation and speed without making a window
        // cursor. One made by an earlier addCursor() stays. Since it overwrites both values, a
        // test that wants others must call addCursor() after load().
        for (auto [name, clip] : clips) cursors->addCursor(NameId(name), NameId(clip), NameId("no_file"), speed);
    }
    // Null has two meanings: there is no entry of that name, or there is one whose cursor is not
    // drawn.
    cGameObject* drawn(const char* name) const {
        const cCursorEntry* entry = cursors->find(NameId(name));
        return entry ? entry->object : nullptr;
    }
    // Null for a missing entry as well as for one without a window cursor. Ask again after an
    // addCursor() that brings a file, as the old handle may be gone.
    CursorHandle handleOf(const char* name) const {
        const cCursorEntry* entry = cursors->find(NameId(name));
        return entry && entry->systemCursor ? entry->systemCursor->handle() : nullptr;
    }
    // The drawn cursors that are visible, by name.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        // Needs a root. It looks at the root's own children and not deeper, so "shadow" is not
        // listed, and names come in the order of the children.
        for (cGameObject* child : cursors->root()->children())
            if (child->isVisible()) out.push_back(child->name().toString());
        return out;
    }

    cGameScene* scene = nullptr;
    cWin32Data* window = nullptr;
    cCursor* cursors = nullptr;
    cMotionSupport savedMotion;
    const NameId sceneName{"cursor_scene"};
    // The description and the files are owned by the fixture as plain pointers and deleted in
    // TearDown, after the root.
    cSceneResource* description = nullptr;
    std::vector<cDataResource*> files;
};

using Names = std::vector<std::string>;

TEST_F(CursorTest, LoadingBuildsHiddenCursorsOnTheRootUnderTheSceneCamera) {
    load();
    cCursorObject* root = cursors->root();
    EXPECT_EQ(root->name(), sceneName);
    EXPECT_EQ(root->parent(), scene->camera());
    ASSERT_EQ(root->children().size(), 4u);

    // Every cursor's entry holds its child; the children are hidden and sit on the root's point,
    // keeping the rest of their placement; the whole subtree sorts at 1000 and was posed once.
    for (const char* name : {"cursor", "cur_hand", "cur_wrong_click", "cur_plain"}) {
        SCOPED_TRACE(name);
        cGameObject* object = drawn(name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->parent(), root);
        EXPECT_FALSE(object->isVisible());
        const cMatrix& local = object->transform().local();
        // Row 3 holds the translation. The description puts "cursor" at (10, 20, 30) and
        // "cur_hand" at (-8, 6, 0), so these zeros come from the loading.
        EXPECT_EQ(local.m[3][0], 0.0f);
        EXPECT_EQ(local.m[3][1], 0.0f);
        EXPECT_EQ(local.m[3][2], 0.0f);
        EXPECT_EQ(object->sortKey(), 1000);
        // "cur_plain" has no motion in the description, so there is no pose to count.
        if (object->motionController()) {
            EXPECT_EQ(motionOf(object)->poses, 1);
        }
    }
    EXPECT_EQ(root->sortKey(), 1000);
    EXPECT_EQ(drawn("cursor")->transform().local().m[0][0], 2.0f) << "only the translation is cleared";
    cGameObject* shadow = drawn("cursor")->findChild("shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->sortKey(), 1000);
    EXPECT_EQ(motionOf(shadow)->poses, 1);
    EXPECT_EQ(shadow->transform().local().m[3][0], 3.0f) << "a cursor's own parts keep their places";
    EXPECT_EQ(cursors->find(NameId("shadow")), nullptr) << "only the root's children are cursors";
    EXPECT_EQ(cursors->current(), nullptr);
}

// A failed lookup must not cost the cursors already loaded: the same root object stays, with its
// children still attached.
TEST_F(CursorTest, LoadingAMissingDescriptionChangesNothing) {
    load();
    cCursorObject* root = cursors->root();
    cursors->loadCursors(NameId("no_such_cursor_scene"));
    EXPECT_EQ(cursors->root(), root);
    EXPECT_EQ(drawn("cursor")->parent(), root);
}

TEST_F(CursorTest, SelectingShowsOneDrawnCursorAndPlaysItsAnimation) {
    load();
    // Created before the loop, so that it catches what the selects log.
    LogCapture log;
    struct Step {
        const char* select;
        const char* current;  // the cursor current afterwards
        Names shown;
    };
    const Step steps[] = {
        {"cursor", "cursor", {"cursor"}},
        {"cur_hand", "cur_hand", {"cur_hand"}},  // the previous one is hidden
        {"no_such_cursor", "cur_hand", {"cur_hand"}},  // unknown: logged, nothing changes
        {"cursor", "cursor", {"cursor"}},
        {"cursor", "cursor", {"cursor"}},  // again: still the only one
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.select);
        cursors->select(NameId(step.select));
        ASSERT_NE(cursors->current(), nullptr);
        EXPECT_EQ(cursors->current(), cursors->find(NameId(step.current)));
        EXPECT_EQ(shown(), step.shown);
        const cGameObject* object = cursors->current()->object;
        // Holds after the unknown name too, because "cur_hand" from the step before is still
        // current and playing.
        EXPECT_TRUE(motionOf(object)->hasFlags(cAnimationController::kPlaying));
        EXPECT_EQ(motionOf(object)->currentAnimation(), cursors->current()->animation);
    }
    EXPECT_EQ(motionOf(drawn("cursor")->findChild("shadow"))->currentAnimation(), NameId("idle"))
        << "the animation plays on the cursor's whole subtree";
    // One step of the five names an unknown cursor, so the message comes once.
    EXPECT_EQ(log.count("Cursor 'no_such_cursor' missing\n"), 1u);
    EXPECT_EQ(window->currentCursor(), nullptr) << "the window's cursor is hidden while drawn ones are used";
}

TEST_F(CursorTest, SpeedSetsTheAnimationLengthUnlessNegative) {
    struct Case {
        float speed;
        float length;
    };
    // -1 keeps the clip's own 1.5 s; 0 is what a cursor without a speed attribute gets.
    const Case cases[] = {{-1.0f, 1.5f}, {2.0f, 2.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Reloading gives new controllers, so a length set by the previous case cannot leak into
        // this one. That is why "cursor" must read 1.5 below although its entry holds the same
        // speed: the length is set on selection.
        load(c.speed);
        cursors->select(NameId("cur_hand"));
        EXPECT_EQ(motionOf(drawn("cur_hand"))->lengthOf(NameId("point")), c.length);
        // length() is that of the current clip, lengthOf() that of a named one. They agree because
        // the select made "point" current.
        EXPECT_EQ(motionOf(drawn("cur_hand"))->length(), c.length);
        EXPECT_EQ(motionOf(drawn("cursor"))->lengthOf(NameId("idle")), 1.5f) << "only the selected cursor";
    }
}

TEST_F(CursorTest, HiddenCursorStaysHiddenAcrossSelectsUntilShownAgain) {
    load();
    cursors->select(NameId("cursor"));
    cursors->setVisible(false);
    EXPECT_EQ(shown(), Names{});
    // The select still counts while hidden: it changes the current cursor and starts its
    // animation, and showing again brings up "cur_hand", not the cursor that was hidden.
    cursors->select(NameId("cur_hand"));
    EXPECT_EQ(shown(), Names{});
    EXPECT_TRUE(motionOf(drawn("cur_hand"))->hasFlags(cAnimationController::kPlaying));
    cursors->setVisible(true);
    EXPECT_EQ(shown(), Names{"cur_hand"});
    EXPECT_EQ(window->currentCursor(), nullptr);
}

TEST_F(CursorTest, LockIgnoresSelects) {
    load();
    cursors->select(NameId("cursor"));
    cursors->setLocked(true);
    cursors->select(NameId("cur_hand"));
    // An unknown name under the lock must also leave the current cursor alone.
    cursors->select(NameId("no_such_cursor"));
    EXPECT_EQ(cursors->current(), cursors->find(NameId("cursor")));
    EXPECT_EQ(shown(), Names{"cursor"});
    cursors->setLocked(false);
    cursors->select(NameId("cur_hand"));
    EXPECT_EQ(shown(), Names{"cur_hand"});
}

TEST_F(CursorTest, SystemModeSwapsTheDrawnCursorForTheWindowCursor) {
    load();
    // Done after load(), whose "no_file" makes no window cursor. The table below stores handles as
    // it is built, so this must come before it as well.
    cursors->addCursor(NameId("cursor"), NameId("idle"), NameId("arrow_cur"), -1.0f);
    // With a null handle the steps could not tell a shown window cursor from a hidden one.
    ASSERT_NE(handleOf("cursor"), nullptr);
    cursors->select(NameId("cursor"));

    struct Step {
        const char* what;
        bool system;
        bool visible;
        const char* select;  // null: none
        Names shown;
        CursorHandle windowCursor;
    };
    // The steps build on each other. Selecting "cur_plain" in system mode keeps the handle already
    // shown, but switching the mode on with "cur_plain" current gives the arrow, since "off" had
    // set the window's cursor to null in between.
    const Step steps[] = {
        {"on", true, true, nullptr, {}, handleOf("cursor")},
        // A cursor without a window cursor leaves the window's cursor as it was.
        {"plain in system mode", true, true, "cur_plain", {}, handleOf("cursor")},
        {"back", true, true, "cursor", {}, handleOf("cursor")},
        {"invisible", true, false, nullptr, {}, nullptr},
        {"visible again", true, true, nullptr, {}, handleOf("cursor")},
        {"off", false, true, nullptr, {"cursor"}, nullptr},
        {"off, plain", false, true, "cur_plain", {"cur_plain"}, nullptr},
        {"on, plain", true, true, nullptr, {}, window->arrowCursor()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Mode and visibility are set only when they differ, so a step tests the change it names
        // and not a repeated call. The first step starts from drawn and visible, as SetUp left
        // them.
        if (step.system != cursors->isSystemCursor()) cursors->setSystemCursor(step.system);
        if (step.visible != cursors->isVisible()) cursors->setVisible(step.visible);
        if (step.select) cursors->select(NameId(step.select));
        EXPECT_EQ(shown(), step.shown);
        EXPECT_EQ(window->currentCursor(), step.windowCursor);
    }
}

TEST_F(CursorTest, SystemModeDrawsNothingAndDoesNotRestartAnimations) {
    load();
    cursors->setSystemCursor(true);
    cursors->select(NameId("cur_hand"));
    EXPECT_EQ(shown(), Names{});
    // The controller is new from load(), so a set flag could only come from this select.
    EXPECT_FALSE(motionOf(drawn("cur_hand"))->hasFlags(cAnimationController::kPlaying));
    EXPECT_EQ(window->currentCursor(), window->arrowCursor());
    // The select made in system mode was remembered, so leaving that mode shows its drawn cursor.
    cursors->setSystemCursor(false);
    EXPECT_EQ(shown(), Names{"cur_hand"});
}

TEST_F(CursorTest, CursorFilesMakeWindowCursorsOnlyFromUsableBytes) {
    struct Case {
        const char* file;
        bool made;
    };
    const Case cases[] = {{"arrow_cur", true}, {"no_such_file", false}, {"empty_cur", false}, {"bad_cur", false}};
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A name of its own for each case: entries outlive the test.
        const NameId name(std::string("file_cursor_") + c.file);
        // No cursors are loaded in this test, so the entry comes from this call alone and has no
        // drawn object.
        cursors->addCursor(name, NameId("idle"), NameId(c.file), 0.5f);
        const cCursorEntry* entry = cursors->find(name);
        ASSERT_NE(entry, nullptr) << "the entry exists even without a drawn cursor";
        EXPECT_EQ(bool(entry->systemCursor), c.made);
        if (c.made) {
            EXPECT_NE(entry->systemCursor->handle(), nullptr);
        }
        EXPECT_EQ(entry->object, nullptr);
        EXPECT_EQ(entry->animation, NameId("idle"));
        EXPECT_EQ(entry->speed, 0.5f);
    }
    // A missing file and an empty one make nothing without this message; "bad_cur" alone logs it.
    // Counted here, before "bad_cur" is added again below.
    EXPECT_EQ(log.count("Bad cursor data"), 1u);

    // Adding again with a file that makes nothing keeps the cursor made before.
    const NameId name("file_cursor_arrow_cur");
    const cSystemCursor* made = cursors->find(name)->systemCursor.get();
    cursors->addCursor(name, NameId("point"), NameId("bad_cur"), 1.0f);
    // The same address means that the window cursor was neither freed nor rebuilt, while the
    // animation of the same entry did change.
    EXPECT_EQ(cursors->find(name)->systemCursor.get(), made);
    EXPECT_EQ(cursors->find(name)->animation, NameId("point"));
}

TEST_F(CursorTest, ReplacingTheShownWindowCursorShowsTheNewOne) {
    load();
    cursors->addCursor(NameId("cursor"), NameId("idle"), NameId("arrow_cur"), -1.0f);
    cursors->setSystemCursor(true);
    cursors->select(NameId("cursor"));
    ASSERT_EQ(window->currentCursor(), handleOf("cursor"));
    cursors->addCursor(NameId("cursor"), NameId("idle"), NameId("other_cur"), -1.0f);
    // handleOf() is asked again here, so this compares with the new cursor's handle and not with
    // the one replaced.
    EXPECT_EQ(window->currentCursor(), handleOf("cursor")) << "the window never keeps a freed cursor";

    // The same while another cursor without a window cursor is selected: the arrow.
    cursors->select(NameId("cur_plain"));
    ASSERT_EQ(window->currentCursor(), handleOf("cursor"));
    // The window still shows the cursor of "cursor" although "cur_plain" is current, so looking at
    // the current entry alone would miss that a shown handle is being replaced. The new handle is
    // not taken either, because its cursor is not selected.
    cursors->addCursor(NameId("cursor"), NameId("idle"), NameId("arrow_cur"), -1.0f);
    EXPECT_EQ(window->currentCursor(), window->arrowCursor());
}

TEST_F(CursorTest, EnabledFlagFollowsTheCurrentCursorAndStopsTheRoot) {
    load();
    cCursorObject* root = cursors->root();
    // The ray runs straight along z, so a root that follows it lands at x 40, a value to tell a
    // moved root from one that stayed.
    scene->pickRay() = cRay{{40, 50, -1799}, {0, 0, 1999}};

    // No cursor selected: nothing changes.
    cursors->setEnabled(false);
    EXPECT_TRUE(root->isEnabled());

    // The wrong-click cursor is disabled in the description: selecting it stops the root.
    cursors->select(NameId("cur_wrong_click"));
    EXPECT_FALSE(root->isEnabled());
    root->preInput();
    EXPECT_NE(root->transform().world().m[3][0], 40.0f) << "a disabled root stays where it is";

    cursors->select(NameId("cursor"));
    EXPECT_TRUE(root->isEnabled());
    root->preInput();
    EXPECT_EQ(root->transform().world().m[3][0], 40.0f);

    // Acts on the root and on the current cursor together, which is why both are checked after
    // each call.
    cursors->setEnabled(false);
    EXPECT_FALSE(root->isEnabled());
    EXPECT_FALSE(drawn("cursor")->isEnabled());
    cursors->setEnabled(true);
    EXPECT_TRUE(root->isEnabled());
    EXPECT_TRUE(drawn("cursor")->isEnabled());
}

TEST_F(CursorTest, RootFollowsTheMousePointInFrontOfTheScene) {
    load();
    cCursorObject* root = cursors->root();
    struct Case {
        const char* what;
        cRay ray;
        cVec3 at;
    };
    // The root takes x and y from where the ray meets z = 0, and z is -1780 throughout. Slanted:
    // -100 + 100t = 0 gives t = 1 and (10, -20). From behind: 50 - 25t = 0 gives t = 2 and (5 + 2,
    // 5 + 2) = (7, 7). A ray along the plane has no such t, so its origin's x and y are used.
    const Case cases[] = {
        {"straight ray", {{100, 200, -1799}, {0, 0, 1999}}, {100, 200, -1780}},
        {"slanted ray meets z = 0", {{0, 0, -100}, {10, -20, 100}}, {10, -20, -1780}},
        {"ray from behind", {{5, 5, 50}, {1, 1, -25}}, {7, 7, -1780}},
        {"ray along the plane", {{-30, 60, 0}, {1, 0, 0}}, {-30, 60, -1780}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->pickRay() = c.ray;
        root->preInput();
        const cMatrix& world = root->transform().world();
        EXPECT_FLOAT_EQ(world.m[3][0], c.at.x);
        EXPECT_FLOAT_EQ(world.m[3][1], c.at.y);
        EXPECT_FLOAT_EQ(world.m[3][2], c.at.z);
        EXPECT_EQ(world.m[0][0], 1.0f);
    }
    // The cursors follow through the scene's refresh.
    cursors->select(NameId("cur_hand"));
    // preInput() was called on the root alone; this brings the new place to its children. The root
    // stands where the last case left it, and "cur_hand" matches it exactly because loading
    // cleared its own translation.
    scene->update(0.0f);
    const cMatrix& hand = drawn("cur_hand")->transform().world();
    EXPECT_FLOAT_EQ(hand.m[3][0], -30.0f);
    EXPECT_FLOAT_EQ(hand.m[3][1], 60.0f);
    EXPECT_FLOAT_EQ(hand.m[3][2], -1780.0f);
}

TEST_F(CursorTest, ReloadingKeepsWindowCursorsAnimationsAndSpeeds) {
    load();
    // Values unlike those load() gives, so that their survival can be seen after the reload.
    cursors->addCursor(NameId("cursor"), NameId("shake"), NameId("arrow_cur"), 2.0f);
    cursors->addCursor(NameId("window_only"), NameId("idle"), NameId("other_cur"), -1.0f);
    const cSystemCursor* arrow = cursors->find(NameId("cursor"))->systemCursor.get();
    const cSystemCursor* other = cursors->find(NameId("window_only"))->systemCursor.get();
    cursors->select(NameId("cursor"));

    // Calls the manager directly, because load() would set the animations and speeds again and
    // hide whether the reload kept them.
    cursors->loadCursors(sceneName);
    cCursorObject* root = cursors->root();
    ASSERT_NE(root, nullptr);
    size_t roots = 0;
    // Adds 1 for a child with the scene's name, so a root left over from the first load would make
    // the sum 2.
    for (cGameObject* child : scene->camera()->children()) roots += child->name() == sceneName;
    EXPECT_EQ(roots, 1u) << "the earlier root is gone";
    // The drawn object that was selected went with the old root, so nothing is selected until the
    // next select.
    EXPECT_EQ(cursors->current(), nullptr);

    const cCursorEntry* entry = cursors->find(NameId("cursor"));
    EXPECT_EQ(entry->systemCursor.get(), arrow);
    EXPECT_EQ(entry->animation, NameId("shake"));
    EXPECT_EQ(entry->speed, 2.0f);
    ASSERT_NE(entry->object, nullptr);
    EXPECT_EQ(entry->object->parent(), root);
    EXPECT_FALSE(entry->object->isVisible());
    // A cursor the description does not draw keeps its window cursor.
    ASSERT_NE(cursors->find(NameId("window_only")), nullptr);
    EXPECT_EQ(cursors->find(NameId("window_only"))->systemCursor.get(), other);
    EXPECT_EQ(cursors->find(NameId("window_only"))->object, nullptr);

    cursors->select(NameId("cursor"));
    EXPECT_EQ(shown(), Names{"cursor"});
    // The new controller began at 1.5 s; the speed kept in the entry set it to 2 on this select.
    EXPECT_EQ(motionOf(entry->object)->lengthOf(NameId("shake")), 2.0f);
}

TEST_F(CursorTest, CursorsGoneWithTheCameraChildrenAreForgotten) {
    load();
    cursors->addCursor(NameId("cursor"), NameId("idle"), NameId("arrow_cur"), -1.0f);
    cursors->select(NameId("cursor"));
    // Deletes the root from outside the manager, which must then hold no pointer to it or to the
    // drawn cursors.
    scene->deleteCameraChildren();
    EXPECT_EQ(cursors->root(), nullptr);
    EXPECT_EQ(drawn("cursor"), nullptr);
    EXPECT_NE(handleOf("cursor"), nullptr) << "the window cursor stays";
    // Nothing left to show or hide in drawn mode; system mode still works.
    cursors->select(NameId("cur_hand"));
    cursors->setVisible(false);
    cursors->setEnabled(false);
    cursors->setSystemCursor(true);
    cursors->setVisible(true);
    cursors->select(NameId("cursor"));
    EXPECT_EQ(window->currentCursor(), handleOf("cursor"));
    // The camera's own tree and the manager are usable again.
    load();
    // System mode was still on from above and would keep the drawn cursor hidden.
    cursors->setSystemCursor(false);
    cursors->select(NameId("cursor"));
    EXPECT_EQ(shown(), Names{"cursor"});
}

TEST(CursorManager, CursorFilesAreReadAsRawBytes) {
    // The result is dropped; the call makes sure that the manager exists before the extensions are
    // looked up, as this test has no fixture to do it.
    cCursor::instance();
    for (const char* extension : {"ani", "cur"}) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(cResourceManager::instance()->findExtensionType(extension), cDataResource::type());
    }
}

TEST(CursorSetting, SystemCursorKeyReadsAndWritesTheMode) {
    TempFolder folder;
    const std::string savedFolder = getAppDataFolder();
    // Set before a cConfig is made, so the test reads and writes its settings in the temporary
    // folder.
    setAppDataFolder(folder.str() + "/");
    cCursor::registerConfigKeys();
    cCursor* cursors = cCursor::instance();
    // The two folder names match the first two arguments given to cConfig below; otherwise it
    // would not find the file written here.
    const std::string settings = folder / "zorvi-games/cursor_setting";
    createDirectories(settings);

    struct Case {
        const char* stored;
        bool mode;
        const char* written;  // after the mode is flipped
    };
    const Case cases[] = {{"true", true, "false"}, {"false", false, "true"}, {"1", true, "false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            // The inner block closes the stream, so the text is on disk before the config reads
            // it.
            std::ofstream out(settings + "/config.xml", std::ios::trunc);
            out << "<config><system_cursor value=\"" << c.stored << "\"/></config>";
        }
        // Starts from the opposite mode, so the check below passes only if reading the file really
        // changed it.
        cursors->setSystemCursor(!c.mode);
        {
            cConfig config("zorvi-games", "cursor_setting", true, 1024, 768);
            EXPECT_EQ(cursors->isSystemCursor(), c.mode);
            // Flips the mode while the config is alive. For "1" the mode is read as true, becomes
            // false here, and "false" must then stand in the file.
            cursors->setSystemCursor(!c.mode);
        }
        // Opened after the config has gone out of scope, so whatever it writes up to its end is
        // there.
        std::ifstream in(settings + "/config.xml");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("<system_cursor value=\"") + c.written + "\""), std::string::npos) << text;
    }
    // Undoes the binding for this key, so that a config made by a later test does not change the
    // shared cursor manager.
    cConfig::setKeyBinder("system_cursor", nullptr);
    cursors->setSystemCursor(false);
    setAppDataFolder(savedFolder);
}

}  // namespace
