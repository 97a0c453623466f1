// The profile window and its flows over a temporary profile folder: the list in name order with the
// current profile marked, creating (a taken name in any case, an empty name, the default profile when
// the player names none, no free entry), renaming, deleting with the neighbour becoming current, and
// a damaged profile that leaves the list only once its notice has been answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cPackedTextTable.h"
#include "app/cTextManager.h"
#include "app/cWin32Input.h"
#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "game/cGameState.h"
#include "game/cProfileManager.h"
#include "platform/PlatformInput.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/cMessageBox.h"
#include "screens/cOkWindow.h"
#include "screens/cProfileWindow.h"
#include "screens/cTextEntryWindow.h"
#include "screens/cYesNoWindow.h"
#include "screens/ScreenUtilities.h"
#include "support/TempFolder.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

const char* kOkScene = R"(<s><text name="t" marker="title"/><text name="m" marker="message"/><button name="b" marker="ok"/></s>)";
const char* kYesNoScene =
    R"(<s><text name="t" marker="title"/><text name="m" marker="message"/><button name="y" marker="yes"/><button name="n" marker="no"/></s>)";
const char* kTextScene = R"(<s><text name="t" marker="title"/><editbox name="e" marker="edit_field" max_length="40"/>
    <button name="b" marker="ok"/><button name="c" marker="cancel"/></s>)";

// A list of `count` entries and the four buttons.
std::string profileScene(int count) {
    // A row is a button user_text_N with a child named selection, which listed() looks up for the
    // mark. With a count of 0 the list is an empty object, as the case without entries needs.
    std::string xml = "<s><object name=\"list\" marker=\"profile\">";
    for (int i = 0; i < count; ++i)
        xml += "<button_menu name=\"user_text_" + std::to_string(i) + "\"><object name=\"selection\"/></button_menu>";
    xml += "</object><button name=\"c\" marker=\"create\"/><button name=\"d\" marker=\"delete\"/>"
           "<button name=\"e\" marker=\"edit\"/><button name=\"o\" marker=\"ok\"/></s>";
    return xml;
}

std::string textOf(cGameObject* object) {
    auto* text = dynamic_cast<cTextObject*>(object);
    return text ? toUtf8(text->text()->text()) : std::string();
}

