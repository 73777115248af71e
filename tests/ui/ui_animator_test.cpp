// The widget animator stepped through frames: curves, the four animations' timing and values
// (real or game time, clamping, the scale modes), the spin's callbacks and how it ends, the
// widget's push of the spin switch, and the two-way toggle.
#include "ui/ab_switch.h"
#include "ui/ui_animator.h"
#include "ui/ui_animator_system.h"

#include "engine/anim/curve.h"
#include "engine/registry/field_codec.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Each test starts animations on the shared UIAnimatorSystem, steps whole frames of 1/60 s, and
// reads the widget's transform and the callback counter. An animation takes its first step inside
// the starting call and later ones as frames run, so frame counts are kept a little to either side
// of the nominal duration. The later tests reach the same runner through UIAnimator and AbSwitch.
constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

// Equal keys make the value independent of time, so a test knows the factor whichever step it
// reads.
AnimationCurve constant(float v) { return AnimationCurve::linear({{0, v}, {1, v}}); }
AnimationCurve ramp() { return AnimationCurve::linear({{0, 0}, {1, 1}}); }

struct Animations : ::testing::Test {
    World world;
    GameObject* widget = nullptr;
    GameObject* marker = nullptr;
    int calls = 0;
    void SetUp() override {
        widget = world.createObject("Widget");
        marker = world.createObject("Marker");
        marker->transform().setPosition({100, 50, 0});
        frames(1);  // so that the starting calls below see a frame's duration
    }
    // Looked up on each use, because a destroyed runner is replaced and a stored reference would
    // dangle.
    UIAnimatorSystem& runner() { return UIAnimatorSystem::instance(); }
    // The callback points into the fixture and adds to one counter, so a test with several cases
    // must reset calls itself.
    std::function<void()> count() {
        return [this] { ++calls; };
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
};

}  // namespace

TEST(AnimationCurve, EvaluatesBetweenAndBeyondItsKeys) {
    struct Case {
        AnimationCurve curve;
        float t, value;
    };
    // At 1.5 the linear curve is halfway from 2 down to 0, giving 1. Times outside the keys take
    // the nearest end's value, and a curve without keys gives 0.
    const AnimationCurve lin = AnimationCurve::linear({{0, 0}, {1, 2}, {2, 0}});
    const AnimationCurve smooth = AnimationCurve::smooth({{0, 0}, {0.5f, 1.2f}, {1, 1}});
    for (const Case& c : {Case{lin, 0.5f, 1}, Case{lin, 1.5f, 1}, Case{lin, -3, 0},
                          Case{lin, 9, 0}, Case{smooth, 0.5f, 1.2f}, Case{smooth, 1, 1},
                          Case{smooth, 0, 0}, Case{AnimationCurve(), 0.3f, 0}}) {
        EXPECT_NEAR(c.curve.evaluate(c.t), c.value, 1e-5f) << c.t;
    }
    // A smooth curve rises through its keys without a kink: between 0 and the peak it grows.
    EXPECT_GT(smooth.evaluate(0.3f), smooth.evaluate(0.2f));
    // A straight line to the peak would give 0.6 here; the looser bound leaves room for the smooth
    // shape.
    EXPECT_GT(smooth.evaluate(0.25f), 0.4f);
}

TEST(AnimationCurve, ReadsSceneDataAndRefusesMalformedKeys) {
    NullFieldContext ok;
    AnimationCurve c;
    // A bare array of [time, value] pairs is accepted as well as an object with keys and linear.
    ASSERT_TRUE(FieldCodec<AnimationCurve>::fromJson(
        nlohmann::json::parse(R"([[1, 4], [0, 2]])"), c, ok));
    EXPECT_NEAR(c.evaluate(0), 2, 1e-6f);  // keys are sorted by time
    ASSERT_TRUE(FieldCodec<AnimationCurve>::fromJson(
        nlohmann::json::parse(R"({"keys": [[0, 0], [2, 1]], "linear": true})"), c, ok));
    EXPECT_NEAR(c.evaluate(1), 0.5f, 1e-6f);
    AnimationCurve back;
    ASSERT_TRUE(FieldCodec<AnimationCurve>::fromJson(FieldCodec<AnimationCurve>::toJson(c), back, ok));
    EXPECT_NEAR(back.evaluate(1.5f), 0.75f, 1e-6f);
    for (const char* bad : {R"(3)", R"([[0]])", R"([[0, "a"]])", R"({"points": []})",
                            R"([[0, 1, 2]])", R"({"keys": [], "linear": 1})"}) {
        // A fresh context for each case, so a message left by an earlier one cannot satisfy the
        // check.
        NullFieldContext ctx;
        AnimationCurve kept = c;
        EXPECT_FALSE(FieldCodec<AnimationCurve>::fromJson(nlohmann::json::parse(bad), kept, ctx))
            << bad;
        EXPECT_FALSE(ctx.message.empty()) << bad;
    }
}

