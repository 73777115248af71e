// The on-screen wheel turned by real pointer events through the UI, as a finger turns it.
#include "vehicle/steering_wheel.h"

#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;
using namespace vehicle_test;

namespace {

struct Wheel : ::testing::Test {
    World w;
    GameObject* image = widget(w, canvas(w), "SteeringWheel", {200, 200});
    SteeringWheel* wheel = image->addComponent<SteeringWheel>();
    const Vec2 centre{640, 360};

    void SetUp() override {
        wheel->UI_Element = Ref<Graphic>(image->getComponent<Image>());
        w.frame(kFrame);
    }
    // Points on a circle round the centre, `degrees` clockwise from straight up.
    static Vec2 at(float degrees, float radius = 90) {
        float a = degrees * math::kDeg2Rad;
        return {std::sin(a) * radius, std::cos(a) * radius};
    }
    void pointer(PointerPhase phase, Vec2 offset) {
        w.system<Input>().pointerEvent(0, phase, centre + offset);
        w.frame(kFrame);
    }
    // Down at the first point, through the others, up at the last.
    void drag(const std::vector<Vec2>& path) {
        pointer(PointerPhase::Down, path.front());
        for (size_t i = 1; i < path.size(); ++i) pointer(PointerPhase::Move, path[i]);
        pointer(PointerPhase::Up, path.back());
    }
    std::vector<Vec2> arc(float from, float to, float step = 10) {
        std::vector<Vec2> path;
        for (float d = from; step > 0 ? d <= to : d >= to; d += step) path.push_back(at(d));
        return path;
    }
};

}  // namespace

TEST_F(Wheel, ClockwiseOnEitherHalfTurnsRightAndTheImageShowsIt) {
    wheel->wheelReleasedSpeed = 0;
    EXPECT_EQ(wheel->centerPoint, centre);
    // The test's arcs stay off the vertical, where the halves meet.
    pointer(PointerPhase::Down, at(5));
    EXPECT_TRUE(wheel->wheelBeingHeld);
    for (Vec2 p : arc(15, 95)) pointer(PointerPhase::Move, p);
    EXPECT_NEAR(wheel->wheelAngle, 90, 1e-3);
    EXPECT_NEAR(wheel->SteerInputNewVal, 0.5f, 1e-5);
    // Clockwise on screen is a negative turn about the view axis.
    EXPECT_NEAR(image->transform().localEulerAngles().z, 270, 1e-2);
    pointer(PointerPhase::Up, at(95));
    EXPECT_FALSE(wheel->wheelBeingHeld);

    // From the bottom round to the left is clockwise too; the next press goes on from 90.
    drag(arc(185, 275));
    EXPECT_NEAR(wheel->wheelAngle, 180, 1e-3);
    drag(arc(275, 185, -10));
    EXPECT_NEAR(wheel->wheelAngle, 90, 1e-3);
}

TEST_F(Wheel, TurningPastTheLimitStopsAtPlusOrMinusOne) {
    wheel->wheelReleasedSpeed = 0;
    drag(arc(5, 535));
    EXPECT_EQ(wheel->wheelAngle, 180);
    EXPECT_EQ(wheel->SteerInputNewVal, 1);
    drag(arc(-5, -715, -10));
    EXPECT_EQ(wheel->wheelAngle, -180);
    EXPECT_EQ(wheel->SteerInputNewVal, -1);
}

TEST_F(Wheel, PassingThroughTheCentreZoneNeitherTurnsNorJumps) {
    wheel->wheelReleasedSpeed = 0;
    // From the top into the centre zone and out at the bottom left: the pointer's angle swings
    // by 160 degrees in the zone, and none of it may count, then or on the way out.
    drag({at(0), at(200, 15), at(200, 60), at(210, 90)});
    EXPECT_NEAR(wheel->wheelAngle, 10, 1e-3);  // only the last step, 200 -> 210 clockwise

    // Just outside the zone the same move counts.
    wheel->wheelAngle = 0;
    drag({at(0), at(90, 21)});
    EXPECT_NEAR(wheel->wheelAngle, 90, 1e-3);
}

TEST_F(Wheel, ReleasedItReturnsToTheCentreAtTheReleaseSpeed) {
    drag(arc(5, 95));
    ASSERT_NEAR(wheel->wheelAngle, 90, 4);  // the release frame already returns a little
    float released = wheel->wheelAngle;
    runSeconds(w, 0.25);
    EXPECT_NEAR(wheel->wheelAngle, released - 50, 0.5);  // 200 degrees per second
    EXPECT_NEAR(wheel->SteerInputNewVal, wheel->wheelAngle / 180, 1e-5);
    runSeconds(w, 0.15);
    EXPECT_GT(wheel->wheelAngle, 0);
    runSeconds(w, 0.1);
    EXPECT_EQ(wheel->wheelAngle, 0);
    EXPECT_EQ(wheel->SteerInputNewVal, 0);
}

TEST_F(Wheel, TheHorizontalAxisTurnsItWhenNoFingerHoldsIt) {
    Input& input = w.system<Input>();
    input.keyEvent("Right", true);
    runSeconds(w, 0.5);  // keys ramp the axis to 1 in a third of a second
    EXPECT_EQ(wheel->wheelAngle, 180);
    EXPECT_EQ(wheel->SteerInputNewVal, 1);
    input.keyEvent("Right", false);
    runSeconds(w, 0.5);
    input.stickEvent("Horizontal", -0.5f);
    w.frame(kFrame);
    EXPECT_LT(wheel->wheelAngle, -30);

    // A finger on the wheel wins over the stick.
    pointer(PointerPhase::Down, at(0));
    float held = wheel->wheelAngle;
    runFrames(w, 5);
    EXPECT_EQ(wheel->wheelAngle, held);
}
