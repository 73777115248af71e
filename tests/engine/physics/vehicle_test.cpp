// The reference bus on the proving ground, driven through its controller as the game's input
// does: how it accelerates, brakes, turns, reverses, stands, meets a wall, pauses, and crosses a
// trigger.
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody_pause.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/world.h"

#include "engine/physics/reference_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kKmh = 1.0f / 3.6f;
constexpr float kSlope = 2.86241f;  // degrees: a 5% grade

struct Circle {
    Vec2 centre{0};
    float radius = 0;
    float spread = 0;  // largest distance from the circle
};

// The least-squares circle through points on the ground plane.
Circle fitCircle(const std::vector<Vec3>& points) {
    // x² + z² + D x + E z + F = 0, solved in the least-squares sense.
    double m[3][4] = {};
    for (Vec3 p : points) {
        double row[4] = {p.x, p.z, 1.0, -(double(p.x) * p.x + double(p.z) * p.z)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) m[i][j] += row[i] * row[j];
    }
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k) {
            double f = m[k][i] / m[i][i];
            for (int j = i; j < 4; ++j) m[k][j] -= f * m[i][j];
        }
    double x[3];
    for (int i = 2; i >= 0; --i) {
        x[i] = m[i][3];
        for (int j = i + 1; j < 3; ++j) x[i] -= m[i][j] * x[j];
        x[i] /= m[i][i];
    }
    Circle c;
    c.centre = Vec2(float(-x[0] / 2), float(-x[1] / 2));
    c.radius = float(std::sqrt(x[0] * x[0] / 4 + x[1] * x[1] / 4 - x[2]));
    for (Vec3 p : points)
        c.spread = std::max(c.spread, std::abs(glm::length(Vec2(p.x, p.z) - c.centre) - c.radius));
    return c;
}

struct ProvingGround : ::testing::Test {
    World world;
    GameObject* bus = nullptr;
    VehicleController* drive = nullptr;
    Rigidbody* rb = nullptr;

    void SetUp() override {
        bus = loadProvingGroundWithReferenceBus(world);
        ASSERT_NE(bus, nullptr);
        drive = bus->getComponent<VehicleController>();
        rb = bus->getComponent<Rigidbody>();
        ASSERT_NE(drive, nullptr);
        ASSERT_NE(rb, nullptr);
        run(1.0);  // settle on the springs
    }
    // Runs 60 frames a second; `each` sees every frame.
    template <typename F>
    void run(double seconds, F each) {
        int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            world.frame(Time::kTicksPerSecond / 60);
            each();
        }
    }
    void run(double seconds) {
        run(seconds, [] {});
    }
    Vec3 position() const { return bus->transform().position(); }
    // Holds the speed near `target` with the throttle, as a driver creeping along.
    void creep(float target) {
        drive->setThrottleInput(std::clamp((target - drive->speed()) * 0.5f, 0.0f, 1.0f));
    }
};

}  // namespace

TEST_F(ProvingGround, FullThrottlePasses50KmhUnder20SecondsThenLevelsOff) {
    drive->setThrottleInput(1);
    double reached = -1;
    run(30, [&] {
        if (reached < 0 && drive->speed() >= 50 * kKmh) reached = world.time().time() - 1.0;
    });
    ASSERT_GT(reached, 0);
    EXPECT_LT(reached, 20.0);
    EXPECT_GT(reached, 6.0);  // a bus, not a sports car
    float at30 = drive->speed();
    run(20);
    EXPECT_NEAR(drive->speed(), at30, 0.1f);
    EXPECT_LE(drive->speed(), drive->maxSpeed);
    EXPECT_GT(drive->speed(), 0.85f * drive->maxSpeed);
    EXPECT_NEAR(position().x, 0.0f, 0.05f);  // straight on
}

