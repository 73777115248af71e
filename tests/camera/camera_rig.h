#pragma once
// The gameplay scene's camera set-up, loaded from a scene file as a level would carry it: a bus
// (kinematic body, scaled, with an off-centre centre of mass and two cab mounts) and "Main Camera"
// with the chase view enabled and the mounted view disabled. The bus is moved by hand between
// frames, at 60 frames per second, so each test says exactly how it travels.
#include "camera/cam_fix_to.h"
#include "camera/cam_smooth_follow.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace camera_test {

constexpr int64_t kFrame = engine::Time::kTicksPerSecond / 60;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The rig's objects; a test may add its own after them (`extraObjects`, JSON objects with a
// leading comma).
inline constexpr const char* kRigObjects = R"(
  {"id": "bus", "name": "Bus", "tag": "Bus", "scale": [2, 2, 2],
   "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false,
                   "centerOfMass": [0, 1, 0.5]}],
   "children": [{"name": "CameraMounts", "children": [
       {"name": "CabA", "position": [0.4, 1.2, 2.5], "rotation": [10, 0, 0]},
       {"name": "CabB", "position": [-0.4, 1.5, 3.0], "rotation": [5, -8, 0]}]}]},
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera",
   "components": [
     {"type": "Camera"},
     {"type": "CamSmoothFollow", "target": {"path": "Bus"},
      "fixtoCAMERA": {"ref": "cam"}, "smoothCAMERA": {"ref": "cam"}},
     {"type": "CamFixTo", "enabled": false,
      "Pos": {"path": "Bus/CameraMounts/CabA"}, "Pos1": {"path": "Bus/CameraMounts/CabB"}}]},
  {"name": "GamePlay", "components": [{"type": "DisableSmoothFollow"}]})";

struct CameraRig {
    engine::World world;
    engine::GameObject* bus = nullptr;
    engine::GameObject* camera = nullptr;
    CamSmoothFollow* chase = nullptr;
    CamFixTo* mounted = nullptr;

    // "Selected Bus" as the showroom left it; nullopt: never stored.
    explicit CameraRig(std::optional<int> selectedBus = std::nullopt,
                       const std::string& extraObjects = "") {
        engine::log::clearCaptured();
        if (selectedBus) world.prefs().setInt(PrefKeys::SelectedBus, *selectedBus);
        std::string dir = (std::filesystem::temp_directory_path() / "busline-cam-XXXXXX").string();
        if (!::mkdtemp(dir.data())) {
            ADD_FAILURE() << "no scratch directory";
            return;
        }
        const std::filesystem::path file = std::filesystem::path(dir) / "cameras.json";
        std::ofstream(file) << "{\"objects\": [" << kRigObjects << extraObjects << "]}";
        const bool loaded = world.loadSceneFile(file, "CameraRig");
        std::filesystem::remove_all(dir);
        if (!loaded) {
            ADD_FAILURE() << "the camera rig scene did not load";
            return;
        }
        bus = world.find("Bus");
        camera = world.find("Main Camera");
        chase = camera->getComponent<CamSmoothFollow>();
        mounted = camera->getComponent<CamFixTo>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    // Moves the bus by `velocity` (m/s) each frame for `s` seconds.
    void drive(engine::Vec3 velocity, float s) {
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) {
            bus->transform().setPosition(bus->transform().position() + velocity * kFrameSeconds);
            world.frame(kFrame);
        }
    }
    // Turns the bus on the spot to `heading` over `s` seconds.
    void turnTo(float heading, float s) {
        const float from = bus->transform().eulerAngles().y;
        for (int i = 1, n = int(s * 60 + 0.5f); i <= n; ++i) {
            setBusHeading(engine::math::lerpAngle(from, heading, float(i) / float(n)));
            world.frame(kFrame);
        }
    }
    void setBusHeading(float heading) {
        bus->transform().setRotation(engine::math::angleAxis(heading, engine::math::kUp));
    }

    // The heading the camera trails the bus on: from the camera to the bus, seen from above. (The
    // camera's own yaw differs, as it looks at a point above the centre of mass.)
    float trailHeading() const {
        return engine::math::heading(bus->transform().position() - camera->transform().position());
    }
    engine::Vec3 cameraPos() const { return camera->transform().position(); }
};

// Angles compared along the shorter way round, so 359.9 matches 0.
inline void expectHeading(float got, float want, float tol, const std::string& what = "") {
    EXPECT_NEAR(engine::math::deltaAngle(want, got), 0.0f, tol) << what << " heading " << got;
}

inline void expectNear(engine::Vec3 got, engine::Vec3 want, float tol,
                       const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

}  // namespace camera_test
