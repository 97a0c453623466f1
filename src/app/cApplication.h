// The application object: the interface the window's frame loop drives, the data side of the start-up
// (containers, the "config" data), the start from the command line with the packer, and the quit question.
#pragma once

#include <string>
#include <vector>

#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"

class cGameObject;

// What the application needs of the layers above it. The layers fill the table (setServices) at
// start-up, before the game constructs its application object; a hook left null does nothing but log
// its name once (reportMissingHook) when it is needed.
struct cApplicationServices {
    // Registers the font resource name under the font number with the text renderer (creating the
    // renderer when it does not exist yet).
    void (*addFont)(int id, const NameId& name) = nullptr;
    // Builds the cursor objects from the scene description of that name.
    void (*loadCursors)(const NameId& scene) = nullptr;
    // Adds (or updates) the cursor entry name: the animation its object plays, the cursor data
    // resource and the animation speed.
    void (*addCursor)(const NameId& name, const NameId& animation, const NameId& resId, float speed) = nullptr;
    // Deletes every object under the scene's camera.
    void (*deleteCameraChildren)() = nullptr;
    // Creates the standard message boxes.
    void (*createMessageBoxes)() = nullptr;
    // Shows the yes/no message box; onYes is invoked as void(cGameObject*) when the player says yes.
    void (*showYesNo)(const std::u16string& title, const std::u16string& message,
                      const cSharedPtr<cDelegateBase>& onYes) = nullptr;
};

class cApplication {
public:
    // The data side of the start-up, in the process's current folder (the content folder): mounts
    // "game_pack", the platform's packs, the language pack, "audio_pack" and "splash", in that order,
    // then reads the "xml" resource "config": its "fonts", "cursors", "texts" and "title" elements.
    // Without a "config" resource the containers stay mounted and the rest is skipped (logged). What
    // was missing or damaged is kept (contentFaults).
    cApplication();

    // Whether the graphics device can draw. This platform has no device loss to test for, so it
    // always can.
    virtual bool isDeviceReady() { return true; }
    // Nothing: the containers stay mounted.
    virtual ~cApplication();
    // One active frame; dt is the frame time in seconds, never above 0.5. False ends the loop after
    // this frame has been rendered.
    virtual bool update(float dt) = 0;
    // The inactive pass, called with 0.0 once for each message that arrives while inactive.
    virtual void updateInactive(float dt) = 0;
    // Draws and presents one frame; called after every update and every inactive update.
    virtual void render() = 0;
    // Handles the command line's words; false when the program should end without running the
    // loop. The base holds the packer: with a word "-pack" (anywhere) it writes every content folder
    // as a pack into "packed" and returns false; otherwise it returns true.
    virtual bool start(const std::vector<std::string>& words);
    // Whether the words ask for the packer (a word "-pack" anywhere).
    static bool isPackerRun(const std::vector<std::string>& words);
    // Whether the packer ran and could not write every pack; the program then ends with a
    // failure code.
    bool packingFailed() const { return m_packingFailed; }
    // What the start-up found missing or damaged, in its order: "pack game_pack is damaged" (a file
    // that did not mount), "content audio_pack is missing" (nothing of that name), "data
    // configuration \"config\" is missing". Empty when the content was whole.
    const std::vector<std::string>& contentFaults() const { return m_contentFaults; }
    // Set when start could not build the game's first screen: the message that says so, naming
    // what the screen lacks and the content faults. start has then returned false, and the program
    // ends with a failure code.
    const std::string& startFailure() const { return m_startFailure; }

    // Takes the window object's command words (its arguments, or its command line split into words)
    // and calls start with them; on true creates the standard message boxes. The frame loop runs
    // only on true.
    bool startFromCommandLine();

    // base + "." + language when a folder or a file of exactly that name is in the current folder,
    // else base. The language is the window object's, or the system's when that is empty.
    static std::string localizedPackName(const std::string& base);
    // Writes every folder of the current folder whose name begins with base as the pack file
    // "packed/<folder>" (no extension), replacing an older one whole; each folder is mounted for
    // the write when it is not yet, and unmounted after it. Each pack written is logged. A failed
    // write keeps the older pack and is logged; the other folders are still written. True when
    // every folder was written.
    static bool packFolders(const std::string& base);

    // Asks "exit_title" / "exit_message" (keys of the default section and group of the text manager)
    // with the yes/no box; yes calls onQuitConfirmed, no does nothing.
    void askQuit();
    // Asks the window object to end the frame loop. The sender is the message box's button, if any.
    void onQuitConfirmed(cGameObject* sender = nullptr);

    // The hooks of the higher layers; the table is copied.
    static void setServices(const cApplicationServices& services);
    static const cApplicationServices& services();

protected:
    // For start: the first screen cannot be built; lacking says what it has not got (a phrase).
    // Sets startFailure: "The game cannot build its first screen (<lacking>): <fault>, <fault>".
    void failStart(const std::string& lacking);

private:
    // Mounts path; one that does not mount joins the content faults.
    void mount(const std::string& path);

    bool m_packingFailed = false;
    std::vector<std::string> m_contentFaults;
    std::string m_startFailure;
};

// The name of the language pack to mount: localizedPackName("lang_pack").
std::string languagePackName();

// Interns text and stores its id in out.
void internNameId(const std::string& text, NameId& out);