// Each test gets a fresh temporary folder, its own shared boxes and a window over them. A flow
// passes through the window, a box and the profile manager, so the tests answer the box directly
// and mostly run a frame before they look at the result.
class ProfileWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetInput();
        clearScene();
        // Each notice title is one distinct word, so boxShown can tell the notices apart: a taken
        // name reads as "ok taken". The two delete texts enclose the profile's name, which gives
        // "Delete Cid?" for Cid.
        cTextManager::instance()->addTable({
            {NameId("default"), NameId("default"), NameId("already_exists_title"), u"taken"},
            {NameId("default"), NameId("default"), NameId("empty_name_title"), u"empty"},
            {NameId("default"), NameId("default"), NameId("profile_eos_title"), u"full"},
            {NameId("default"), NameId("default"), NameId("profile_corrupted_title"), u"damaged"},
            {NameId("default"), NameId("default"), NameId("delete_message1"), u"Delete "},
            {NameId("default"), NameId("default"), NameId("delete_message2"), u"?"},
        });
        // Ends in a slash because the tests append slot and index file names straight to it.
        folder = temp / "profiles/";
        cProfileManager::instance()->initInFolder(folder, &cGameState::create, nullptr, 7);
        scenes.add("window_ok", kOkScene);
        scenes.add("window_yn", kYesNoScene);
        scenes.add("window_create", kTextScene);
        cMessageBox::createWindows();
        cGameScene::instance()->update(0.0f);
    }
    void TearDown() override {
        clearScene();
        // The manager forgets the folder that is about to go.
        cProfileManager::instance()->initInFolder(temp / "empty/", &cGameState::create, nullptr, 7);
    }

    // The scene name carries the row count, so each size has its own description. The handlers are
    // set before show, so an event fired while the window shows is noted as well.
    void openWindow(int entries) {
        const std::string name = "profile_test_" + std::to_string(entries);
        scenes.add(name, profileScene(entries));
        window = new cProfileWindow(NameId(name.c_str()), &cGameScene::instance()->root());
        window->setEventHandler(cProfileWindow::createNewEvent(), record("created"));
        window->setEventHandler(cProfileWindow::selectEvent(), record("selected"));
        window->show();
        frame();
    }
    // A name other than "created" ends up on onSelected. The comparison is by text, since two
    // equal literals need not share an address.
    cSharedPtr<cDelegateBase> record(const char* what) {
        return cSharedPtr<cDelegateBase>(makeDelegate(this, what == std::string("created") ? &ProfileWindowTest::onCreated
                                                                                           : &ProfileWindowTest::onSelected));
    }
    void onCreated(cGameObject*) { events.push_back("created"); }
    void onSelected(cGameObject*) { events.push_back("selected"); }

    void frame() {
        cWin32Input::instance()->update(0.1f);
        cGameScene::instance()->dispatchInput();
        cGameScene::instance()->update(0.1f);
    }

    // The names the entries show, "-" for a disabled one, "*" after the marked one.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (cGameObject* entry : window->entries()) {
            std::string text = entry->isEnabled() ? window->entryId(entry) : "-";
            if (entry->findChild(NameId("selection"))->isVisible()) text += "*";
            out.push_back(text);
        }
        return out;
    }
    static std::u16string current() {
        const cProfileData* profile = cProfileManager::instance()->current();
        return profile ? profile->name() : u"(none)";
    }
    // Creating also makes the profile current, so the last one created stays current until
    // something else is selected. A failed ASSERT returns from this helper alone, and the calling
    // test goes on.
    static void create(const std::u16string& name) { ASSERT_TRUE(cProfileManager::instance()->createProfile(name)); }

    // The box on screen and its title; "" when none shows.
    static std::string boxShown() {
        // A box that is hiding no longer counts as showing, so an answered notice gives an empty
        // text even before it has disappeared.
        if (!cMessageBox::isShowing()) return "";
        cSceneWindow* box = cMessageBox::boxOnScreen();
        if (box == cMessageBox::textBox()) return "name box";
        if (box == cMessageBox::yesNoBox()) return "question " + textOf(box->findChild(NameId("m")));
        return "ok " + textOf(box->findChild(NameId("t")));
    }
    // Types a name into the name box and accepts it.
    void enterName(const std::u16string& name) {
        ASSERT_EQ(boxShown(), "name box");
        cMessageBox::textBox()->setFieldText(name);
        cMessageBox::textBox()->accept();
        frame();
    }

    TempFolder temp;
    std::string folder;
    SceneDescriptions scenes;
    cProfileWindow* window = nullptr;
    std::vector<std::string> events;
};

// Alice is marked because she was created last. The order goes by character value: A is 65, C is
// 67 and b is 98, so Carl lands between Alice and bob.
TEST_F(ProfileWindowTest, TheListFollowsTheNameOrderMarksTheCurrentOneAndDisablesTheRest) {
    create(u"bob");
    create(u"Alice");
    openWindow(4);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Alice*", "bob", "-", "-"}));
    create(u"Carl");  // upper case sorts before lower case; creating selects it
    // Carl was created through the manager and not through the window, so the rows have to be
    // refilled by hand.
    window->refreshList();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Alice", "Carl*", "bob", "-"}));
}

// Creating compares names without case: ALICE is refused because Alice exists, and the count stays
// at two. The entered name is trimmed first, so Carol is stored without the blanks.
TEST_F(ProfileWindowTest, CreatingANameSelectsItAndATakenNameInAnyCaseIsRefused) {
    create(u"Alice");
    openWindow(3);
    window->startCreate();
    EXPECT_EQ(events, (std::vector<std::string>{"selected"})) << "the create flow reports its box";
    enterName(u"  Carol ");
    EXPECT_EQ(current(), u"Carol");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Alice", "Carol*", "-"}));
    EXPECT_EQ(events.back(), "created");

    window->startCreate();
    enterName(u"ALICE");
    EXPECT_EQ(boxShown(), "ok taken");
    EXPECT_EQ(cProfileManager::instance()->profiles().size(), 2u);
    cMessageBox::okBox()->answer();
    frame();
    EXPECT_EQ(boxShown(), "") << "with a profile current the notice asks nothing more";
}

