// The wiring between the layers: after the game's install step every hook that a lower layer calls
// into a higher one is set.
#include <gtest/gtest.h>

#include "app/cApplication.h"
#include "game/GameMain.h"
#include "graphics/cGModel.h"
#include "scene/cGameObject.h"
#include "scene/cGameScene.h"

TEST(LayerServices, TheGamesInstallStepSetsEveryHookALowerLayerCalls) {
    // From nothing installed.
    cApplication::setServices(cApplicationServices());
    cGameScene::setDeviceHooks(cSceneDeviceHooks());
    cGameObject::setCollisionLoader(nullptr);
    cGModel::setAnimationOps(cGModelAnimationOps());

    installLayerServices();

    const cApplicationServices& application = cApplication::services();
    EXPECT_TRUE(application.addFont);
    EXPECT_TRUE(application.loadCursors);
    EXPECT_TRUE(application.addCursor);
    EXPECT_TRUE(application.deleteCameraChildren);
    // The message boxes belong to screens that no layer offers yet: the application logs their
    // absence when it needs them.

    const cSceneDeviceHooks& device = cGameScene::deviceHooks();
    EXPECT_TRUE(device.clearDepth);
    EXPECT_TRUE(device.applyCamera);
    EXPECT_TRUE(device.applyLights);
    EXPECT_TRUE(device.viewInfo);
    EXPECT_TRUE(cGameObject::collisionLoader());

    const cGModelAnimationOps& animations = cGModel::animationOps();
    EXPECT_TRUE(animations.create);
    EXPECT_TRUE(animations.destroy);
    EXPECT_TRUE(animations.needsPrivateVertices);
    EXPECT_TRUE(animations.beforeDraw);
    EXPECT_TRUE(animations.afterDraw);
}
