// The camera shake, stepped frame by frame on an object no view moves: its length in frames, the
// exact jitter drawn from the engine's generator, and a restart in the middle of a shake; and on a
// camera that a view places every frame, where the jitter still shows and follows the view.
#include "camera/cam_fix_to.h"
#include "camera/camera_shake.h"
#include "engine/scene/object.h"
#include "engine/base/random.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

using engine::Quat;
using engine::Vec3;

namespace {

constexpr int64_t kFrame = engine::Time::kTicksPerSecond / 60;

struct Pose {
    Vec3 position;
    Quat rotation;
};

// What one shaken frame does to a pose, drawing from `random` in the component's order.
Pose jitter(const Pose& origin, float intensity, engine::Random random) {
    Vec3 p = origin.position + random.insideUnitSphere() * intensity;
    float d[4];
    for (float& v : d) v = random.range(-intensity, intensity) * 0.2f;
    const Quat& o = origin.rotation;
    return {p, glm::normalize(Quat(o.w + d[3], o.x + d[0], o.y + d[1], o.z + d[2]))};
}

struct CameraShaking : ::testing::Test {
    engine::World world;
    engine::GameObject* cam = world.createObject("ShakenCamera");
    CameraShake* shake = cam->addComponent<CameraShake>();

    Pose pose() const { return {cam->transform().position(), cam->transform().rotation()}; }
    // Runs one frame and checks it against the jitter predicted from `origin` at `intensity`.
    void expectShakenFrame(const Pose& origin, float intensity, int n) {
        const Pose want = jitter(origin, intensity, world.random());
        world.frame(kFrame);
        const Pose got = pose();
        EXPECT_NEAR(glm::length(got.position - want.position), 0.0f, 1e-5f) << "frame " << n;
        EXPECT_NEAR(std::abs(glm::dot(got.rotation, want.rotation)), 1.0f, 1e-6f) << "frame " << n;
    }
};

}  // namespace

TEST_F(CameraShaking, LastsEighteenFramesAroundThePoseItStartedFrom) {
    cam->transform().setPosition({4, 7, -2});
    cam->transform().setEulerAngles({15, 200, 0});
    world.frame(kFrame);
    const Pose origin = pose();
    world.frame(kFrame);
    EXPECT_EQ(pose().position, origin.position);  // idle: nothing moves

    shake->Shake();
    for (int n = 1; n <= 18; ++n) expectShakenFrame(origin, 0.09f - 0.005f * float(n - 1), n);
    const Pose last = pose();
    EXPECT_GT(glm::length(last.position - origin.position), 0.0f);
    // The shake is over: the object keeps the last shaken pose.
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_EQ(pose().position, last.position);
    EXPECT_NEAR(std::abs(glm::dot(pose().rotation, last.rotation)), 1.0f, 1e-7f);
}

TEST_F(CameraShaking, ShakeDuringAShakeRestartsFromTheShakenPoseAtFullStrength) {
    cam->transform().setPosition({0, 3, 0});
    shake->Shake();
    for (int n = 0; n < 6; ++n) world.frame(kFrame);
    const Pose shaken = pose();

    shake->Shake();
    for (int n = 1; n <= 18; ++n) expectShakenFrame(shaken, 0.09f - 0.005f * float(n - 1), n);
    const Pose last = pose();
    world.frame(kFrame);
    EXPECT_EQ(pose().position, last.position);
}

TEST(CameraShakeOnAView, JittersAroundWhereTheViewPutsTheCameraEachFrame) {
    engine::World world;
    // A mount driving along +X, and the camera held on it by the mounted view, which comes first
    // on the camera as it does in the gameplay scene.
    engine::GameObject* mount = world.createObject("Mount");
    mount->transform().setPosition({0, 2, 0});
    engine::GameObject* cam = world.createObject("Camera");
    auto* view = cam->addComponent<CamFixTo>();
    view->target = mount;  // the mount it chose when it woke
    auto* shake = cam->addComponent<CameraShake>();
    world.frame(kFrame);
    shake->Shake();
    float largest = 0;
    for (int n = 1; n <= 18; ++n) {
        mount->transform().setPosition({0.5f * float(n), 2, 0});
        world.frame(kFrame);
        const float off = glm::length(cam->transform().position() - mount->transform().position());
        EXPECT_LE(off, 0.09f - 0.005f * float(n - 1) + 1e-5f) << "frame " << n;
        largest = std::max(largest, off);
        const float turned = glm::degrees(
            2 * std::acos(std::min(1.0f, std::abs(glm::dot(cam->transform().rotation(),
                                                           mount->transform().rotation())))));
        EXPECT_LT(turned, 8.0f) << "frame " << n;
    }
    // Drawn: the shake was not undone by the view's own step.
    EXPECT_GT(largest, 0.02f);
    mount->transform().setPosition({20, 2, 0});
    world.frame(kFrame);
    EXPECT_EQ(cam->transform().position(), mount->transform().position());
}
