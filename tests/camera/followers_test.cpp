// The followers keep a fixed height above the main camera or their target and keep their own
// rotation: the sky and snow rigs follow the camera in the update step, the mini-map follows the
// bus after all movement of the frame.
#include "camera_rig.h"

#include "camera/follow_cam.h"
#include "camera/follow_mini_map.h"
#include "camera/snowfollowcam.h"

using camera_test::CameraRig;
using camera_test::expectNear;
using engine::Vec3;

TEST(Followers, KeepTheirHeightAboveCameraAndBus) {
    CameraRig rig;
    rig.chase->setEnabled(false);  // the test places the camera itself

    engine::GameObject* sky = rig.world.createObject("SkyRig");
    sky->addComponent<FollowCam>();
    engine::GameObject* snow = rig.world.createObject("SnowFall");
    snow->addComponent<snowfollowcam>();
    snow->transform().setEulerAngles({0, 30, 0});
    engine::GameObject* map = rig.world.createObject("MiniMapCamera");
    map->addComponent<followMiniMap>()->target = rig.bus;
    map->transform().setEulerAngles({90, 0, 0});
    const engine::Quat snowTurn = snow->transform().rotation();
    const engine::Quat mapTurn = map->transform().rotation();

    const Vec3 camSpots[] = {{0, 5, -10}, {12, 6, 3}, {-40, 2, 80}};
    for (const Vec3& at : camSpots) {
        rig.camera->transform().setPosition(at);
        rig.camera->transform().setEulerAngles({20, 70, 0});
        rig.drive(Vec3(6, 0, 2), 0.5f);
        expectNear(sky->transform().position(), at + Vec3(0, 50, 0), 1e-4f, "sky");
        expectNear(snow->transform().position(), at + Vec3(0, 10, 0), 1e-4f, "snow");
        expectNear(map->transform().position(), rig.bus->transform().position() + Vec3(0, 350, 0),
                   1e-4f, "mini-map");
    }
    EXPECT_NEAR(std::abs(glm::dot(snow->transform().rotation(), snowTurn)), 1.0f, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(map->transform().rotation(), mapTurn)), 1.0f, 1e-6f);
}
