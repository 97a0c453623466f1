// The fixture of the scene tests that draw the game scene and read the pixels back: the scene, its
// objects deleted afterwards, and one frame drawn on black.
#pragma once

#include <gtest/gtest.h>

#include "graphics/cDirectGraphics.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"

class SceneDrawTest : public ::testing::Test {
protected:
    void SetUp() override { scene = cGameScene::instance(); }
    // Deletes the root's objects but the camera, last first.
    void deleteObjects() {
        for (size_t i = scene->root().children().size(); i-- > 0;) {
            cGameObject* child = scene->root().children()[i];
            if (child != scene->camera()) delete child;
        }
    }
    // The device hooks cleared and the camera as it started.
    void resetScene() {
        cGameScene::setDeviceHooks(cSceneDeviceHooks());
        scene->resetCamera();
    }
    // One frame of the scene on black, unlit, with the device's hooks.
    void frame(cDirectGraphics* graphics) {
        graphics->beginFrame();
        cDirectGraphics::clear(0xFF000000u, false);
        graphics->setLighting(false);
        scene->update(0.0f);
        scene->render();
    }

    cGameScene* scene = nullptr;
};
