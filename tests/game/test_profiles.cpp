// The profile manager and profile data over a temporary folder: names, slot files, selection, the
// index file, recovery from damaged files, failed writes and saves interrupted by a killed process.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/LogCapture.h"
#include "core/StringUtils.h"
#include "support/TempFolder.h"
#include "core/cByteWriter.h"
#include "core/cStream.h"
#include "game/cProfileData.h"
#include "game/cProfileManager.h"

namespace {

// Every manager in these tests is opened with this version. The case with an index of version 6
// checks that another version is set aside without counting as damage.
constexpr u32 kVersion = 7;

// Saved data of a test profile: a u32 length and that many bytes of text.
class TextProfile : public cProfileData {
public:
    std::string text;
    int loadedCalls = 0;

    void onLoaded() override { ++loadedCalls; }
    void onSaved() override {}
    // The bytes written here must equal those of slotBytes, since the tests compare slot files
    // with it byte for byte. A change to one format needs the same change in the other.
    void write(cStream& stream) override {
        const u32 length = static_cast<u32>(text.size());
        stream.write(&length, 4);
        stream.write(text.data(), length);
    }
    // Returns true even when the stream ends early, so the tests with a truncated slot depend on
    // the load noticing the short stream by itself, not on this result.
    bool read(cStream& stream) override {
        u32 length = 0;
        stream.read(&length, 4);
        std::string read(length, '\0');
        stream.read(read.data(), length);
        text = read;
        return true;
    }
    // Compares the exact name, so one profile counts as a cheat profile whether or not cheat mode
    // was requested.
    bool isCheatProfile() const override { return name() == u"Pinwold"; }
    // Smaller than the 9004 bytes that the longer text of the kill test takes in a slot, so saves
    // there go past this size.
    u32 saveBufferSize() const override { return 4096; }
    // This text marks a profile that started anew: after a failed load the tests look for it in
    // memory and, where the damaged slot could be moved away, in the new slot file.
    void reset() override { text = "defaults"; }
};

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, so a comparison with expected contents also fails when the file is missing.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are in the file before a manager opens it. The folder must exist already.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The bytes of a slot file holding text.
std::string slotBytes(const std::string& text) {
    cByteWriter out;
    out.string(text);
    return std::string(out.data().begin(), out.data().end());
}

// An index file with a right checksum: the version, the current name and the entries.
std::string indexBytes(u32 version, const std::u16string& current,
                       const std::vector<std::pair<std::u16string, std::string>>& entries) {
    // The body is built apart from the result because the checksum stands before it and is summed
    // over the body alone.
    cByteWriter body;
    // Profile names are stored as a count of UTF-16 code units followed by the units; slot file
    // names go through string() as bytes.
    auto wide = [&body](const std::u16string& text) {
        body.u32le(static_cast<u32>(text.size()));
        for (char16_t unit : text) body.u16le(unit);
    };
    body.u32le(version);
    wide(current);
    body.u32le(static_cast<u32>(entries.size()));
    for (const auto& [name, slot] : entries) {
        wide(name);
        body.string(slot);
    }
    // The checksum is the plain sum of the body's bytes in 64 bits, stored as two 32-bit halves,
    // low half first: a sum of 0x100000005 would be written as 5, then 1.
    u64 sum = 0;
    for (u8 byte : body.data()) sum += byte;
    cByteWriter whole;
    whole.u32le(static_cast<u32>(sum)).u32le(static_cast<u32>(sum >> 32));
    whole.bytes(body.data().data(), body.size());
    return std::string(whole.data().begin(), whole.data().end());
}

// Gives each test an empty folder of its own. A restart of the game is played by opening a second
// manager on the same folder after the first one's scope has ended, so the second knows only what
// reached the disk.
class ProfilesTest : public ::testing::Test {
protected:
    TempFolder temp;

    // The path given to initInFolder ends in a slash in all of these tests; the ones with a folder
    // of their own add it themselves.
    std::string folder() const { return temp.str() + "/"; }
    std::string file(const std::string& name) const { return temp / name; }

