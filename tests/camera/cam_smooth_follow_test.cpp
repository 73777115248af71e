// The chase view, driven through frames: how it settles behind a bus, how it follows the travel
// direction (or the facing), and what a paused frame does to it.
#include "camera_rig.h"

#include <glm/geometric.hpp>

#include <cmath>

using camera_test::CameraRig;
using camera_test::expectHeading;
using camera_test::expectNear;
using engine::Vec3;

namespace {

// Where the chase view puts the camera once it has settled on `heading` behind the bus.
Vec3 settledPosition(const CameraRig& rig, float heading) {
    Vec3 behind = engine::math::angleAxis(heading, engine::math::kUp) * engine::math::kForward;
    return rig.bus->transform().position() - behind * 10.0f + Vec3(0, 5, 0);
}

}  // namespace

// The first frame takes the heading from the bus's facing; heading and height then close in at
// their damping rates per second, and the camera looks 2.5 m above the centre of mass.
TEST(CamSmoothFollow, SettlesBehindTheFacingAndLooksAboveTheCentreOfMass) {
    CameraRig rig;
    rig.bus->transform().setPosition({5, 0, 3});
    rig.setBusHeading(90);

    // From the camera's own pose (heading 0 at height 0), closing 3/s and 2/s of the gap.
    for (int n = 1; n <= 30; ++n) {
        rig.frames(1);
        const float heading = 90.0f * (1.0f - std::pow(1.0f - 3.0f / 60.0f, float(n)));
        const float height = 5.0f * (1.0f - std::pow(1.0f - 2.0f / 60.0f, float(n)));
        Vec3 want = settledPosition(rig, heading);
        want.y = height;
        expectNear(rig.cameraPos(), want, 2e-3f, "frame " + std::to_string(n));
    }

    rig.seconds(5);
    expectHeading(rig.trailHeading(), 90, 0.01f);
    expectNear(rig.cameraPos(), settledPosition(rig, 90), 1e-3f, "settled");
    // Centre of mass (0, 1, 0.5) on a body scaled by 2: divided by the scale, then taken to world
    // space, it sits 1 m up and 0.5 m ahead of the bus.
    const Vec3 lookPoint = Vec3(5.5f, 1.0f, 3.0f) + Vec3(0, 2.5f, 0);
    const Vec3 towardPoint = glm::normalize(lookPoint - rig.cameraPos());
    expectNear(rig.camera->transform().forward(), towardPoint, 1e-4f, "looks at");
    expectNear(rig.camera->transform().up(),
               glm::normalize(glm::cross(towardPoint, glm::cross(engine::math::kUp, towardPoint))),
               1e-4f, "no roll");
}

namespace {

const Vec3 kEast{1, 0, 0}, kNorth{0, 0, 1};

// Drive east, stop, turn on the spot to face north.
void turnAtRest(CameraRig& r) {
    r.drive(kEast * 10.0f, 3);
    r.turnTo(0, 1);
}
// Facing north, roll backwards: the travel direction is south.
void reverse(CameraRig& r) {
    r.drive(kNorth * -4.0f, 6);
}
// Sliding sideways below 1 m/s is standing still; just above it is travel.
void creep(CameraRig& r) {
    r.drive(kEast * 0.9f, 5);
}
void slide(CameraRig& r) {
    r.drive(kEast * 1.5f, 5);
}

struct Manoeuvre {
    const char* name;
    float startHeading;
    void (*run)(CameraRig&);
    bool followVelocity;
    float wantHeading;
};

class ChaseManoeuvres : public ::testing::TestWithParam<Manoeuvre> {};

}  // namespace

// How the heading settles after what the bus did, with the chase following the travel direction
// or the bus's facing. Each starts from a bus that has stood long enough for the view to settle.
TEST_P(ChaseManoeuvres, HeadingSettlesWhereTheBusWent) {
    const Manoeuvre& m = GetParam();
    CameraRig rig;
    rig.chase->followVelocity = m.followVelocity;
    rig.setBusHeading(m.startHeading);
    rig.seconds(4);
    m.run(rig);
    rig.seconds(4);  // standing still at the end
    expectHeading(rig.trailHeading(), m.wantHeading, 0.5f, m.name);
    expectNear(rig.cameraPos(), settledPosition(rig, m.wantHeading), 0.1f, m.name);
}

