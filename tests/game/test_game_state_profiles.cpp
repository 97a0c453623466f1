// The game state as the profile manager's profile data: progress saved into a profile's slot file
// and read back by a fresh manager, and a damaged slot kept aside while the profile starts anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/cByteWriter.h"
#include "game/cGameState.h"
#include "game/cProfileManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Runs the profile manager on a temporary folder with cGameState::create as its factory, and
// compares states by their serialized bytes. Calling open() again gives a new manager on the same
// folder, so what it knows of earlier progress has to come from the files. Inner blocks destroy
// the first manager before the next one opens that folder.
constexpr u32 kVersion = 7;

std::string bodyOf(const cGameState& state) {
    cByteWriter out;
    state.write(out);
    return std::string(out.data().begin(), out.data().end());
}

// Binary mode keeps the bytes untranslated for exact comparison. A file that cannot be opened
// reads as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// manager opens it.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Sets values that differ from a fresh state, so a lost field changes the bytes. ASSERT_TRUE needs
// a void function and on failure leaves only this helper, not the calling test.
void fill(cGameState& s) {
    cLocationState& hall = *s.locationState(NameId("hall"));
    hall.onClick = "hall_click";
    hall.musicTrack = "theme";
    ASSERT_TRUE(hall.timers.create("bell", 1.5f));
    hall.timers.find("bell")->function = "ring";
    s.variables[NameId("global")]["door"] = "open";
    s.setItemCount("key", 2, false);
    ASSERT_TRUE(s.addHint("hall", "pick", 3, "key", "", 1));
    s.gameEvents["met_keeper"] = "yes";
    s.diaryPages = {"first page"};
    s.difficulty = 2;
    s.hintClock = 0.25f;
    s.currentLocationName = "hall";
}

class GameStateProfilesTest : public ::testing::Test {
protected:
    TempFolder temp;

    std::string file(const std::string& name) const { return temp / name; }

    std::unique_ptr<cProfileManager> open() {
        auto manager = std::make_unique<cProfileManager>();
        manager->initInFolder(temp.str() + "/", &cGameState::create, nullptr, kVersion);
        return manager;
    }
    // Each call also checks that the manager's current profile is the very object
    // cGameState::current() gives, so a switch that moved only one of them fails here.
    static cGameState& state(const cProfileManager& manager) {
        cGameState* s = dynamic_cast<cGameState*>(manager.current());
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(s, cGameState::current());
        return *s;
    }
};

TEST_F(GameStateProfilesTest, ProgressSavedInTheSlotFileIsLoadedByAFreshManager) {
    std::string saved;
    {
        auto manager = open();
        ASSERT_TRUE(manager->createProfile(u"anna"));
        fill(state(*manager));
        saved = bodyOf(state(*manager));
        ASSERT_TRUE(manager->current()->save());
        EXPECT_EQ(readText(file("slot0.slot")), saved);
        // Selecting another profile saves anna's progress and makes the new one current.
        ASSERT_TRUE(manager->createProfile(u"Bob"));
        EXPECT_EQ(bodyOf(state(*manager)), bodyOf(cGameState()));
        manager->selectProfile(u"anna");
        EXPECT_EQ(bodyOf(state(*manager)), saved);
    }
    EXPECT_EQ(cGameState::current(), nullptr);
    auto manager = open();
    ASSERT_NE(manager->current(), nullptr);
    EXPECT_EQ(manager->current()->name(), u"anna");
    EXPECT_TRUE(manager->current()->loaded());
    EXPECT_FALSE(manager->current()->loadFailed());
    cGameState& back = state(*manager);
    EXPECT_EQ(bodyOf(back), saved);
    // Equal bytes would not reveal a field that write() omits, so two values are read back
    // directly.
    EXPECT_EQ(back.itemCount("key"), 2);
    EXPECT_EQ(back.variables[NameId("global")]["door"], "open");
}

TEST_F(GameStateProfilesTest, ADamagedSlotIsKeptAsideAndTheProfileStartsAnew) {
    std::string saved;
    {
        auto manager = open();
        ASSERT_TRUE(manager->createProfile(u"anna"));
        fill(state(*manager));
        ASSERT_TRUE(manager->current()->save());
        saved = readText(file("slot0.slot"));
    }
    std::string hugeCount = saved;
    // Overwrites only the first four bytes, low byte first (F0 FF FF FF), and keeps the file's
    // length.
    storeU32LE(reinterpret_cast<u8*>(hugeCount.data()), 0xFFFFFFF0u);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the middle", saved.substr(0, saved.size() / 2)},
        {"cut one byte short", saved.substr(0, saved.size() - 1)},
        {"empty", ""},
        {"location count beyond the bytes", hugeCount},
    };
    const std::string defaults = bodyOf(cGameState());
    for (const auto& c : cases) {
        // Written anew for each case, because the previous pass leaves a default state in the
        // slot.
        writeText(file("slot0.slot"), c.bytes);
        // Removes the copy from the previous pass, which could otherwise stand in for this one. On
        // the first pass there may be nothing to remove, so the result is ignored.
        std::remove(file("slot0.slot.bad").c_str());
        // Must exist before open(), since the message is expected while the manager loads the
        // slot.
        LogCapture log;
        auto manager = open();
        ASSERT_NE(manager->current(), nullptr) << c.what;
        EXPECT_TRUE(manager->current()->loadFailed()) << c.what;
        EXPECT_FALSE(manager->current()->loaded()) << c.what;
        EXPECT_EQ(bodyOf(state(*manager)), defaults) << c.what;
        EXPECT_EQ(readText(file("slot0.slot.bad")), c.bytes) << c.what;
        // No save() is called here: opening alone has to replace the damaged slot with defaults.
        EXPECT_EQ(readText(file("slot0.slot")), defaults) << c.what;
        EXPECT_TRUE(log.contains("slot0.slot.bad")) << c.what;
    }
}

}  // namespace