TEST_F(ProvingGround, FullBrakeFrom50KmhStopsWithinThirtyMetres) {
    for (float heavy : {3000.0f, 6000.0f}) {
        SCOPED_TRACE(heavy);
        world.teleport(*bus, {0, 0, 0}, Quat(1, 0, 0, 0));
        drive->setBrakeInput(0);
        rb->setMass(3000);
        drive->setThrottleInput(1);
        run(30, [&] {
            if (drive->speed() >= 50 * kKmh) drive->setThrottleInput(0);
        });
        rb->setVelocity(bus->transform().forward() * (50 * kKmh));
        float from = position().z;
        drive->setBrakeInput(1);
        rb->setMass(heavy);
        run(1.0);
        EXPECT_GT(drive->speed(), 1.0f);  // still rolling after a second: no wall-like stop
        run(9.0);
        EXPECT_LT(std::abs(drive->speed()), 0.05f);
        EXPECT_LT(position().z - from, 30.0f);
        EXPECT_GT(position().z - from, 8.0f);
    }
}

TEST_F(ProvingGround, FullSteerAtWalkingPaceCirclesTheWayItIsTurned) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        world.teleport(*bus, {0, 0, 0}, Quat(1, 0, 0, 0));
        drive->setSteerInput(steer);
        run(8, [&] { creep(1.5f); });  // round into steady turning
        std::vector<Vec3> lap;
        run(70, [&] {
            creep(1.5f);
            lap.push_back(position());
        });
        Circle c = fitCircle(lap);
        EXPECT_GT(c.radius, 10.0f);
        EXPECT_LT(c.radius, 14.0f);
        EXPECT_LT(c.spread, 0.3f);  // a circle, not a spiral
        // Turned right (clockwise from above) the centre lies on the +X side of the start and
        // the heading grows.
        EXPECT_GT(c.centre.x * steer, 9.0f);
        float before = bus->transform().eulerAngles().y;
        run(1, [&] { creep(1.5f); });
        EXPECT_GT(math::deltaAngle(before, bus->transform().eulerAngles().y) * steer, 0.5f);
    }
}

TEST_F(ProvingGround, ReverseThrottleBacksTheBusUp) {
    drive->setThrottleInput(-1);
    run(0.5);
    EXPECT_LT(drive->speed(), 0.0f);
    run(9.5);
    EXPECT_LT(position().z, -25.0f);
    EXPECT_LT(drive->speed(), -0.9f * drive->maxReverseSpeed);
    EXPECT_GE(drive->speed(), -drive->maxReverseSpeed);
    // Forward throttle while rolling back brakes first, then drives forward.
    drive->setThrottleInput(1);
    run(1.0);
    EXPECT_GT(drive->speed(), -drive->maxReverseSpeed + 1);
    run(5.0);
    EXPECT_GT(drive->speed(), 1.0f);
}