// What cancelling does depends on whether a profile is current. Without one, Player is made and
// reported as created; with one, the name box just closes and the count stays at one.
TEST_F(ProfileWindowTest, RefusingToNameTheFirstProfileMakesTheDefaultOne) {
    openWindow(3);
    window->startCreate();
    ASSERT_EQ(boxShown(), "name box");
    cMessageBox::textBox()->cancel();
    frame();
    EXPECT_EQ(current(), u"Player");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Player*", "-", "-"}));
    EXPECT_EQ(events, (std::vector<std::string>{"selected", "created"}));

    // With a profile current, cancelling changes nothing.
    window->startCreate();
    cMessageBox::textBox()->cancel();
    frame();
    EXPECT_EQ(cProfileManager::instance()->profiles().size(), 1u);
}

// Room is measured in rows: two profiles fill two rows, and a list of zero rows is full from the
// start. The check comes before the name box, so startCreate shows the notice at once. Player is
// still made in the second case, although no row can show it.
TEST_F(ProfileWindowTest, WithEveryEntryInUseTheNoticeReplacesTheNameBox) {
    struct Case {
        int entries;
        std::vector<std::u16string> profiles;
        std::u16string currentAfterNotice;
    } cases[] = {
        {2, {u"Ann", u"Ben"}, u"Ben"},  // full: the notice, and nothing is made
        {0, {}, u"Player"},             // no entry at all and no profile: the notice, then the default profile
    };
    for (const Case& c : cases) {
        // Clearing the scene deletes the boxes along with the last window, so the boxes are built
        // again below. The folder differs by case, full2 and then full0, so the second case starts
        // without Ann and Ben.
        clearScene();
        cProfileManager::instance()->initInFolder(temp / ("full" + std::to_string(c.entries) + "/"), &cGameState::create,
                                                  nullptr, 7);
        cMessageBox::createWindows();
        cGameScene::instance()->update(0.0f);
        for (const std::u16string& name : c.profiles) create(name);
        openWindow(c.entries);
        window->startCreate();
        EXPECT_EQ(boxShown(), "ok full") << c.entries;
        cMessageBox::okBox()->answer();
        frame();
        EXPECT_EQ(current(), c.currentAfterNotice) << c.entries;
        // Two profiles stay two, while the empty case ends with the default one, hence the lower
        // bound of 1.
        EXPECT_EQ(cProfileManager::instance()->profiles().size(), std::max<size_t>(c.profiles.size(), 1u));
    }
}

// The renames act on bob, who is current because he was created last. Unlike creating, renaming
// compares the exact spelling: Alice is refused, while ALICE is accepted beside her.
TEST_F(ProfileWindowTest, RenamingComparesExactlyAndWritesTheIndex) {
    create(u"Alice");
    create(u"bob");
    openWindow(3);
    const std::string index = folder + cProfileManager::kIndexFileName;
    // With the index removed, its presence tells whether a rename wrote it: still absent after bob
    // was renamed to bob, there again at the end.
    std::filesystem::remove(index);
    window->onRename(nullptr);
    enterName(u"bob");  // its own name: nothing happens, no index written
    EXPECT_FALSE(std::filesystem::exists(index));
    window->onRename(nullptr);
    enterName(u"Alice");
    EXPECT_EQ(boxShown(), "ok taken") << "exactly the name of another profile";
    cMessageBox::okBox()->answer();
    frame();
    EXPECT_EQ(current(), u"bob");
    window->onRename(nullptr);
    enterName(u"ALICE");
    EXPECT_EQ(boxShown(), "") << "another case is another name when renaming";
    EXPECT_EQ(current(), u"ALICE");
    window->onRename(nullptr);
    enterName(u"Carl");
    EXPECT_EQ(current(), u"Carl");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Alice", "Carl*", "-"}));
    EXPECT_TRUE(std::filesystem::exists(index));
}