    std::unique_ptr<cProfileManager> open() {
        auto manager = std::make_unique<cProfileManager>();
        manager->initInFolder(folder(), [] { return new TextProfile(); }, nullptr, kVersion);
        return manager;
    }
    // The cast holds because the factory passed to initInFolder makes nothing but TextProfile
    // objects. Without a current profile the result is null.
    static TextProfile* current(const cProfileManager& manager) {
        return static_cast<TextProfile*>(manager.current());
    }
    static std::vector<std::u16string> names(const cProfileManager& manager) {
        std::vector<std::u16string> out;
        for (const auto& entry : manager.profiles()) out.push_back(entry.first);
        return out;
    }
};

TEST_F(ProfilesTest, CreationTrimsAndRefusesEmptyDuplicateAndReservedNames) {
    auto manager = open();
    ASSERT_TRUE(manager->createProfile(u"anna"));
    const struct {
        std::u16string name;
        bool created;
    } cases[] = {
        {u" Anna ", false},       {u"ANNA", false},      {u"", false},         {u" \t\r\n", false},
        {u"*moonfox*", false},    {u" *moonfox*\t", false}, {u" Carl\t", true}, {u"carl", false},
        {u"\u00c9mile", true},    {u"\u00e9MILE", false},
    };
    for (const auto& c : cases) EXPECT_EQ(manager->createProfile(c.name), c.created) << toUtf8(c.name);
    EXPECT_EQ(names(*manager), (std::vector<std::u16string>{u"Carl", u"anna", u"\u00c9mile"}));
    ASSERT_NE(manager->current(), nullptr);
    // A created profile becomes the current one, and the refused attempt after it leaves that
    // choice alone.
    EXPECT_EQ(manager->current()->name(), u"\u00c9mile");

    // The test entry points may still make the profile that is never saved.
    EXPECT_TRUE(manager->createProfile(cProfileManager::kNoSaveName, true));
    EXPECT_EQ(manager->current()->name(), cProfileManager::kNoSaveName);
}

TEST_F(ProfilesTest, TheCheatFlagFollowsTheRequestAndTheCurrentProfile) {
    auto manager = open();
    ASSERT_TRUE(manager->createProfile(u"Pinwold"));
    ASSERT_TRUE(manager->createProfile(u"anna"));
    const struct {
        bool requested;
        std::u16string selected;
        bool cheat;
    } cases[] = {
        {false, u"anna", false}, {true, u"anna", true}, {false, u"Pinwold", true}, {true, u"Pinwold", true},
    };
    // The request is set before the selection, so selecting a profile must not drop it: a request
    // with "anna" stays on, and "Pinwold" turns the flag on without one.
    for (const auto& c : cases) {
        manager->setCheatMode(c.requested);
        manager->selectProfile(c.selected);
        EXPECT_EQ(manager->cheat(), c.cheat) << c.requested << " " << toUtf8(c.selected);
    }
}

TEST_F(ProfilesTest, SlotNumbersAreReusedButLeftoverFilesAreNotTakenOver) {
    auto manager = open();
    for (const char16_t* name : {u"a", u"b", u"c"}) ASSERT_TRUE(manager->createProfile(name));
    ASSERT_TRUE(manager->deleteProfile(u"b"));
    ASSERT_TRUE(manager->createProfile(u"d"));
    // The profiles a, b and c took slots 0, 1 and 2; deleting b freed 1, and the lowest free
    // number is handed out first.
    EXPECT_EQ(manager->slotFileName(u"d"), "slot1.slot");

    // Slot 3 is free as far as the profiles go, but a file of that name lies in the folder. The
    // next profile must skip to 4, or its first save would replace the contents of that file.
    writeText(file("slot3.slot"), slotBytes("someone's progress"));
    ASSERT_TRUE(manager->createProfile(u"e"));
    EXPECT_EQ(manager->slotFileName(u"e"), "slot4.slot");
    EXPECT_EQ(readText(file("slot3.slot")), slotBytes("someone's progress"));
}

TEST_F(ProfilesTest, DeletingTheCurrentProfileSelectsANeighbour) {
    // In the order Bob, anna, carl the next profile takes over, and the previous one when the last
    // is deleted: anna gives way to carl, carl to anna, Bob to anna.
    const struct {
        std::vector<std::u16string> profiles;
        std::u16string deleted;
        std::u16string selected;  // empty: none current
    } cases[] = {
        {{u"Bob", u"anna", u"carl"}, u"anna", u"carl"},
        {{u"Bob", u"anna", u"carl"}, u"carl", u"anna"},
        {{u"Bob", u"anna", u"carl"}, u"Bob", u"anna"},
        {{u"solo"}, u"solo", u""},
    };
    for (const auto& c : cases) {
        // A folder for each case, so that profiles and slot numbers of one case do not reach the
        // next.
        TempFolder own;
        cProfileManager manager;
        manager.initInFolder(own.str() + "/", [] { return new TextProfile(); }, nullptr, kVersion);
        for (const auto& name : c.profiles) ASSERT_TRUE(manager.createProfile(name));
        manager.selectProfile(c.deleted);
        // The path is taken before the deletion, while the manager still knows the profile's slot.
        const std::string slot = own / manager.slotFileName(c.deleted);
        current(manager)->text = "unsaved";
        // The save makes sure the slot file exists, without which the check that it is gone would
        // prove nothing.
        ASSERT_TRUE(current(manager)->save());

        ASSERT_TRUE(manager.deleteProfile(c.deleted));
        EXPECT_FALSE(std::filesystem::exists(slot)) << toUtf8(c.deleted);
        EXPECT_EQ(manager.profiles().count(c.deleted), 0u);
        if (c.selected.empty()) {
            EXPECT_EQ(manager.current(), nullptr);
        } else {
            ASSERT_NE(manager.current(), nullptr);
            EXPECT_EQ(manager.current()->name(), c.selected) << toUtf8(c.deleted);
        }
    }
    auto manager = open();
    EXPECT_FALSE(manager->deleteProfile(u"nobody"));
}

TEST_F(ProfilesTest, RenamingAppliesTheNameChecksAndKeepsTheSlotFile) {
    auto manager = open();
    ASSERT_TRUE(manager->createProfile(u"anna"));
    ASSERT_TRUE(manager->createProfile(u"Bob"));
    // The cases run as a chain on one profile: Bob becomes BOB, then ANNA, then Robert. Each name
    // in "from" relies on the rename before it, so the order must stay.
    const struct {
        std::u16string from, to;
        bool renamed;
    } cases[] = {
        {u"Bob", u"", false},          {u"Bob", u"  \t", false},    {u"Bob", u" anna ", false},
        {u"Bob", u"*moonfox*", false}, {u"nobody", u"Carl", false}, {u"Bob", u"BOB", true},
        {u"BOB", u"ANNA", true},  // renaming compares exactly: "anna" is another name
        {u"ANNA", u"  Robert ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager->renameProfile(c.from, c.to), c.renamed) << toUtf8(c.from) << " -> " << toUtf8(c.to);
    EXPECT_EQ(names(*manager), (std::vector<std::u16string>{u"Robert", u"anna"}));
    // Bob was created second and got slot 1. Three renames later the slot is the same, so saved
    // progress stays with the profile, and the current profile carries the new name.
    EXPECT_EQ(manager->slotFileName(u"Robert"), "slot1.slot");
    EXPECT_EQ(manager->current()->name(), u"Robert");
}

// The index is never written by an explicit call here, so the manager itself has to bring the two
// entries and the current name to the disk.
TEST_F(ProfilesTest, ProgressAndTheCurrentProfileSurviveARestart) {
    {
        auto manager = open();
        ASSERT_TRUE(manager->createProfile(u"anna"));
        current(*manager)->text = "anna's progress";
        ASSERT_TRUE(manager->createProfile(u"Bob"));  // saves anna on the switch
        current(*manager)->text = "Bob's progress";
        ASSERT_TRUE(current(*manager)->save());
        // Saving unchanged data again must give the same bytes, so nothing that varies from save
        // to save may enter the slot file.
        const std::string first = readText(file("slot1.slot"));
        ASSERT_TRUE(current(*manager)->save());
        EXPECT_EQ(readText(file("slot1.slot")), first);
    }
    auto manager = open();
    EXPECT_FALSE(manager->damaged());
    ASSERT_NE(manager->current(), nullptr);
    EXPECT_EQ(manager->current()->name(), u"Bob");
    EXPECT_EQ(current(*manager)->text, "Bob's progress");
    manager->selectProfile(u"anna");
    // This text was never saved directly; it can only have reached the disk when creating Bob
    // switched away from anna.
    EXPECT_EQ(current(*manager)->text, "anna's progress");
}

TEST_F(ProfilesTest, AnEmptyCurrentNameSelectsTheFirstInCodeUnitOrder) {
    // The entries list anna first, so the choice of Bob shows that code unit order decides ('B' is
    // 0x42, 'a' is 0x61), not the order in the file. Neither slot file exists, which does not
    // prevent the selection.
    writeText(file("profile_desc.info"), indexBytes(kVersion, u"", {{u"anna", "slot0.slot"}, {u"Bob", "slot1.slot"}}));
    auto manager = open();
    ASSERT_NE(manager->current(), nullptr);
    EXPECT_EQ(manager->current()->name(), u"Bob");
}

TEST_F(ProfilesTest, ATruncatedSlotIsKeptAsideAndTheProfileStartsAnew) {
    {
        auto manager = open();
        ASSERT_TRUE(manager->createProfile(u"anna"));
        current(*manager)->text = "a long story of progress";
    }
    // Ten bytes are the 4-byte length, which still promises 24 characters, and the first six of
    // them, "a long".
    const std::string truncated = slotBytes("a long story of progress").substr(0, 10);
    writeText(file("slot0.slot"), truncated);

    LogCapture log;
    auto manager = open();
    ASSERT_NE(manager->current(), nullptr);
    EXPECT_TRUE(manager->current()->loadFailed());
    EXPECT_FALSE(manager->current()->loaded());
    EXPECT_EQ(current(*manager)->text, "defaults");
    EXPECT_EQ(readText(file("slot0.slot.bad")), truncated);
    // The defaults are written to the slot already while opening, which is acceptable only because
    // the damaged bytes now lie under the ".bad" name.
    EXPECT_EQ(readText(file("slot0.slot")), slotBytes("defaults"));
    EXPECT_TRUE(log.contains("slot0.slot.bad")) << log.entries.size();
}

// The damaged slot cannot be moved aside (a folder holds its ".bad" name): the profile plays on
// from the defaults, but nothing is ever written over the damaged file, by a save or a switch.
TEST_F(ProfilesTest, ADamagedSlotThatCannotBeKeptAsideIsNeverSavedOver) {
    {
        auto manager = open();
        ASSERT_TRUE(manager->createProfile(u"anna"));
    }
    const std::string truncated = slotBytes("a long story of progress").substr(0, 10);
    writeText(file("slot0.slot"), truncated);
    std::filesystem::create_directories(file("slot0.slot.bad"));
    // A file inside keeps the folder from being removed as an empty one to make room for the
    // damaged slot.
    writeText(file("slot0.slot.bad/keep"), "x");

    LogCapture log;
    auto manager = open();
    ASSERT_NE(manager->current(), nullptr);
    EXPECT_TRUE(manager->current()->loadFailed());
    EXPECT_EQ(current(*manager)->text, "defaults");
    // Unlike in the test above, opening must not write the defaults here, since these bytes exist
    // nowhere else.
    EXPECT_EQ(readText(file("slot0.slot")), truncated);
    current(*manager)->text = "new progress";
    // The refusal is reported to the caller as a failed save.
    EXPECT_FALSE(manager->current()->save());
    EXPECT_EQ(readText(file("slot0.slot")), truncated) << "a save leaves the damaged slot alone";
    EXPECT_TRUE(log.contains("not saved over")) << log.entries.size();
    // Creating Bob still succeeds although the profile being left cannot be saved, so the player
    // is not stuck with the damaged one.
    ASSERT_TRUE(manager->createProfile(u"Bob"));
    EXPECT_EQ(readText(file("slot0.slot")), truncated) << "so does the switch to another profile";
}

// A dialog writing the index during a test entry's throw-away session keeps the player's profile
// as the current one in the index.
TEST_F(ProfilesTest, TheIndexNeverRecordsTheThrowAwayProfileAsCurrent) {
    {
        auto manager = open();
        ASSERT_TRUE(manager->createProfile(u"Bob"));
        ASSERT_TRUE(manager->createProfile(u"anna"));
        // Until here anna is current, being created last. The index written below must name her,
        // although the manager's current profile is the throw-away one by then.
        manager->useThrowAwayProfile();
        ASSERT_EQ(manager->current()->name(), cProfileManager::kNoSaveName);
        ASSERT_TRUE(manager->renameProfile(u"Bob", u"Bobby"));
        ASSERT_TRUE(manager->writeIndex());
    }
    auto manager = open();
    ASSERT_NE(manager->current(), nullptr);
    EXPECT_EQ(manager->current()->name(), u"anna");
}

TEST_F(ProfilesTest, AnUnreadableIndexIsKeptAsideAndNoSlotIsDeleted) {
    const std::string good = indexBytes(kVersion, u"anna", {{u"anna", "slot0.slot"}, {u"Bob", "slot1.slot"}});
    std::string flipped = good;
    // The checksum takes bytes 0 to 7, the version 8 to 11 and the length of the current name 12
    // to 15, so byte 20 is the third letter of "anna". Its 'n' becomes 'o', which is still a
    // readable name; only the sum, now off by one, gives the change away.
    flipped[20] ^= 1;
    // The last case has a right checksum and differs in its version alone: its index is set aside
    // like the others, but damaged() stays false.
    const struct {
        const char* what;
        std::string index;
        bool damaged;
    } cases[] = {
        {"one byte changed", flipped, true},
        {"cut short", good.substr(0, good.size() - 3), true},
        {"shorter than a checksum", good.substr(0, 5), true},
        {"another version", indexBytes(6, u"anna", {{u"anna", "slot0.slot"}}), false},
    };
    for (const auto& c : cases) {
        TempFolder own;
        writeText(own / "profile_desc.info", c.index);
        writeText(own / "slot0.slot", slotBytes("anna's progress"));
        writeText(own / "slot1.slot", slotBytes("Bob's progress"));
        cProfileManager manager;
        manager.initInFolder(own.str() + "/", [] { return new TextProfile(); }, nullptr, kVersion);

        EXPECT_EQ(manager.damaged(), c.damaged) << c.what;
        EXPECT_TRUE(manager.profiles().empty()) << c.what;
        EXPECT_EQ(manager.current(), nullptr) << c.what;
        EXPECT_EQ(readText(own / "profile_desc.info.bad"), c.index) << c.what;
        EXPECT_EQ(readText(own / "slot0.slot"), slotBytes("anna's progress")) << c.what;
        EXPECT_EQ(readText(own / "slot1.slot"), slotBytes("Bob's progress")) << c.what;

        // A new profile gets a slot file of its own.
        ASSERT_TRUE(manager.createProfile(u"Carl")) << c.what;
        // The manager lists no profiles, yet numbers 0 and 1 are passed over because their files
        // are still in the folder. Progress that lost its index is thus not overwritten.
        EXPECT_EQ(manager.slotFileName(u"Carl"), "slot2.slot") << c.what;
    }
}

TEST_F(ProfilesTest, IndexEntriesNamingOtherFilesAreDropped) {
    // The profiles live one folder down, so that "../" leads to a file of this test.
    const std::string profiles = temp / "profiles";
    std::filesystem::create_directories(profiles);
    writeText(file("outside.slot"), "not a profile");
    // Only "slot", one or more digits and ".slot" makes an acceptable name: "slot12.slot" stays,
    // while a path, a letter after the digit or a missing number drops the entry.
    writeText(profiles + "/profile_desc.info",
              indexBytes(kVersion, u"evil", {{u"evil", "../outside.slot"},
                                             {u"absolute", "/etc/passwd"},
                                             {u"nested", "sub/slot1.slot"},
                                             {u"letters", "slot1x.slot"},
                                             {u"bare", "slot.slot"},
                                             {u"good", "slot12.slot"}}));
    LogCapture log;
    cProfileManager manager;
    manager.initInFolder(profiles + "/", [] { return new TextProfile(); }, nullptr, kVersion);
    EXPECT_EQ(names(manager), (std::vector<std::u16string>{u"good"}));
    // A current name without an entry selects nothing, even with "good" at hand; only an empty
    // name falls back to the first profile.
    EXPECT_EQ(manager.current(), nullptr);  // the current name was dropped with its entry
    EXPECT_EQ(log.count("not one of ours"), 5u);
    // With its entry gone the profile is unknown, so a deletion has no path by which to reach the
    // file outside the folder.
    EXPECT_FALSE(manager.deleteProfile(u"evil"));
    EXPECT_EQ(readText(file("outside.slot")), "not a profile");
}

TEST_F(ProfilesTest, AFailedWriteKeepsTheOldFilesAndIsReported) {
    auto manager = open();
    ASSERT_TRUE(manager->createProfile(u"anna"));
    current(*manager)->text = "saved";
    ASSERT_TRUE(current(*manager)->save());
    // Read before the rename and compared at the end, so renameProfile must leave the index on
    // disk alone until writeIndex is called.
    const std::string oldIndex = readText(file("profile_desc.info"));
    const std::string oldSlot = readText(file("slot0.slot"));
    ASSERT_TRUE(manager->renameProfile(u"anna", u"Annabelle the Bold"));
    // The text must be long: the slot holding "saved" takes 9 bytes and would fit under the limit
    // of 16, so its write would not fail.
    current(*manager)->text = std::string(200, 'x');

    // Files may not grow beyond 16 bytes while the profile is written.
    LogCapture log;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept and checked after the limit is lifted, because a failing check prints,
    // and that output may itself go to a file.
    const bool indexWritten = manager->writeIndex();
    const bool slotWritten = current(*manager)->save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(indexWritten);
    EXPECT_FALSE(slotWritten);
    EXPECT_EQ(readText(file("profile_desc.info")), oldIndex);
    EXPECT_EQ(readText(file("slot0.slot")), oldSlot);
    // One message for the index and one for the slot.
    EXPECT_EQ(log.count("cannot be written"), 2u);
}

// A child process saves the index and three slots over and over, each time alternating between two
// versions, and is killed at a random moment; every file must read back whole as one of the two.
TEST_F(ProfilesTest, SavesKilledAtRandomPointsLeaveTheOldOrTheNewFiles) {
    const std::vector<std::u16string> initial = {u"one", u"three", u"two"};
    // Different letters and lengths make a partly written or mixed file differ from both versions.
    const std::string versions[2] = {std::string(3000, 'a'), std::string(9000, 'b')};
    {
        auto manager = open();
        for (const auto& name : initial) {
            ASSERT_TRUE(manager->createProfile(name));
            // Creating the next profile saves this text on the switch, and the save after the loop
            // covers the last one, so the first round starts with version 0 in all three slots.
            current(*manager)->text = versions[0];
        }
        ASSERT_TRUE(current(*manager)->save());
    }
    // The fixed seed repeats the same delays in each run, though where the child stands when it is
    // killed still depends on scheduling.
    std::mt19937 random(20261214);
    for (int round = 0; round < 60; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves its endless loop, and SIGKILL runs no destructors, so it neither
        // goes on with the test nor removes the shared temporary folder.
        if (child == 0) {
            cProfileManager manager;
            manager.initInFolder(folder(), [] { return new TextProfile(); }, nullptr, kVersion);
            for (unsigned turn = 0;; ++turn) {
                // Looked up anew on each turn because an earlier child may have been killed with
                // either name in the index.
                const bool renamed = manager.profiles().count(u"one") == 0;
                manager.renameProfile(renamed ? u"uno" : u"one", renamed ? u"one" : u"uno");
                manager.writeIndex();
                for (const auto& entry : manager.profiles()) {
                    // A separate object for each entry, given its manager and name before the
                    // save, writes that profile's slot without making it current.
                    TextProfile data;
                    data.setManager(&manager);
                    data.setName(entry.first);
                    // All slots of a turn get the same version, but a kill between two saves
                    // leaves them different, so the parent judges each file by itself.
                    data.text = versions[turn % 2];
                    data.save();
                }
            }
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 20000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; otherwise it might still be writing while the
        // parent reads the folder.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        auto manager = open();
        ASSERT_FALSE(manager->damaged()) << "round " << round;
        const std::vector<std::u16string> listed = names(*manager);
        // Compared as sets because the rename changes the order: "one" sorts first, "uno" last.
        const std::set<std::u16string> found(listed.begin(), listed.end());
        EXPECT_TRUE(found == std::set<std::u16string>(initial.begin(), initial.end()) ||
                    found == std::set<std::u16string>({u"uno", u"three", u"two"}))
            << "round " << round;
        // The slot names stay the same under either name, since renaming keeps the file. A whole
        // file has 3004 or 9004 bytes.
        for (const char* slot : {"slot0.slot", "slot1.slot", "slot2.slot"}) {
            const std::string bytes = readText(file(slot));
            EXPECT_TRUE(bytes == slotBytes(versions[0]) || bytes == slotBytes(versions[1]))
                << "round " << round << " " << slot << " has " << bytes.size() << " bytes";
        }
    }
}

}  // namespace
