// Shared by the extras tests: a game over a folder whose home, documents and pictures folders are
// temporary, with the shell's helper programs recorded instead of started, and frames run through
// the scene.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ShellServices.h"
#include "scene/cGameScene.h"
#include "support/GameTestKit.h"
#include "support/WindowTestKit.h"

namespace extrastest {

// The helper programs the shell services asked for, argument vectors joined by spaces.
inline std::vector<std::string>& launches() {
    static std::vector<std::string> list;
    return list;
}

inline int recordLaunch(const std::vector<std::string>& argv, bool) {
    std::string line;
    for (const std::string& word : argv) line += (line.empty() ? "" : " ") + word;
    launches().push_back(line);
    return 0;
}

}  // namespace extrastest

// The window animations: appear and disappear 0.2 s each.
#define EXTRAS_TEST_WINDOW_ANIMS                                                              \
    "<window_test_anim name=\"anims\"><animation name=\"appear\" speed=\"0.2\"/>"             \
    "<animation name=\"disappear\" speed=\"0.2\"/></window_test_anim>"

class ExtrasFixture : public GameFolderFixture {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        GameFolderFixture::SetUp();
        home = m_temp / "home";
        std::filesystem::create_directories(home / "Documents");
        std::filesystem::create_directories(home / "Pictures");
        std::filesystem::create_directories(home / ".config");
        write((home / ".config" / "user-dirs.dirs").c_str(),
              "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP"}) {
            const char* value = ::getenv(name);
            m_savedEnv.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CURRENT_DESKTOP");
        extrastest::launches().clear();
        setProgramRunnerForTesting(&extrastest::recordLaunch);
        windowtest::registerAnimatedType();
    }
    void TearDown() override {
        GameFolderFixture::TearDown();
        setProgramRunnerForTesting(nullptr);
        const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP"};
        for (size_t i = 0; i < m_savedEnv.size(); ++i) {
            if (m_savedEnv[i])
                ::setenv(names[i], m_savedEnv[i]->c_str(), 1);
            else
                ::unsetenv(names[i]);
        }
    }

    void run(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds; t += dt) cGameScene::instance()->update(dt);
    }
    // Shows the window and queues it under the camera, as the game opens its windows.
    template <class Window>
    Window* open(Window* window) {
        window->show();
        cGameScene* scene = cGameScene::instance();
        scene->queueAttach(window, scene->camera(), cSharedPtr<cDelegateBase>());
        return window;
    }
    // The windows under the camera of that class, oldest first.
    template <class Window>
    std::vector<Window*> windowsOf() {
        std::vector<Window*> out;
        for (cGameObject* child : cGameScene::instance()->camera()->children())
            if (auto* window = dynamic_cast<Window*>(child)) out.push_back(window);
        return out;
    }

    std::filesystem::path home;

private:
    std::vector<std::optional<std::string>> m_savedEnv;
};
