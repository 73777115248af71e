// Tweens through frames: when they finish and call their completion, easing, turning the shorter
// way, rotating from an angle, moving along own or world axes, delays, and objects destroyed
// mid-tween.
#include "engine/tween/tween.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/render/scratch_assets.h"
#include "engine/tween/tween_system.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace busline_test;

namespace {

// Counts calls instead of setting a flag, so a repeated completion shows up. A tween names its
// completion by string, and describe registers Done under the name the tests pass.
struct TweenDoneCounter : Component {
    int done = 0;
    void Done() { ++done; }
    static void describe(TypeBuilder<TweenDoneCounter>& t) {
        t.op("Done", &TweenDoneCounter::Done);
    }
};
BUSLINE_COMPONENT(TweenDoneCounter);

// The counter sits on listener, not on gate, so it can still be read after gate has been
// destroyed.
struct Tweens : ::testing::Test {
    World world;
    GameObject* gate = nullptr;
    GameObject* listener = nullptr;
    TweenDoneCounter* counter = nullptr;
    void SetUp() override {
        gate = world.createObject("Gate");
        listener = world.createObject("Listener");
        counter = listener->addComponent<TweenDoneCounter>();
        log::clearCaptured();
    }
    float yaw() const { return gate->transform().localEulerAngles().y; }
};

}  // namespace

TEST_F(Tweens, RotateToCallsItsCompletionOnceAtTheEnd) {
    tween::rotateTo(*gate, tween::Axis::Y, 90, 0.5f, {listener, "Done"});
    EXPECT_TRUE(tween::isTweening(*gate));
    runFrames(world, 15);  // 0.25 s: ease-out expo is at 1 - 2^-5 of the way
    // No ease is given, so this is the default curve: halfway in time, 1 - 2^(-10 * 0.5) is
    // 0.96875, or about 87.19 of the 90 degrees.
    EXPECT_NEAR(yaw(), 90 * (1 - std::pow(2.0f, -5.0f)), 1e-3);
    runFrames(world, 14);  // 0.483 s
    EXPECT_EQ(counter->done, 0);
    // Frame 29 of 30 is the tight case: the curve is only about 0.11 degrees short, yet the tween
    // must not count as finished.
    EXPECT_LT(yaw(), 90.0f);
    runFrames(world, 1);  // 0.5 s
    EXPECT_EQ(counter->done, 1);
    EXPECT_NEAR(yaw(), 90.0f, 1e-4);
    EXPECT_FALSE(tween::isTweening(*gate));
    runFrames(world, 60);
    EXPECT_EQ(counter->done, 1);
}

TEST_F(Tweens, RotationsTakeTheShorterWayAndKeepTheOtherAxes) {
    gate->transform().setLocalEulerAngles({10, 350, 0});
    // From 350 to 20 is 30 degrees forward or 330 back. Linear easing makes half the time half the
    // angle: 350 + 15 = 365, read back as 5.
    tween::rotateTo(*gate, tween::Axis::Y, 20, 1.0f, {.ease = tween::Ease::Linear});
    runFrames(world, 30);
    EXPECT_NEAR(yaw(), 5.0f, 1e-3);  // through 0, not back round through 180
    runFrames(world, 30);
    EXPECT_NEAR(yaw(), 20.0f, 1e-3);
    EXPECT_NEAR(gate->transform().localEulerAngles().x, 10.0f, 1e-3);
}

TEST_F(Tweens, RotateFromStartsAtTheAngleAndComesBack) {
    GameObject* panel = world.createObject("Panel");
    panel->addComponent<TweenDoneCounter>();
    panel->transform().setLocalEulerAngles({0, 0, 15});
    tween::rotateFrom(*panel, tween::Axis::Z, 90, 0.3f, {.onComplete = "Done"});  // to itself
    // Checked before a frame runs: the call itself puts the panel at 90, and the goal is the 15 it
    // had before the call.
    EXPECT_NEAR(panel->transform().localEulerAngles().z, 90.0f, 1e-3);
    runFrames(world, 18);
    EXPECT_NEAR(panel->transform().localEulerAngles().z, 15.0f, 1e-3);
    EXPECT_EQ(panel->getComponent<TweenDoneCounter>()->done, 1);
}

