// The small control components: the pedal and button tilts, the spinner and the tilt sender.
#include "engine/input/input.h"
#include "vehicle/accelerometer_input.h"
#include "vehicle/carcontrolbuttonsanim.h"
#include "vehicle/rotater.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace vehicle_test;

// Checks three small control components, each in a world of its own. The tilt operations are
// invoked by name with the pedal as argument and must reach their angle gradually, within a
// second. The rotater turns its object either at constant speeds or, in manual mode, by the input
// axes. The accelerometer sender passes the sideways tilt to whatever object is named MAIN.
TEST(ControlTilts, EachOperationTurnsItsAxisToItsAngleOverOneSecond) {
    struct Case {
        const char* op;
        int axis;
        float from, to;  // local Euler angle on that axis, degrees in 0..360
    };
    // Angles are kept in 0..360, so 315 and 345 stand for turns of -45 and -15 degrees; the
    // comparisons use deltaAngle to take the short way round.
    const Case cases[] = {
        {"racedown", 0, 0, 45},         {"raceup", 0, 45, 0},         {"breakdown", 0, 0, 30},
        {"breakup", 0, 30, 0},          {"leftbuttondown", 1, 0, 45}, {"leftbuttonup", 1, 45, 0},
        {"rightbuttondown", 1, 0, 315}, {"rightbuttonup", 1, 315, 0}, {"handbrakedown", 2, 0, 345},
        {"handbrakeup", 2, 345, 0},     {"allbutton", 2, 0, 0},  // starts at 90 and swings back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        World w;
        GameObject* pedal = w.createObject("Pedal");
        Vec3 start(0);
        start[c.axis] = c.from;
        pedal->transform().setLocalEulerAngles(start);
        auto* anim = w.createObject("HUD")->addComponent<carcontrolbuttonsanim>();
        ASSERT_TRUE(anim->typeInfo().op(c.op)->invoke(*anim, Value(Ref<GameObject>(pedal))));
        runSeconds(w, 0.5);
        float halfway = pedal->transform().localEulerAngles()[c.axis];
        // Rules out a snap to the end angle. It holds for "allbutton" as well, whose start and end
        // here are both 0.
        EXPECT_GT(std::abs(math::deltaAngle(halfway, c.to)), 0.01f) << "already there at 0.5 s";
        runSeconds(w, 0.5);
        Vec3 end = pedal->transform().localEulerAngles();
        EXPECT_NEAR(math::deltaAngle(end[c.axis], c.to), 0, 1e-2);
        // The two remaining axes started at 0 and must end there.
        for (int other = 0; other < 3; ++other)
            if (other != c.axis) {
                EXPECT_NEAR(math::deltaAngle(end[other], 0), 0, 1e-2);
            }
    }
}

TEST(Rotater, SpinsAboutTheWorldAxesOrFollowsTheInputAxes) {
    World w;
    GameObject* o = w.createObject("Preview");
    auto* spin = o->addComponent<rotater>();
    spin->xSpeed = 0;
    spin->ySpeed = 90;
    spin->zSpeed = 0;
    runSeconds(w, 1);
    // 90 degrees about the world's right axis tips forward down.
    Vec3 f = o->transform().forward();
    EXPECT_NEAR(f.y, -1, 1e-3);

    // Undoes the quarter turn of the first half, so that forward is the plain axis again.
    o->transform().setRotation(Quat(1, 0, 0, 0));
    spin->manual = true;
    spin->xSpeed = 90;
    runSeconds(w, 1);
    // ySpeed is still 90, yet manual mode turns nothing while the axes read 0.
    EXPECT_NEAR(glm::length(o->transform().forward() - math::kForward), 0, 1e-5);  // no input
    // Full deflection for one second at xSpeed 90 makes a quarter turn.
    w.system<Input>().stickEvent("Horizontal", 1);
    runSeconds(w, 1);
    f = o->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-3);  // turned right about up
}

namespace {
struct TiltReceiver : Component {
    std::vector<float> got;
    void SetSteeringVal(float v) { got.push_back(v); }
    static void describe(TypeBuilder<TiltReceiver>& t) {
        // The sender cannot know this test's type, so the method is registered under its name to
        // be reachable.
        t.op("SetSteeringVal", &TiltReceiver::SetSteeringVal);
    }
};
BUSLINE_COMPONENT(TiltReceiver);
}  // namespace

TEST(AccelerometerInput, SendsTheSidewaysTiltToMainEveryFrame) {
    World w;
    w.createObject("Sender")->addComponent<AccelerometerInput>();
    w.frame(kFrame);  // no MAIN: nothing to tell
    // Added after the sender has already run a frame, so a lookup made once at its start would
    // miss it.
    auto* main = w.createObject("MAIN")->addComponent<TiltReceiver>();
    w.system<Input>().setAccelerometer({0.25f, 0, -0.97f});
    runFrames(w, 2);
    // Two frames give two entries, each the x component alone.
    EXPECT_EQ(main->got, (std::vector<float>{0.25f, 0.25f}));
}
