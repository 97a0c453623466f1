// The options window: it starts from the live values (a volume shown truncated), changes volumes,
// cursor and quality while open, cancel puts every one of them back exactly, the volume tests wait
// for the mouse button and play the sample at the slider's volume, a scene without sliders or boxes
// still works, and ok applies changed display boxes together (in the configured size, the settings
// following) and leaves the device alone when they are unchanged.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/cConfig.h"
#include "app/cWin32Input.h"
#include "core/FileSystem.h"
#include "graphics/GraphicsServices.h"
#include "graphics/cDirectGraphics.h"
#include "platform/PlatformInput.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cSlider.h"
#include "screens/ScreenFrame.h"
#include "screens/ScreenUtilities.h"
#include "screens/cEventReporter.h"
#include "screens/cOptionsWindow.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/GlTestKit.h"
#include "support/InputEventKit.h"
#include "support/SceneTestKit.h"
#include "support/SoundTestKit.h"
#include "support/TempFolder.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

// Two sliders run from 0 to 10 here, so the later check for a maximum of 100 proves that the
// window sets the range itself. The markers, speach included, must match the spelling used to look
// the parts up.
const char* kOptions = R"(<s>
    <slider name="s" marker="sound" min="0" max="10" cur="0"><object name="t" object="track"/><object name="k" object="button"/></slider>
    <slider name="m" marker="music" min="0" max="10" cur="0"><object name="t" object="track"/><object name="k" object="button"/></slider>
    <slider name="p" marker="speach" min="0" max="100" cur="0"><object name="t" object="track"/><object name="k" object="button"/></slider>
    <button_check name="f" marker="fullscreen"/><button_check name="w" marker="widescreen"/>
    <button_check name="c" marker="cursor"/><button_check name="q" marker="low_quality"/>
    <button name="ok" marker="ok"/><button name="cancel" marker="cancel"/></s>)";
// Only the buttons: every other part is missing.
const char* kBare = R"(<s><button name="ok" marker="ok"/><button name="cancel" marker="cancel"/></s>)";

// Constructing one is enough to become the active sink if none is registered, and destroying it
// ends that, so a test controls the reporting through the lifetime of a local.
class Sink : public cEventReporter {
public:
    void deliver(const std::string& event, const std::string& description) override {
        delivered.push_back(event + ": " + description);
    }
    std::vector<std::string> delivered;
};

struct Volumes {
    float sound, music, speech;
};

Volumes volumes() {
    Volumes v{};
    cSnd* snd = cSnd::instance();
    snd->soundChannel().getVolume(v.sound);
    snd->musicChannel().getVolume(v.music);
    snd->speechChannel().getVolume(v.speech);
    return v;
}

void setVolumes(const Volumes& v) {
    cSnd* snd = cSnd::instance();
    snd->soundChannel().setVolume(v.sound);
    snd->musicChannel().setVolume(v.music);
    snd->speechChannel().setVolume(v.speech);
}

class OptionsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The audio driver is chosen through the environment, so the variable has to be set before
        // anything creates cSnd. Once one exists the setting would come too late and is skipped.
        if (!cSnd::existing()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void SetUp() override {
        platform::resetInput();
        clearScene();
        scenes.add("options_test", kOptions);
        scenes.add("options_bare", kBare);
        // The speech volume is the telling one: 0.709 times 100 is 70.9, which truncates to 70 and
        // rounds to 71, and a restore taken from the slider would give 0.70 instead.
        setVolumes({0.3f, 0.5f, 0.709f});
        cCursor::instance()->setSystemCursor(false);
        cGameScene::setLowQuality(false);
    }
    void TearDown() override {
        // Instances still playing refer to the sample, so they go before it is deleted below.
        cSnd::instance()->soundChannel().destroyAll();
        // The buttons hold the click sound "button", which is the sample: they go first.
        clearScene();
        delete sample;
        setVolumes({1.0f, 1.0f, 1.0f});
        cCursor::instance()->setSystemCursor(false);
        cGameScene::setLowQuality(false);
        screentest::clearInput();
    }

    // The window hangs under the scene root, and no test deletes it; clearScene in TearDown
    // removes it. A test that opens two has both in the scene at once.
    cOptionsWindow* open(const char* scene) {
        auto* window = new cOptionsWindow(NameId(scene), &cGameScene::instance()->root());
        window->show();
        frame();
        return window;
    }
    void frame() {
        cWin32Input::instance()->update(0.1f);
        cGameScene::instance()->dispatchInput();
        cGameScene::instance()->update(0.1f);
    }
    static cGameObject* part(cOptionsWindow* window, const char* marker) {
        return window->findByMarker(std::string(marker));
    }
    // Moves a slider as a drag does: the position, then its change event.
    static void drag(cOptionsWindow* window, const char* marker, i32 position) {
        cGameObject* slider = part(window, marker);
        setPropertyInt(slider, "cur", position);
        slider->fireEvent(cSlider::onChangeName());
    }
    // The state goes first and the click second, so that a handler finds the new state. The state
    // is set, not toggled, so a box can also be ticked to the value it already has, as some
    // display cases do.
    static void tick(cOptionsWindow* window, const char* marker, bool on) {
        cGameObject* box = part(window, marker);
        setPropertyBool(box, "check", on);
        box->fireEvent(NameId("on_click"));
    }
    void makeSample() {
        const std::string wav = soundtest::toneWav(22050, 0.25);
        sample = new cSoundResource(NameId("button"), new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end())));
    }

    SceneDescriptions scenes;
    cSoundResource* sample = nullptr;
};

TEST_F(OptionsWindowTest, ShowingStartsFromTheLiveValuesWithTruncatedPositions) {
    cOptionsWindow* window = open("options_test");
    EXPECT_EQ(propertyInt(part(window, "sound"), "cur"), 30);
    EXPECT_EQ(propertyInt(part(window, "music"), "cur"), 50);
    EXPECT_EQ(propertyInt(part(window, "speach"), "cur"), 70) << "0.709 is shown as 70, not rounded";
    EXPECT_EQ(propertyInt(part(window, "sound"), "max"), 100) << "the volume sliders run from 0 to 100";
    EXPECT_FALSE(window->soundTestPending());
    EXPECT_FALSE(window->musicTestPending()) << "showing tests nothing";
}

// The sliders go to 0.9, 0.1 and 0 and both boxes flip, so each value differs from its start when
// cancel runs. The volumes are then compared with EXPECT_EQ, without a float tolerance, because
// the saved number itself has to come back.
TEST_F(OptionsWindowTest, CancelPutsBackEveryValueThatChangedWhileOpen) {
    cOptionsWindow* window = open("options_test");
    drag(window, "sound", 90);
    drag(window, "music", 10);
    drag(window, "speach", 0);
    tick(window, "cursor", true);
    tick(window, "low_quality", true);
    EXPECT_FLOAT_EQ(volumes().sound, 0.9f);
    EXPECT_FLOAT_EQ(volumes().music, 0.1f);
    EXPECT_FLOAT_EQ(volumes().speech, 0.0f);
    EXPECT_TRUE(cCursor::instance()->isSystemCursor()) << "the cursor changes while the window is open";
    EXPECT_TRUE(cGameScene::lowQuality());

    window->onCancel(nullptr);
    const Volumes after = volumes();
    EXPECT_EQ(after.sound, 0.3f);
    EXPECT_EQ(after.music, 0.5f);
    EXPECT_EQ(after.speech, 0.709f) << "exactly, not through the slider's whole numbers";
    EXPECT_FALSE(cCursor::instance()->isSystemCursor());
    EXPECT_FALSE(cGameScene::lowQuality());
    EXPECT_EQ(window->state(), cSceneWindow::kHiding);
}