TEST_F(Tweens, MoveByGoesAlongOwnOrWorldAxes) {
    struct Case {
        bool worldSpace;
        Vec3 end;
    } cases[] = {{false, {2, 0, 0}}, {true, {0, 0, 2}}};
    for (const auto& c : cases) {
        GameObject* o = world.createObject("Mover");
        o->transform().setEulerAngles({0, 90, 0});  // facing +X
        tween::moveBy(*o, {0, 0, 2}, 0.25f, {.worldSpace = c.worldSpace});
        // The move lasts 15 frames; after 8 the object must be on its way, so a jump to the end
        // fails.
        runFrames(world, 8);
        Vec3 mid = o->transform().position();
        EXPECT_GT(glm::length(mid), 0.5f);
        EXPECT_LT(glm::length(mid), 2.0f);
        runFrames(world, 7);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(o->transform().position()[i], c.end[i], 1e-4);
    }
    // Moves add up with whatever else moves the object meanwhile.
    GameObject* o = world.createObject("Both");
    tween::moveBy(*o, {1, 0, 0}, 0.5f);
    // The two moves overlap for 12 frames. Each has to add its own steps: writing absolute
    // positions would let one wipe out the other's axis.
    tween::moveBy(*o, {0, 1, 0}, 0.2f);
    runFrames(world, 30);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-4);
    EXPECT_NEAR(o->transform().position().y, 1.0f, 1e-4);
}

TEST_F(Tweens, ADelayHoldsTheStart) {
    tween::moveBy(*gate, {0, 5, 0}, 0.5f,
                  {.onCompleteTarget = listener, .onComplete = "Done", .delay = 1.0f});
    // The delay takes 60 frames and the move 30 more, so the completion is due on frame 90,
    // counted from the call and not from the start of the motion.
    runFrames(world, 60);
    EXPECT_EQ(gate->transform().position().y, 0.0f);
    runFrames(world, 29);
    EXPECT_GT(gate->transform().position().y, 0.0f);
    EXPECT_EQ(counter->done, 0);
    runFrames(world, 1);
    EXPECT_EQ(counter->done, 1);
}

TEST_F(Tweens, TweensOfDestroyedObjectsDropSilently) {
    tween::rotateTo(*gate, tween::Axis::X, 45, 0.5f, {listener, "Done"});
    runFrames(world, 5);
    world.destroy(gate);
    runFrames(world, 60);
    // The listener is still alive here, so a zero means the tween was dropped, not that nobody
    // could receive the call.
    EXPECT_EQ(counter->done, 0);
    EXPECT_EQ(world.system<TweenSystem>().count(), 0u);
    EXPECT_TRUE(problems().empty());

    // Stopping drops them too, without completion.
    GameObject* bar = world.createObject("Bar");
    tween::moveBy(*bar, {1, 0, 0}, 0.5f, {listener, "Done"});
    runFrames(world, 3);
    tween::stop(*bar);
    runFrames(world, 60);
    EXPECT_EQ(counter->done, 0);
    EXPECT_LT(bar->transform().position().x, 1.0f);
}

TEST(TweenEasing, EveryCurveStartsAtZeroAndEndsAtOne) {
    using tween::Ease;
    // The list is written by hand: a new curve is covered only once it is added here.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InOutSine,
                   Ease::OutExpo, Ease::InOutExpo, Ease::OutBack}) {
        EXPECT_NEAR(tween::evaluate(e, 0), 0.0f, 1e-6) << int(e);
        // The end is compared exactly. The plain out-expo formula gives 1 - 2^-10, about 0.999, at
        // 1, which would leave a tween short of its goal. Progress past 1 must hold the end value.
        EXPECT_EQ(tween::evaluate(e, 1), 1.0f) << int(e);
        EXPECT_EQ(tween::evaluate(e, 2), 1.0f) << int(e);
    }
    EXPECT_NEAR(tween::evaluate(Ease::OutExpo, 0.5f), 1 - 1 / 32.0f, 1e-6);
    EXPECT_NEAR(tween::evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
}