TEST_F(ProvingGround, LeftAloneItStandsStillOnFlatGroundAndOnTheSlope) {
    struct Case {
        const char* where;
        Vec3 at;
        float pitch;
        float handbrake;
    };
    const Case cases[] = {
        {"flat", {0, 0, 0}, 0, 0},
        {"flat, handbrake", {0, 0, 0}, 0, 1},
        {"slope facing up", {-60, 5.0f, 100}, -kSlope, 0},
        {"slope facing up, handbrake", {-60, 5.0f, 100}, -kSlope, 1},
        {"slope facing down, handbrake", {-60, 5.0f, 100}, kSlope, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Quat rotation = math::fromEuler({c.pitch, c.pitch > 0 ? 180.0f : 0.0f, 0});
        world.teleport(*bus, c.at, rotation);
        drive->setHandbrakeInput(c.handbrake);
        run(2.0);  // lands on its springs
        Vec3 from = position();
        float fastest = 0;
        run(10.0, [&] { fastest = std::max(fastest, glm::length(rb->velocity())); });
        EXPECT_LT(glm::length(position() - from), 0.05f);
        EXPECT_LT(fastest, 0.05f);
        drive->setHandbrakeInput(0);
    }
}

TEST_F(ProvingGround, TheEndWallStopsItAtTopSpeed) {
    world.teleport(*bus, {0, 0, 1600}, Quat(1, 0, 0, 0));
    rb->setVelocity({0, 0, drive->maxSpeed});
    drive->setThrottleInput(1);
    float furthest = 0;
    run(20, [&] { furthest = std::max(furthest, position().z); });
    // The wall's face is at z = 1849.5 and the bus reaches 6.5 m ahead of its origin.
    EXPECT_LT(furthest, 1849.5f - 6.5f + 0.2f);
    EXPECT_GT(furthest, 1849.5f - 6.5f - 1.0f);
    EXPECT_LT(std::abs(drive->speed()), 0.5f);
}

TEST_F(ProvingGround, PauseHoldsTheBusAndLetsItGoAsItWas) {
    drive->setThrottleInput(1);
    run(6);
    drive->setThrottleInput(0);
    float speed = drive->speed();
    ASSERT_GT(speed, 5.0f);
    auto* pause = bus->getComponent<RigidbodyPause>();
    pause->setPause(true);
    EXPECT_TRUE(rb->isKinematic());
    Vec3 held = position();
    run(3);
    EXPECT_EQ(position(), held);
    pause->setPause(false);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_NEAR(drive->speed(), speed, 0.05f);
    run(1);
    EXPECT_GT(position().z, held.z + 0.9f * speed - 1.0f);
}

TEST_F(ProvingGround, DrivingThroughTheStopZoneIsOneEntryAndOneExit) {
    struct Tally : Component {
        std::vector<std::string> seen;
        std::vector<float> where;
        void note(const std::string& what, Collider& other) {
            seen.push_back(what + " " + other.gameObject().tag());
            where.push_back(transform().position().z);
        }
        void onTriggerEnter(Collider& other) override { note("enter", other); }
        void onTriggerExit(Collider& other) override { note("exit", other); }
    };
    auto* tally = bus->addComponent<Tally>();
    drive->setThrottleInput(0.6f);
    run(40, [&] {
        if (position().z > 80) drive->setThrottleInput(0);
    });
    ASSERT_EQ(tally->seen, (std::vector<std::string>{"enter BusStop", "exit BusStop"}));
    // The zone spans z = 55..65; the bus reaches from 5.5 m behind its origin to 6.5 m ahead.
    // Each event comes within a step of the moment it is due.
    EXPECT_GE(tally->where[0], 55 - 6.5f);
    EXPECT_LT(tally->where[0], 55 - 6.5f + 0.5f);
    EXPECT_GE(tally->where[1], 65 + 5.5f);
    EXPECT_LT(tally->where[1], 65 + 5.5f + 0.5f);
}

TEST_F(ProvingGround, WheelVisualsFollowTheirWheels) {
    GameObject* visual = world.find("Bus/WheelVisuals/WheelFL");
    auto* wheel = world.find("Bus/Wheels/WheelFL")->getComponent<WheelCollider>();
    auto* inner = world.find("Bus/Wheels/WheelFR")->getComponent<WheelCollider>();
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(wheel, nullptr);
    drive->setSteerInput(1);
    drive->setThrottleInput(0.3f);
    run(3);
    EXPECT_TRUE(wheel->isGrounded());
    EXPECT_GT(wheel->rpm(), 10.0f);
    // In a right turn the right wheel, inside, turns further than the left.
    EXPECT_GT(wheel->steerAngle, 20.0f);
    EXPECT_LT(wheel->steerAngle, drive->maxSteerAngle);
    EXPECT_GT(inner->steerAngle, drive->maxSteerAngle);
    Vec3 p;
    Quat r;
    wheel->getWorldPose(p, r);
    EXPECT_LT(glm::length(visual->transform().position() - p), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(visual->transform().rotation(), r)), 0.9999f);
    // The wheel's centre sits a radius above where it touches the road.
    EXPECT_NEAR(p.y - wheel->groundContactPoint().y, wheel->radius, 0.02f);
}