TEST_F(OptionsWindowTest, TheMusicTestWaitsForTheButtonAndPlaysTheSampleAtTheMusicVolume) {
    makeSample();
    cOptionsWindow* window = open("options_test");
    cSndChannel& effects = cSnd::instance()->soundChannel();
    // The press gets a frame of its own before the drag, so the button is already known to be held
    // when the change event arrives.
    inputtest::sendButton(SDL_BUTTON_LEFT, true);
    frame();
    drag(window, "music", 20);
    frame();
    EXPECT_TRUE(window->musicTestPending()) << "nothing is tried while the button is held";
    inputtest::sendButton(SDL_BUTTON_LEFT, false);
    // The buttons' own click sounds go first: a sample still playing holds the test back.
    effects.destroyAll();
    frame();
    EXPECT_FALSE(window->musicTestPending());
    // The pending flag is checked above this point because it must clear with or without a device;
    // the checks below need an instance that really plays.
    const cSoundDevice* device = cSnd::instance()->device();
    if (!device || !device->isValid()) GTEST_SKIP() << "no sound device: the test sample has no instance";
    ASSERT_EQ(effects.instances().size(), 1u);
    EXPECT_EQ(effects.instances().front()->sound(), sample);
    // Position 20 of 100 is 0.2. The instance sits on the sound channel, whose own volume was set
    // to 0.3, so this value tells the music volume from the channel's.
    EXPECT_FLOAT_EQ(effects.instances().front()->volume(), 0.2f) << "played at the music volume";
}

// Showing, cancelling and accepting all meet missing parts here, as the scene has just the two
// buttons. The speech volume must stay at 0.709 even though no slider took part.
TEST_F(OptionsWindowTest, AWindowWithoutSlidersOrBoxesStillShowsCancelsAndCloses) {
    cOptionsWindow* window = open("options_bare");
    EXPECT_EQ(window->state(), cSceneWindow::kShown);
    window->onCancel(nullptr);
    EXPECT_EQ(volumes().speech, 0.709f);
    cOptionsWindow* second = open("options_bare");
    second->onOk(nullptr);
    EXPECT_EQ(second->state(), cSceneWindow::kHiding);
}

// The device's resets, answered here: the window keeps its size, and each reset is counted.
struct CountingReset {
    // Shared by all cases, as the reset function is static and has no object to count in, so it
    // has to be set to zero before each ok.
    static inline int resets = 0;
    static bool reset(int, int) {
        ++resets;
        return true;
    }
};