TEST_F(Animations, ScaleModesDriveTheirAxesAndZeroTheOthers) {
    // Mode 0 sets all axes to the curve value and ignores the start scale. Modes 1 to 6 multiply
    // the start scale on their own axes: mode 1 gives 2 x 0.5 = 1 and 3 x 0.5 = 1.5, with z at 0.
    // An unknown mode such as 9 leaves the scale alone.
    struct Case {
        int mode;
        Vec3 scale;
    };
    // Start scale (2, 3, 4), curve 0.5 everywhere.
    for (const Case& c : {Case{0, {0.5f, 0.5f, 0.5f}}, Case{1, {1, 1.5f, 0}}, Case{2, {1, 0, 2}},
                          Case{3, {0, 1.5f, 2}}, Case{4, {1, 0, 0}}, Case{5, {0, 1.5f, 0}},
                          Case{6, {0, 0, 2}}, Case{9, {2, 3, 4}}}) {
        // The start scale is read when the animation begins, so the previous case's result must be
        // replaced first.
        widget->transform().setLocalScale({2, 3, 4});
        runner().ToScale(*widget, constant(0.5f), 1, 1, ScaleMode(c.mode));
        const Vec3 s = widget->transform().localScale();  // the first step runs in the call
        EXPECT_NEAR(s.x, c.scale.x, 1e-5f) << "mode " << c.mode;
        EXPECT_NEAR(s.y, c.scale.y, 1e-5f) << "mode " << c.mode;
        EXPECT_NEAR(s.z, c.scale.z, 1e-5f) << "mode " << c.mode;
        // One second is 60 frames; the extra ten let this animation end before the next case
        // scales the same widget.
        frames(70);
    }
    EXPECT_EQ(runner().running(), 0);
}

TEST_F(Animations, FinishesOnceCurveTimePassesAnimTimeScaledBySpeed) {
    struct Case {
        float animTime, speed;
        // The pair brackets the nominal end: 1 s at speed 2 is 0.5 s, or 30 frames, hence 28 and
        // 32. With animTime 0 the starting call does not finish yet, since the time must be passed
        // and not just reached; the next frame does.
        int notYet, done;  // frames after which the callback has not run / has run
    };
    for (const Case& c : {Case{1, 1, 58, 62}, Case{1, 2, 28, 32}, Case{0, 1, 0, 1},
                          Case{0.5f, 1, 28, 32}}) {
        calls = 0;
        runner().Rotate(*widget, ramp(), c.animTime, c.speed, count());
        frames(c.notYet);
        EXPECT_EQ(calls, 0) << c.animTime << " x" << c.speed;
        frames(c.done - c.notYet);
        EXPECT_EQ(calls, 1) << c.animTime << " x" << c.speed;
    }
    // Speed 0: curve time stands still, the widget stays at curve(0) and nothing is called.
    calls = 0;
    runner().Rotate(*widget, AnimationCurve::linear({{0, 0.25f}, {1, 1}}), 1, 0, count());
    frames(300);
    EXPECT_EQ(calls, 0);
    // A curve value of 1 is a full turn, so 0.25 is 90 degrees.
    EXPECT_NEAR(widget->transform().eulerAngles().z, 90, 1e-3f);
}

TEST_F(Animations, MoveClampsItsCurveAndArrivesExactly) {
    widget->transform().setPosition({0, 0, 0});
    // Overshooting curve: the widget never passes the marker.
    runner().Move(*widget, *marker, AnimationCurve::linear({{0, 0}, {0.5f, 1.6f}, {1, 1}}), 1, 1,
                  count());
    marker->transform().setPosition({-500, 0, 0});  // later motion of the marker is not followed
    // Half a second reaches the curve's peak, where an unclamped 1.6 would put the widget at x =
    // 160.
    frames(30);
    EXPECT_NEAR(widget->transform().position().x, 100, 1e-3f);
    frames(40);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(widget->transform().position().x, 100, 1e-4f);
    EXPECT_NEAR(widget->transform().position().y, 50, 1e-4f);

    // A negative animTime jumps straight there, calling back inside the starting call.
    runner().Move(*widget, *marker, ramp(), -1, 1, count());
    // No frame has run since the call, so the callback came from inside it. The new move also read
    // the marker's position afresh, which is why it ends at -500.
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(widget->transform().position().x, -500, 1e-4f);
}