INSTANTIATE_TEST_SUITE_P(CamSmoothFollow, ChaseManoeuvres,
                         ::testing::Values(Manoeuvre{"TurnAtRestTravel", 90, turnAtRest, true, 90},
                                           Manoeuvre{"TurnAtRestFacing", 90, turnAtRest, false, 0},
                                           Manoeuvre{"ReverseTravel", 0, reverse, true, 180},
                                           Manoeuvre{"ReverseFacing", 0, reverse, false, 0},
                                           Manoeuvre{"Creep", 0, creep, true, 0},
                                           Manoeuvre{"Slide", 0, slide, true, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the time scale at 0 a frame lasts nothing: even if the bus is moved meanwhile there is no
// velocity sample, and heading and height stay; the view carries on normally afterwards.
TEST(CamSmoothFollow, PausedFrameLeavesHeadingAndHeight) {
    CameraRig rig;
    rig.drive(kNorth * 10.0f, 2);
    const float heading = rig.trailHeading();
    const float height = rig.cameraPos().y;

    rig.world.time().setTimeScale(0);
    rig.bus->transform().setPosition(rig.bus->transform().position() + Vec3(3, 1, 0));
    rig.setBusHeading(90);
    rig.frames(3);
    expectHeading(rig.trailHeading(), heading, 1e-3f, "paused");
    EXPECT_NEAR(rig.cameraPos().y, height, 1e-4f);
    // Still 10 m behind the bus horizontally, on the same heading.
    Vec3 gap = rig.bus->transform().position() - rig.cameraPos();
    EXPECT_NEAR(std::hypot(gap.x, gap.z), 10.0f, 1e-3f);

    rig.world.time().setTimeScale(1);
    rig.drive(kNorth * 10.0f, 2);
    expectHeading(rig.trailHeading(), 0, 0.5f, "after the pause");
    EXPECT_TRUE(std::isfinite(rig.cameraPos().x) && std::isfinite(rig.cameraPos().z));
}

// Backing up flips the direction of travel to the front of the bus. The view swings round to it
// at no more than 90 degrees a second, and back again as the bus drives off forward, rather than
// whipping round at the damping rate (which would start at 540 degrees a second).
TEST(CamSmoothFollow, SwingsRoundAtABoundedRateWhenReversing) {
    CameraRig rig;
    rig.seconds(4);
    float before = rig.trailHeading();
    float most = 0;
    auto watch = [&](Vec3 velocity, float s) {
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) {
            rig.drive(velocity, 1.0f / 60.0f);
            const float now = rig.trailHeading();
            most = std::max(most, std::abs(engine::math::deltaAngle(before, now)));
            before = now;
        }
    };
    watch(kNorth * -4.0f, 4);
    expectHeading(rig.trailHeading(), 180, 0.5f, "swung to the front");
    watch(kNorth * 6.0f, 4);
    expectHeading(rig.trailHeading(), 0, 0.5f, "swung back behind");
    EXPECT_LE(most, 90.0f / 60.0f + 0.02f);
    // ...and it does swing at that rate, not at a crawl.
    EXPECT_GT(most, 1.4f);
}

namespace {

// A car (a moving body, as the vehicle's own are) and a trigger volume both cross the camera's
// line to the bus; a wall (inactive until a test raises it) stands across it 6 m behind the bus.
constexpr const char* kWallObjects = R"(,
  {"name": "Wall", "active": false, "position": [0, 0, -6],
   "components": [{"type": "BoxCollider", "size": [20, 20, 0.5]}]},
  {"name": "Zone", "position": [0, 4, -7],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 6, 1]}]},
  {"name": "Car", "position": [0, 4.3, -5],
   "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                  {"type": "BoxCollider", "size": [1, 1, 1]}]})";

}  // namespace

// A solid between the bus and the camera pulls the camera in on the bus's side of it at once;
// with the line clear again it eases back out. Moving bodies (the vehicle's own among them) and
// trigger volumes never pull it in.
TEST(CamSmoothFollow, PullsInFrontOfASolidAndEasesBackOut) {
    CameraRig rig(std::nullopt, kWallObjects);
    rig.seconds(5);
    expectNear(rig.cameraPos(), settledPosition(rig, 0), 1e-3f, "nothing of the world in the way");

    rig.world.findIncludingInactive("Wall")->setActive(true);
    rig.frames(1);
    EXPECT_GT(rig.cameraPos().z, -5.75f) << "in front of the wall's near face";
    rig.seconds(2);
    EXPECT_GT(rig.cameraPos().z, -5.75f);
    EXPECT_LT(rig.cameraPos().z, -5.0f) << "just short of it, not right at the bus";
    // Still on the line to the look-at point, so the bus stays in the middle of the view.
    const Vec3 lookPoint = Vec3(0, 1.0f, 0.5f) + Vec3(0, 2.5f, 0);
    expectNear(rig.camera->transform().forward(), glm::normalize(lookPoint - rig.cameraPos()),
               1e-4f, "looks at the bus");

    rig.world.findIncludingInactive("Wall")->setActive(false);
    Vec3 last = rig.cameraPos();
    float biggestStep = 0;
    for (int i = 0; i < 4 * 60; ++i) {
        rig.frames(1);
        biggestStep = std::max(biggestStep, glm::length(rig.cameraPos() - last));
        last = rig.cameraPos();
    }
    EXPECT_LT(biggestStep, 0.3f) << "eases out, no jump";
    expectNear(rig.cameraPos(), settledPosition(rig, 0), 0.01f, "back at the full distance");
}