TEST_F(OptionsWindowTest, OkAppliesChangedDisplaySwitchesInTheConfiguredSizeAndTheSettingsFollow) {
    VELMOR_NEED_GL();
    // The settings read the device's mode, as they do when they are written at exit.
    TempFolder folder;
    // Read before the folder is redirected, so that Restore can put it back; meanwhile the
    // settings work in the temporary folder.
    const std::string previousData = getAppDataFolder();
    setAppDataFolder(folder.str() + "/");
    installGraphicsServices();
    const sDeviceBackend previousBackend = cDirectGraphics::setBackend(sDeviceBackend{nullptr, &CountingReset::reset, nullptr});
    // Undoes the setup however the test ends, a failed ASSERT included. Locals are destroyed in
    // reverse order: config goes first, then this runs, and the temporary folder is removed last,
    // once the data folder points elsewhere again.
    struct Restore {
        cDirectGraphics* graphics;
        sDeviceBackend backend;
        std::string data;
        ~Restore() {
            cConfig::setCurrentModeQuery(nullptr);
            // The backend goes back before the mode, so the closing mode change runs through the
            // previous backend and not the counting one.
            cDirectGraphics::setBackend(backend);
            graphics->applyVideoMode(cVideoMode{1024, 768, 32, false, false});
            setAppDataFolder(data);
        }
    } restore{graphics, previousBackend, previousData};
    auto config = std::make_unique<cConfig>("zorvi-games", "Velmor_survey", true, 1024, 768);
    // Looks the key up again at each call, so it gives the value as it stands after ok. The key
    // must exist, since the result of find is used directly.
    auto setting = [&config](const char* key) {
        std::string text;
        config->properties().find(key)->getString(text);
        return text;
    };

    // The second row starts at 800 by 600 while the config was given 1024 by 768, which makes it
    // the row that tells the configured size from the device's. The last row starts with both
    // switches on and ticks them on again, so ok has nothing to apply.
    struct Case {
        const char* what;
        cVideoMode start;
        bool fullScreen, wide;  // the boxes at ok
        bool applied;
    } cases[] = {
        {"both switched on in a window", {1024, 768, 32, false, false}, true, true, true},
        {"back to a window from another size", {800, 600, 32, true, false}, false, false, true},
        {"only the wide layout", {1024, 768, 32, true, false}, true, true, true},
        {"nothing changed", {1024, 768, 32, true, true}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(graphics->applyVideoMode(c.start));
        // Taken once the start mode is in place: the ticks must leave it alone, and so must ok
        // when nothing changed.
        const cVideoMode before = graphics->mode();
        cOptionsWindow* window = open("options_test");
        EXPECT_EQ(propertyBool(part(window, "fullscreen"), "check"), c.start.fullscreen) << "the boxes show the live mode";
        EXPECT_EQ(propertyBool(part(window, "widescreen"), "check"), c.start.wide);
        tick(window, "fullscreen", c.fullScreen);
        tick(window, "widescreen", c.wide);
        EXPECT_EQ(graphics->mode(), before) << "nothing is switched before ok";
        // Applying the start mode may have counted resets too, and the checks below are about
        // those that ok causes.
        CountingReset::resets = 0;
        window->onOk(nullptr);
        EXPECT_EQ(window->state(), cSceneWindow::kHiding);
        if (!c.applied) {
            EXPECT_EQ(CountingReset::resets, 0) << "the device is left alone";
            EXPECT_EQ(graphics->mode(), before);
            continue;
        }
        EXPECT_GT(CountingReset::resets, 0) << "the device is reset into the new mode";
        EXPECT_EQ(graphics->mode().fullscreen, c.fullScreen);
        EXPECT_EQ(graphics->mode().wide, c.wide);
        // The size is compared for a window alone; the full screen rows check just the two
        // switches.
        if (!c.fullScreen) {
            EXPECT_EQ(graphics->mode(), (cVideoMode{1024, 768, 32, false, c.wide}))
                << "a window takes the configured size, not the one the device had";
        }
        // video.window is the opposite of the fullscreen box, so its expected text is swapped,
        // while video.widescreen follows its box directly.
        EXPECT_EQ(setting("video.window"), c.fullScreen ? "false" : "true");
        EXPECT_EQ(setting("video.widescreen"), c.wide ? "true" : "false");
    }
}

// The first window opens while no sink exists, so its report goes nowhere and is not kept: after
// the second one the sink holds one entry, not two.
TEST_F(OptionsWindowTest, ShowingReportsToTheSinkOnlyWhenOneIsRegistered) {
    open("options_bare");
    Sink sink;
    ASSERT_EQ(cEventReporter::activeSink, &sink);
    open("options_bare");
    EXPECT_EQ(sink.delivered, (std::vector<std::string>{"options_show: main_menu"}))
        << "a key without a description is delivered as its own description";
}

// Registration happens on construction and the first one wins. The destructor of second must not
// clear a registration that belongs to first, or reports would stop while first is still alive.
TEST(EventReporter, OnlyTheFirstSinkRegistersAndLeavesWhenDestroyed) {
    auto first = std::make_unique<Sink>();
    {
        Sink second;
        EXPECT_EQ(cEventReporter::activeSink, first.get());
    }
    EXPECT_EQ(cEventReporter::activeSink, first.get()) << "destroying the second leaves the first";
    first.reset();
    EXPECT_EQ(cEventReporter::activeSink, nullptr);
}

}  // namespace