TEST_F(Animations, MovesWaitOutAPauseWhileScalesAndTurnsPlayThrough) {
    world.time().setTimeScale(0);
    int moved = 0, scaled = 0;
    // The curve starts at 0.5 so that the first step, taken even while paused, shows as x = 50.
    runner().Move(*widget, *marker, AnimationCurve::linear({{0, 0.5f}, {1, 1}}), 1, 1,
                  [&] { ++moved; });
    GameObject* other = world.createObject("Other");
    runner().ToScale(*other, ramp(), 1, 1, ScaleMode::xyz, [&] { ++scaled; });
    // Longer than the scale's 60 frames, so it finishes in real time while the move is still held.
    frames(90);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(scaled, 1);
    EXPECT_NEAR(widget->transform().position().x, 50, 1);  // about curve(0), then waiting
    world.time().setTimeScale(1);
    frames(70);
    EXPECT_EQ(moved, 1);
}

TEST_F(Animations, SpinLapsForeverAndOnlyTheCompletionObeysTheSwitch) {
    int laps = 0, completions = 0;
    // The completion callback comes before the lap callback in the arguments; both run at the end
    // of a lap while the switch is on.
    runner().Rotate_Auto(*widget, ramp(), 0.5f, 1, [&] { ++completions; }, [&] { ++laps; });
    frames(95);  // three laps of about 31 frames
    EXPECT_EQ(laps, 3);
    EXPECT_EQ(completions, 3);
    runner().Switch_Rotate_Auto(false);
    // Two more laps, to about frame 155 of 157. Only the lap counter may grow now.
    frames(62);
    EXPECT_EQ(laps, 5);
    EXPECT_EQ(completions, 3);
    // It still turns.
    const float before = widget->transform().eulerAngles().z;
    frames(5);
    EXPECT_NE(widget->transform().eulerAngles().z, before);

    runner().StopRotate_Auto(*widget);
    // The stop is given frames to take effect before the runner is asked what is left.
    frames(2);
    EXPECT_EQ(runner().running(), 0);
    // The sixth lap would have ended near frame 186 and this runs to 204, so a spin that survived
    // the stop would be counted.
    frames(40);
    EXPECT_EQ(laps, 5);
}

