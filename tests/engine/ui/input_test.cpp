// Keys, axes and the back key as the game reads them frame by frame.
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One frame at 60 per second, in whole ticks. The ramp values expected below depend on this
// length.
constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

// What a component saw of one key in each frame's update: 'd' down, 'u' up, 'h' held, '.' none.
struct KeyWatch : Component {
    std::string key = "Space";
    std::string seen;
    // Reads the keys from inside update, the way game code does. The fixed order of the checks
    // makes a press read "dh" and a tap "du".
    void update() override {
        Input& in = world().system<Input>();
        std::string f;
        if (in.keyDown(key)) f += 'd';
        if (in.keyUp(key)) f += 'u';
        if (in.key(key)) f += 'h';
        // An idle frame still writes a dot, so the position in the string tells which frame an
        // entry belongs to.
        seen += (f.empty() ? "." : f) + " ";
    }
};

}  // namespace

TEST(InputSystem, KeysGoDownAndUpForExactlyOneFrame) {
    World w;
    Input& in = w.system<Input>();
    auto* watch = w.createObject("Watch")->addComponent<KeyWatch>();
    w.frame(kFrame);
    in.keyEvent("space", true);  // any case
    w.frame(kFrame);
    in.keyEvent("SPACE", true);  // a repeat while held changes nothing
    w.frame(kFrame);
    in.keyEvent("Space", false);
    w.frame(kFrame);
    w.frame(kFrame);
    in.keyEvent("Space", true);  // a tap between two frames is not lost
    in.keyEvent("Space", false);
    w.frame(kFrame);
    w.frame(kFrame);
    // Seven frames: idle, pressed, held through the repeat, released, idle, tapped, idle. In the
    // tap the key is already up when update looks, so there is no 'h'.
    EXPECT_EQ(watch->seen, ". dh h u . du . ");
}

TEST(InputSystem, TheBackKeyIsEscapeOrTheControllersBack) {
    World w;
    Input& in = w.system<Input>();
    for (const char* key : {"Escape", "PadBack"}) {
        in.keyEvent(key, true);
        w.frame(kFrame);
        EXPECT_TRUE(in.backPressed()) << key;
        w.frame(kFrame);
        EXPECT_FALSE(in.backPressed()) << key << " while still held";
        // The release gets a frame of its own, so the second key starts with nothing held.
        in.keyEvent(key, false);
        w.frame(kFrame);
    }
    in.keyEvent("Return", true);
    w.frame(kFrame);
    EXPECT_FALSE(in.backPressed());
}

TEST(InputSystem, AxesComeFromKeysAndFromTheStickPastItsDeadZone) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        float stickX, stickY;
        float horizontal, vertical;  // raw values
    };
    // The half-way row fixes the dead zone at 0.19: (0.595 - 0.19) / (1 - 0.19) = 0.5, so values
    // restart from 0 at its edge. In the last row the larger magnitude wins outright; key and
    // stick are not summed.
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, 0},
        {"arrow right", {"Right"}, 0, 0, 1, 0},
        {"A and S", {"A", "S"}, 0, 0, -1, -1},
        {"left and right cancel", {"Left", "Right"}, 0, 0, 0, 0},
        {"d-pad up", {"PadUp"}, 0, 0, 0, 1},
        {"stick inside the dead zone", {}, 0.15f, -0.1f, 0, 0},
        {"stick half way", {}, 0.595f, -1, 0.5f, -1},
        {"a key beats a smaller stick", {"Left"}, 0.5f, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // A new world for each case, since the keys are never released and would stay held into
        // the next one.
        World w;
        Input& in = w.system<Input>();
        for (const char* k : c.keys) in.keyEvent(k, true);
        in.stickEvent("Horizontal", c.stickX);
        in.stickEvent("Vertical", c.stickY);
        w.frame(kFrame);
        EXPECT_NEAR(in.axisRaw("Horizontal"), c.horizontal, 1e-4f) << c.what;
        EXPECT_NEAR(in.axisRaw("Vertical"), c.vertical, 1e-4f) << c.what;
    }
}

TEST(InputSystem, KeyboardAxesRampUpAndFallBackOverTime) {
    World w;
    Input& in = w.system<Input>();
    in.keyEvent("Right", true);
    for (int i = 0; i < 10; ++i) w.frame(kFrame);  // 1/6 s at 3 per second: half way
    EXPECT_NEAR(in.axis("Horizontal"), 0.5f, 1e-3f);
    for (int i = 0; i < 10; ++i) w.frame(kFrame);
    EXPECT_NEAR(in.axis("Horizontal"), 1.0f, 1e-3f);
    in.keyEvent("Right", false);
    in.keyEvent("Left", true);  // reversing snaps through the middle
    w.frame(kFrame);
    // The axis drops from 1 to 0 at once and then ramps for one frame, 3 / 60 = 0.05 towards the
    // left. Without the snap it would still be near 0.95.
    EXPECT_NEAR(in.axis("Horizontal"), -0.05f, 1e-3f);
    in.keyEvent("Left", false);
    for (int i = 0; i < 5; ++i) w.frame(kFrame);
    // Falling back must stop at zero: overshooting to the other side would fail here too.
    EXPECT_NEAR(in.axis("Horizontal"), 0.0f, 1e-6f);
}
