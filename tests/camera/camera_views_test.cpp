// The mounted view and the switches between views: the mount chosen per bus model, the camera
// button's toggle, and the crash stop with its delayed resume.
#include "camera_rig.h"

#include "camera/disable_smooth_follow.h"

#include <algorithm>
#include <optional>

using camera_test::CameraRig;
using camera_test::expectHeading;
using camera_test::expectNear;
using engine::Vec3;

namespace {

// Stands in for the orbit view that some scenes may carry; the toggle must only ever switch it off.
struct StandInOrbitView : engine::Component {};
BUSLINE_COMPONENT(StandInOrbitView);

void expectOnMount(const CameraRig& rig, const char* mount) {
    const engine::Transform& m =
        rig.world.find(std::string("Bus/CameraMounts/") + mount)->transform();
    expectNear(rig.cameraPos(), m.position(), 1e-4f, mount);
    const float dot = std::abs(glm::dot(rig.camera->transform().rotation(), m.rotation()));
    EXPECT_NEAR(dot, 1.0f, 1e-5f) << mount << " rotation";
}

}  // namespace

struct MountCase {
    std::optional<int> selectedBus;
    const char* mount;
};

class MountByModel : public ::testing::TestWithParam<MountCase> {};

// The mount is chosen from "Selected Bus" when the camera is created; storing another model
// during the level changes nothing. Mounted, the camera rides and turns with the bus.
TEST_P(MountByModel, CameraRidesTheCabOfTheSelectedModel) {
    const MountCase& c = GetParam();
    CameraRig rig(c.selectedBus);
    rig.world.prefs().setInt(PrefKeys::SelectedBus, c.selectedBus == 2 ? 1 : 2);
    rig.frames(2);
    rig.chase->changeCamera();
    rig.frames(1);
    expectOnMount(rig, c.mount);

    rig.setBusHeading(35);
    rig.drive(Vec3(3, 0, 4), 1);
    expectOnMount(rig, c.mount);
}

INSTANTIATE_TEST_SUITE_P(CamFixTo, MountByModel,
                         ::testing::Values(MountCase{1, "CabA"}, MountCase{2, "CabB"},
                                           MountCase{3, "CabA"}, MountCase{4, "CabB"},
                                           MountCase{5, "CabB"}, MountCase{6, "CabB"},
                                           MountCase{std::nullopt, "CabA"},
                                           // no model: model 1's body shows, so its cab's mount
                                           MountCase{0, "CabA"}, MountCase{9, "CabA"}));

// Chase → mounted → chase; the orbit view is off after either press, and with neither view
// enabled the button does nothing.
TEST(CamSmoothFollow, CameraButtonTogglesViewsAndKeepsOrbitOff) {
    CameraRig rig(4);
    auto* orbit = rig.camera->addComponent<StandInOrbitView>();
    rig.chase->CamMouseOrbit = orbit;
    rig.drive(Vec3(0, 0, 8), 2);

    rig.chase->changeCamera();
    EXPECT_FALSE(rig.chase->enabled());
    EXPECT_TRUE(rig.mounted->enabled());
    EXPECT_FALSE(orbit->enabled());
    rig.drive(Vec3(0, 0, 8), 1);
    expectOnMount(rig, "CabB");

    orbit->setEnabled(true);
    rig.chase->changeCamera();
    EXPECT_TRUE(rig.chase->enabled());
    EXPECT_FALSE(rig.mounted->enabled());
    EXPECT_FALSE(orbit->enabled());
    rig.drive(Vec3(0, 0, 8), 4);
    expectHeading(rig.trailHeading(), 0, 0.5f);
    Vec3 gap = rig.bus->transform().position() - rig.cameraPos();
    EXPECT_NEAR(std::hypot(gap.x, gap.z), 10.0f, 1e-3f);

    rig.chase->setEnabled(false);
    orbit->setEnabled(true);
    rig.chase->changeCamera();
    EXPECT_FALSE(rig.chase->enabled());
    EXPECT_FALSE(rig.mounted->enabled());
    EXPECT_TRUE(orbit->enabled());
}

// A view missing what it needs names the field once, however often the button is pressed; a
// camera mount missing for the picked model names the model as well.
TEST(CamSmoothFollow, WithoutAMountedViewTheButtonDoesNothingAndSaysSoOnce) {
    CameraRig rig(4);
    rig.chase->fixtoCAMERA = nullptr;
    rig.frames(1);
    rig.chase->changeCamera();
    rig.chase->changeCamera();
    EXPECT_TRUE(rig.chase->enabled());
    EXPECT_FALSE(rig.mounted->enabled());
    rig.world.createObject("SpareView")->addComponent<CamFixTo>();
    const auto& lines = engine::log::captured();
    for (const char* line :
         {"[warning] CamSmoothFollow on 'Main Camera': field 'fixtoCAMERA' is not set; the camera "
          "button does nothing",
          "[warning] CamFixTo on 'SpareView': field 'Pos1' is not set; bus model 4 has no camera "
          "mount"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

// A crash stops the chase at once and the camera stays put; enableSmoothFollow brings it back
// one delayed call (0.001 s) later, from where it stopped: the heading is still the old travel
// direction, not the bus's new facing.
TEST(DisableSmoothFollow, CrashStopsTheChaseAndTheResumeKeepsItsState) {
    CameraRig rig;
    engine::GameObject* controller = rig.world.find("GamePlay");
    rig.drive(Vec3(0, 0, 10), 3);

    ASSERT_TRUE(controller->sendMessage("disableSmoothFollow"));
    EXPECT_FALSE(rig.chase->enabled());
    const Vec3 stoppedAt = rig.cameraPos();
    const engine::Quat lookingAt = rig.camera->transform().rotation();
    rig.drive(Vec3(0, 0, 10), 1);
    rig.turnTo(90, 1);
    expectNear(rig.cameraPos(), stoppedAt, 1e-5f, "while stopped");

    auto* toggle = controller->getComponent<DisableSmoothFollow>();
    toggle->enableSmoothFollow();
    rig.world.frame(engine::Time::kTicksPerSecond / 2000);  // 0.0005 s
    EXPECT_FALSE(rig.chase->enabled());
    expectNear(rig.cameraPos(), stoppedAt, 1e-5f, "before the delayed call");
    EXPECT_NEAR(std::abs(glm::dot(rig.camera->transform().rotation(), lookingAt)), 1.0f, 1e-6f);
    rig.world.frame(engine::Time::kTicksPerSecond / 2000);  // 0.001 s
    EXPECT_TRUE(rig.chase->enabled());

    rig.seconds(4);
    expectHeading(rig.trailHeading(), 0, 0.5f, "resumed");
}
