// cGame: the one game object. It derives from the application (which mounts the content and reads
// the data configuration), drives the scene, the cursor and the sound each frame, draws the frame,
// and at start opens the logo sequence (or a window named on the command line).
#pragma once

#include <string>
#include <vector>

#include "app/cApplication.h"
#include "app/cResource.h"
#include "app/cScriptResource.h"

class cGameObject;
struct cScriptCall;

class cGame : public cApplication {
public:
    // Runs the application's start-up first, then the game's own: the script bindings, the "main"
    // script and the optional guide pack.
    cGame();
    ~cGame() override;
    cGame(const cGame&) = delete;
    cGame& operator=(const cGame&) = delete;

    // One active frame: input, the input pass, the scene, the cursor and the sound. Always true.
    bool update(float dt) override;
    // While inactive: input, sound and scene with a zero step.
    void updateInactive(float dt) override;
    // Clears to opaque black, draws the scene and the cursor, presents.
    void render() override;
    // The packer first (false when it ran); then the command-line options.
    bool start(const std::vector<std::string>& words) override;
    // Before destruction: lets running loaders finish and settles the scene.
    void shutdown();

    // The running game, or null outside the game object's lifetime.
    static cGame* instance() { return s_game; }

    bool guideAvailable() const { return m_guideAvailable; }
    bool gameInProgress() const { return m_gameInProgress; }
    cScriptResource* mainScript() const { return m_mainScript.get(); }

private:
    // The logo sequence that starts every ordinary run.
    void startLogoSequence();
    // "-form": a window built from the scene description of that name, shown at once. The "main"
    // script's on_form_open (form) runs as it opens, and on_form_click (form, button) when one of
    // its buttons is clicked; a text id either returns becomes the text of the window's "status".
    void openForm(const std::string& scene, const std::string& animation);
    void onFormClick(cGameObject* button);
    void onFormChange(cGameObject* slider);
    // Calls function(form[, control[, value]]) of the "main" script; the text id it returns becomes the
    // form's "status" text.
    void callFormScript(cGameObject& form, const char* function, const std::string& control,
                        const i32* value = nullptr);
    // Binds the script functions of the game.
    void registerScriptBindings();
    // open_special_url: no arguments, no results.
    void bindOpenSpecialUrl(cScriptCall* call);

    bool m_guideAvailable = false;
    bool m_gameInProgress = false;
    cResourceHandle<cScriptResource> m_mainScript;

    static cGame* s_game;
};

// Opens the optional shortcut "url.url" or, failing that, the address in "url.txt" of the current
// folder (also the script function "open_special_url"). Every failure opens nothing.
void openSpecialUrl();

// The word after the first word equal to option, or null when the option is absent or is the last word.
const std::string* findOptionValue(const std::vector<std::string>& words, const char* option);
// Whether a word equals option.
bool hasOption(const std::vector<std::string>& words, const char* option);