TEST_F(Animations, AnimationsEndWithTheirWidgetWithoutCallingBack) {
    runner().Rotate_Auto(*widget, ramp(), 0.5f, 1, count(), count());
    runner().ToScale(*widget, ramp(), 1, 1, ScaleMode::xyz, count());
    frames(10);
    EXPECT_EQ(runner().running(), 2);
    world.destroy(widget);
    // Longer than both the half-second lap and the one-second scale, so any surviving animation
    // would have called back by now.
    frames(80);
    EXPECT_EQ(runner().running(), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(Animations, RunnerIsOneSharedObjectAndComesBackWhenDestroyed) {
    UIAnimatorSystem& first = runner();
    EXPECT_EQ(&first, &runner());
    EXPECT_EQ(first.gameObject().name(), "UIAnimatorSystem");
    EXPECT_TRUE(first.rotateSwitch_Auto);
    world.destroy(&first.gameObject());
    // The frame lets the destruction go through; first must not be used after it.
    frames(1);
    UIAnimatorSystem& second = runner();
    // Checks that the new runner is live instead of comparing addresses, since memory may be
    // reused.
    EXPECT_TRUE(second.gameObject().isLive());
    EXPECT_NE(world.find("UIAnimatorSystem"), nullptr);
}

TEST_F(Animations, WidgetPushesItsSwitchOnlyWhenItChanges) {
    auto* a = widget->addComponent<UIAnimator>();
    EXPECT_TRUE(runner().rotateSwitch_Auto);
    frames(1);  // defaults: switch false, last pushed true, so it pushes false
    EXPECT_FALSE(runner().rotateSwitch_Auto);
    // The widget compares its switch with the value it last pushed, not with the runner's, so a
    // change made directly on the runner stays.
    runner().Switch_Rotate_Auto(true);
    frames(3);  // unchanged since: left alone
    EXPECT_TRUE(runner().rotateSwitch_Auto);
    a->rotateSwitch_Auto = true;
    // Sets the runner to the opposite value, so that only a push from the widget can make it true
    // again.
    runner().Switch_Rotate_Auto(false);
    frames(1);
    EXPECT_TRUE(runner().rotateSwitch_Auto);
    EXPECT_TRUE(a->stateStore);
}

TEST_F(Animations, LoopsPlayForwardAndTheToggleAlternates) {
    auto* panel = widget->addComponent<UIAnimator>();
    // At 0.2 s an animation lasts 12 frames, so each wait of 20 below covers it whole.
    panel->animTime = 0.2f;
    panel->moveCurve = ramp();
    panel->moveCurve_back = ramp();
    panel->targetTransform = marker;
    GameObject* home = world.createObject("Home");
    home->transform().setPosition({-40, 0, 0});
    panel->startTransform = home;
    GameObject* knob = world.createObject("Knob");
    auto* image = knob->addComponent<UIAnimator>();
    image->animTime = 0.2f;
    image->rotationCurve = AnimationCurve::linear({{0, 0}, {0.2f, 0.5f}});
    image->rotationCurve_back = AnimationCurve::linear({{0, 0.5f}, {0.2f, 0}});
    auto* toggle = world.createObject("Toggle")->addComponent<AbSwitch>();
    toggle->BtnImage = image;
    toggle->AbPanel = panel;

    toggle->AbBtn();
    frames(20);
    EXPECT_TRUE(toggle->Switch);
    EXPECT_NEAR(widget->transform().position().x, 100, 1e-4f);
    // The knob turns half a circle in 12 frames, 15 degrees each; a tolerance of 16 allows for
    // ending one frame short.
    EXPECT_NEAR(knob->transform().eulerAngles().z, 180, 16);
    toggle->AbBtn();
    frames(20);
    EXPECT_FALSE(toggle->Switch);
    EXPECT_NEAR(widget->transform().position().x, -40, 1e-4f);
    // Shifting by 20 before the wrap keeps angles just below 360 near zero: 355 becomes -5, while
    // 10 stays 10.
    EXPECT_NEAR(std::fmod(knob->transform().eulerAngles().z + 20, 360.0f) - 20, 0, 16);

    // MoveLoop always plays the forward move while animState stays true.
    panel->MoveLoop();
    frames(20);
    // An alternating move would go back to -40 on this second call.
    panel->MoveLoop();
    frames(20);
    EXPECT_NEAR(widget->transform().position().x, 100, 1e-4f);
}

// A pop or a turn ends at its curve's last value however long the frames are: at 3 frames a
// second, or after one long frame (a scene that took a second to show), the step past the end
// must not leave the widget where the frame before it was.
TEST_F(Animations, EndsAtTheCurvesLastValueWhateverTheFrameTime) {
    const AnimationCurve pop = AnimationCurve::linear({{0, 0.6f}, {0.18f, 1.06f}, {0.3f, 1}});
    const AnimationCurve turn = AnimationCurve::linear({{0, 0}, {0.3f, 0.25f}});
    struct Case {
        const char* name;
        int64_t firstFrame, frame;  // ticks
    };
    const Case cases[] = {
        {"60 fps", kFrame, kFrame},
        {"3 fps", Time::kTicksPerSecond / 3, Time::kTicksPerSecond / 3},
        {"a long first frame", 2 * Time::kTicksPerSecond, kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget->transform().setLocalScale({1, 1, 1});
        world.frame(c.firstFrame);
        calls = 0;
        runner().ToScale(*widget, pop, 0.3f, 1, ScaleMode::xyz, count());
        runner().Rotate(*widget, turn, 0.3f, 1, count());
        EXPECT_NEAR(widget->transform().localScale().x, 0.6f, 1e-5f);  // the first step
        for (int i = 0; i < 40 && calls < 2; ++i) world.frame(i == 0 ? c.firstFrame : c.frame);
        EXPECT_EQ(calls, 2);
        EXPECT_NEAR(widget->transform().localScale().x, 1.0f, 1e-5f);
        EXPECT_NEAR(widget->transform().eulerAngles().z, 90, 1e-3f);
    }
}