// The order is Ann, Ben, Cid. Deleting Cid, the last, falls back to Ben; deleting Ann moves on to
// Ben; deleting Ben leaves no profile at all.
TEST_F(ProfileWindowTest, DeletingAsksFirstAndTheNeighbourInNameOrderBecomesCurrent) {
    create(u"Ann");
    create(u"Ben");
    create(u"Cid");
    openWindow(4);
    const std::string slot = folder + cProfileManager::instance()->slotFileName(u"Cid");
    // Saving puts a slot file on disk. Without one, the later check that the file is gone would
    // pass without proving that the deletion removed it.
    cProfileManager::instance()->current()->save();
    ASSERT_TRUE(std::filesystem::exists(slot));

    window->onDelete(nullptr);
    EXPECT_EQ(boxShown(), "question Delete Cid?");
    cMessageBox::yesNoBox()->answerNo();
    frame();
    EXPECT_EQ(current(), u"Cid") << "no keeps the profile";

    window->onDelete(nullptr);
    cMessageBox::yesNoBox()->answerYes();
    frame();
    EXPECT_EQ(current(), u"Ben") << "the last one in name order gives way to the one before it";
    EXPECT_FALSE(std::filesystem::exists(slot));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ann", "Ben*", "-", "-"}));

    // Selected through the manager, without telling the window, yet onDelete must still take Ann:
    // it goes by the manager's current profile and not by a row chosen earlier.
    cProfileManager::instance()->selectProfile(u"Ann");
    window->onDelete(nullptr);
    cMessageBox::yesNoBox()->answerYes();
    frame();
    EXPECT_EQ(current(), u"Ben") << "otherwise the next one follows";

    window->onDelete(nullptr);
    cMessageBox::yesNoBox()->answerYes();
    frame();
    EXPECT_EQ(current(), u"(none)");
    EXPECT_EQ(listed(), (std::vector<std::string>{"-", "-", "-", "-"})) << "no empty row keeps a mark";
    EXPECT_EQ(boxShown(), "name box") << "deleting the only profile asks for a new one at once";
}

// Removal hangs on the answer to the notice. A notice that could not be shown was not seen, so the
// profile has to stay listed until it is reported again and answered.
TEST_F(ProfileWindowTest, ADamagedProfileLeavesTheListOnlyAfterItsNoticeWasAnswered) {
    create(u"Ann");
    create(u"Ben");
    openWindow(3);
    // Ann's slot runs short: selecting her loads it, keeps it aside and reports it.
    const std::string slot = folder + cProfileManager::instance()->slotFileName(u"Ann");
    // The temporary stream closes at the end of this statement, so the three bytes are written out
    // before the entry is selected.
    std::ofstream(slot, std::ios::binary) << "abc";

    // While another box shows, the notice is dropped and nothing is removed.
    cMessageBox::showYesNo(u"busy", u"busy", cSharedPtr<cDelegateBase>(), cSharedPtr<cDelegateBase>());
    frame();
    // Row 0 is Ann by name order. Ben was current until now, so this selection is what first loads
    // her shortened slot.
    window->onSelectEntry(window->entries()[0]);
    EXPECT_EQ(current(), u"Ann");
    EXPECT_TRUE(cProfileManager::instance()->current()->loadFailed());
    EXPECT_TRUE(std::filesystem::exists(slot + ".bad")) << "the damaged file is kept aside";
    EXPECT_EQ(cProfileManager::instance()->profiles().size(), 2u);
    // Frees the screen; otherwise the repeated notice below would be dropped like the first one.
    cMessageBox::yesNoBox()->answerNo();
    frame();

    // Reported again (as the main menu does when it shows): removed once the player answers.
    window->showCorruptedMessage();
    EXPECT_EQ(boxShown(), "ok damaged");
    EXPECT_EQ(cProfileManager::instance()->profiles().size(), 2u);
    // The answer removes Ann and makes Ben, the next in name order, current. The copy ending in
    // .bad is not deleted with her.
    cMessageBox::okBox()->answer();
    frame();
    EXPECT_EQ(current(), u"Ben");
    EXPECT_EQ(cProfileManager::instance()->profiles().size(), 1u);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ben*", "-", "-"}));
    EXPECT_TRUE(std::filesystem::exists(slot + ".bad")) << "the player's damaged data stays";
}

// Neither profile was saved, so selecting Ann finds no slot file, and a missing file must not
// count as a failed load.
TEST_F(ProfileWindowTest, SelectingAnEntryMakesItCurrentAndANewProfileIsNotReportedDamaged) {
    create(u"Ann");
    create(u"Ben");
    openWindow(3);
    // Drops whatever was noted while the window opened, so the two entries below come from the two
    // selections.
    events.clear();
    window->onSelectEntry(window->entries()[0]);
    EXPECT_EQ(current(), u"Ann");
    EXPECT_EQ(boxShown(), "") << "a slot never written is no damage";
    // Choosing the entry that is already current still reports a selection.
    window->onSelectEntry(window->entries()[0]);
    EXPECT_EQ(events, (std::vector<std::string>{"selected", "selected"}));
}

}  // namespace
