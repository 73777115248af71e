// Controller axes bound to steering and the pedals: the mapping of a raw value through dead zone,
// inversion and pedal travel; the stored bindings and what damage to them does; binding by moving
// an axis; the default that keeps the left stick steering as before; rumble and vibration; and the
// player's controller mapping file.
#include "engine/input/axis_bindings.h"
#include "engine/base/log.h"
#include "engine/input/controller_mappings.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Searches the captured log for a line containing the text. The capture accumulates, so a test
// clears it just before the step it checks; otherwise an earlier message could satisfy the search.
bool logged(std::string_view part) {
    const auto& lines = log::captured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace

TEST(AxisMap, DeadZoneInversionAndPedalTravel) {
    struct Case {
        const char* what;
        // Picks the function under test. Steering goes through centred(), which has no full-range
        // parameter, so fullRange matters only in the pedal rows.
        bool pedal;
        float raw, deadZone;
        bool invert, fullRange;
        float want;
    };
    // Past the dead zone the rest is stretched as (|raw| - deadZone) / (1 - deadZone), so the
    // output starts at 0 instead of jumping. For the stick, (0.595 - 0.19) / 0.81 = 0.5; with the
    // largest zone, (0.95 - 0.9) / 0.1 = 0.5; for the trigger, (0.525 - 0.05) / 0.95 = 0.5. A
    // full-range pedal is first moved from -1..1 to 0..1, so a raw 0 is half way. Inversion flips
    // the raw sign before that, which turns a rest at +1 into a rest at 0.
    const Case cases[] = {
        // Steering: centred, the dead zone cut from the middle and the rest stretched to 1.
        {"stick inside the dead zone", false, 0.15f, 0.19f, false, false, 0},
        {"stick half way past the dead zone", false, 0.595f, 0.19f, false, false, 0.5f},
        {"stick full left", false, -1, 0.19f, false, false, -1},
        {"stick inverted", false, 0.595f, 0.19f, true, false, -0.5f},
        {"no dead zone", false, 0.3f, 0, false, false, 0.3f},
        {"largest dead zone", false, 0.95f, 0.9f, false, false, 0.5f},
        {"past the ends is the end", false, 3, 0.1f, false, false, 1},
        {"not a number reads as centred", false, NAN, 0.1f, false, false, 0},
        // A trigger: rests at 0, pressed to +1; the other half is nothing.
        {"trigger at rest", true, 0, 0.05f, false, false, 0},
        {"trigger half", true, 0.525f, 0.05f, false, false, 0.5f},
        {"trigger full", true, 1, 0.05f, false, false, 1},
        {"trigger's other half", true, -0.8f, 0.05f, false, false, 0},
        // A wheel pedal over the full range, resting at -1.
        {"full-range pedal at rest", true, -1, 0.05f, false, true, 0},
        {"full-range pedal half way", true, 0, 0, false, true, 0.5f},
        {"full-range pedal floored", true, 1, 0.05f, false, true, 1},
        // ... and one resting at +1, pressed towards -1.
        {"inverted pedal at rest", true, 1, 0.05f, true, true, 0},
        {"inverted pedal floored", true, -1, 0.05f, true, true, 1},
        {"inverted half-range pedal", true, -0.525f, 0.05f, true, false, 0.5f},
    };
    for (const Case& c : cases) {
        const float got = c.pedal ? axis_map::pedal(c.raw, c.deadZone, c.invert, c.fullRange)
                                  : axis_map::centred(c.raw, c.deadZone, c.invert);
        // The rescaling divides floats, so the results are compared within a tolerance. A NaN
        // result would fail here too, because no comparison with NaN holds.
        EXPECT_NEAR(got, c.want, 1e-4) << c.what;
    }
}

// Each case stores a single steering value in a fresh store and reads the binding back, so the
// fields not stored show their defaults. A bad value must cost only its own field, be logged once
// and stay in the store.
TEST(AxisBindings, StoredBindingsAreCheckedAndDamageLeavesTheDefaults) {
    struct Case {
        const char* what;
        const char* key;
        // Holds the value together with its type, so a case can store text where a number is
        // expected.
        SettingsStore::StoredValue stored;
        AxisBinding want;  // the steering's
    };
    // What steering reads as when nothing usable is stored. The 0.19 is the stick dead zone handed
    // to AxisBindings below, so the two numbers must be changed together.
    const AxisBinding standard{"Horizontal", 0.19f, false, false};
    const Case cases[] = {
        {"a joystick axis",
         "Axis.Steer.Source",
         std::string("Joystick1.Axis3"),
         {"Joystick1.Axis3", 0.19f}},
        {"a pad axis in another case",
         "Axis.Steer.Source",
         std::string("righty"),
         {"righty", 0.19f}},
        {"no axis at all", "Axis.Steer.Source", std::string(""), {"", 0.19f}},
        {"not an axis", "Axis.Steer.Source", std::string("Joystick.Axis"), standard},
        {"an axis number too long", "Axis.Steer.Source", std::string("Joystick0.Axis1234"),
         standard},
        {"a source of the wrong type", "Axis.Steer.Source", int32_t(2), standard},
        {"its own dead zone", "Axis.Steer.DeadZone", 0.4f, {"Horizontal", 0.4f}},
        {"a dead zone too large", "Axis.Steer.DeadZone", 0.95f, standard},
        {"a negative dead zone", "Axis.Steer.DeadZone", -0.1f, standard},
        {"a dead zone as text", "Axis.Steer.DeadZone", std::string("0.3"), standard},
        {"inverted", "Axis.Steer.Invert", int32_t(1), {"Horizontal", 0.19f, true}},
        {"an inversion that is neither 0 nor 1", "Axis.Steer.Invert", int32_t(7), standard},
    };
    for (const Case& c : cases) {
        SettingsStore store("");
        // Calls the setter that matches the type held in the variant, so a value of the wrong type
        // reaches the store as that type and the reader has to deal with it.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The choice must be made at compile time: the lambda is instantiated for each
                // type in the variant, and a string would not compile as an argument to setInt().
                // Whatever is neither int32_t nor float goes to setString().
                if constexpr (std::is_same_v<T, int32_t>)
                    store.setInt(c.key, v);
                else if constexpr (std::is_same_v<T, float>)
                    store.setFloat(c.key, v);
                else
                    store.setString(c.key, v);
            },
            c.stored);
        // AxisBindings takes the address of this variable and reads it later, so it has to outlive
        // the bindings.
        float stickDeadZone = 0.19f;
        AxisBindings axes(&store, &stickDeadZone);
        // Cleared after construction, so the check below sees only what this first read logs.
        log::clearCaptured();
        const AxisBinding b = axes.binding(DriveAxis::Steer);
        EXPECT_EQ(b.source, c.want.source) << c.what;
        EXPECT_FLOAT_EQ(b.deadZone, c.want.deadZone) << c.what;
        EXPECT_EQ(b.invert, c.want.invert) << c.what;
        // Damage is inferred from the result: each sound case changes the source, the dead zone or
        // the inversion, so a binding equal to the standard one means the value was refused. A new
        // case that validly stores a default, such as "Horizontal" as the source, would be taken
        // for damage and fail the log check.
        const bool damaged =
            b.source == standard.source && b.deadZone == standard.deadZone && !b.invert;
        EXPECT_EQ(logged(c.key), damaged)
            << c.what << ": a damaged value is named in the log, once";
        // The second read goes through the same AxisBindings object with an empty capture, so a
        // repeated warning would show up here.
        log::clearCaptured();
        axes.binding(DriveAxis::Steer);
        EXPECT_FALSE(logged(c.key)) << c.what << ": and not again on every read";
        // Compares variants, so the type must have survived as well as the value. Falling back to
        // a default must not overwrite what the player's file holds.
        EXPECT_EQ(store.get(c.key), c.stored) << c.what << ": the stored value is kept";
    }
}

// Steering borrows the sticks' dead zone for as long as it has none of its own, while the pedals
// have a separate default. The second half covers refused sources and reset().
TEST(AxisBindings, TheSteeringDeadZoneFollowsTheSticksUntilItHasItsOwn) {
    SettingsStore store("");
    float stickDeadZone = 0.3f;
    AxisBindings axes(&store, &stickDeadZone);
    EXPECT_FLOAT_EQ(axes.binding(DriveAxis::Steer).deadZone, 0.3f);
    EXPECT_FLOAT_EQ(axes.binding(DriveAxis::Accelerator).deadZone,
                    AxisBindings::kDefaultPedalDeadZone);
    EXPECT_EQ(axes.binding(DriveAxis::Accelerator).source, "")
        << "the pedals have no axis by default";
    // A setter clamps where a reader refuses: 2.0 is stored as kMaxDeadZone, whereas an oversized
    // value already in the store would fall back to the default.
    axes.setDeadZone(DriveAxis::Steer, 2.0f);
    EXPECT_FLOAT_EQ(store.getFloat("Axis.Steer.DeadZone"), axis_map::kMaxDeadZone);
    // Changes the shared variable after steering has stored its own value. The next read must
    // still give the stored one.
    stickDeadZone = 0.1f;
    EXPECT_FLOAT_EQ(axes.binding(DriveAxis::Steer).deadZone, axis_map::kMaxDeadZone);

    axes.setSource(DriveAxis::Brake, "Joystick0.Axis2");
    axes.setSource(DriveAxis::Brake, "Pedal");  // refused: not an axis
    EXPECT_EQ(axes.binding(DriveAxis::Brake).source, "Joystick0.Axis2");
    axes.setFullRange(DriveAxis::Brake, true);
    axes.setInvert(DriveAxis::Brake, true);
    // All of the brake's fields were set to something other than their defaults or left alone, so
    // the reset has real work to do. It must remove the keys, not write defaults in their place,
    // as the hasKey() check shows.
    axes.reset(DriveAxis::Brake);
    const AxisBinding b = axes.binding(DriveAxis::Brake);
    EXPECT_EQ(b.source, "");
    EXPECT_FALSE(b.invert || b.fullRange);
    EXPECT_FALSE(store.hasKey("Axis.Brake.Source") || store.hasKey("Axis.Brake.FullRange"));
}

// detect() compares two snapshots of the axes and answers with a binding once one has moved far
// enough. For a pedal it also works out the inversion and the range from where the axis rested and
// which way it went.
TEST(AxisBindings, MovingAnAxisFindsItAndThePedalsForm) {
    using Values = std::map<std::string, float>;
    struct Case {
        const char* what;
        DriveAxis role;
        // Axis values by name: rest is the snapshot taken first, now the current one. An axis may
        // be missing from rest.
        Values rest, now;
        std::optional<AxisBinding> want;
    };
    // What counts is the distance from rest, not the value: a pedal going from -1 to 0 has moved
    // by 1, one held at 1 by nothing. A move of 0.4 is too little and 0.7 is enough. A rest near
    // either end means a full-range pedal, inverted if it rests at +1; a rest at 0 means half
    // range, inverted if it is pushed below 0. Steering turned to -0.8 is not inverted, since both
    // directions are in use.
    const Case cases[] = {
        {"nothing moved far enough",
         DriveAxis::Steer,
         {{"Horizontal", 0}},
         {{"Horizontal", 0.4f}},
         std::nullopt},
        {"a wheel turned",
         DriveAxis::Steer,
         {{"Joystick0.Axis0", 0}},
         {{"Joystick0.Axis0", -0.8f}},
         AxisBinding{"Joystick0.Axis0"}},
        {"the axis that moved most wins",
         DriveAxis::Steer,
         {{"Horizontal", 0}, {"RightX", 0}},
         {{"Horizontal", 0.6f}, {"RightX", 0.9f}},
         AxisBinding{"RightX"}},
        {"an axis first seen moved counts from 0",
         DriveAxis::Steer,
         {},
         {{"Joystick2.Axis1", 0.7f}},
         AxisBinding{"Joystick2.Axis1"}},
        {"a pedal held down does not count",
         DriveAxis::Accelerator,
         {{"Joystick0.Axis1", 1}},
         {{"Joystick0.Axis1", 1}},
         std::nullopt},
        {"a trigger",
         DriveAxis::Accelerator,
         {{"TriggerRight", 0}},
         {{"TriggerRight", 1}},
         AxisBinding{"TriggerRight", 0, false, false}},
        {"a half-range pedal pushed below 0",
         DriveAxis::Brake,
         {{"RightY", 0}},
         {{"RightY", -0.9f}},
         AxisBinding{"RightY", 0, true, false}},
        {"a pedal resting at -1",
         DriveAxis::Accelerator,
         {{"Joystick0.Axis1", -1}},
         {{"Joystick0.Axis1", 0}},
         AxisBinding{"Joystick0.Axis1", 0, false, true}},
        {"a pedal resting at +1",
         DriveAxis::Brake,
         {{"Joystick0.Axis2", 1}},
         {{"Joystick0.Axis2", -1}},
         AxisBinding{"Joystick0.Axis2", 0, true, true}},
    };
    for (const Case& c : cases) {
        const auto got = AxisBindings::detect(c.role, c.rest, c.now);
        // Must be an ASSERT: the lines below dereference both optionals, and this proves that they
        // are either both set or both empty.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        if (!got) continue;
        // The dead zone is not compared, so the zeros given for it in the table are only there to
        // reach the later fields.
        EXPECT_EQ(got->source, c.want->source) << c.what;
        EXPECT_EQ(got->invert, c.want->invert) << c.what;
        EXPECT_EQ(got->fullRange, c.want->fullRange) << c.what;
    }
}

// Runs the bindings through a whole World: first the default steering with stick and key together,
// then steering and accelerator bound to axes of their own.
TEST(AxisBindings, BoundAxesDriveAndTheDefaultSteersAsTheLeftStickDid) {
    SettingsStore store("");
    World w(WorldOptions{.prefs = &store});
    Input& in = w.system<Input>();
    // Default: steering is the left stick with the sticks' dead zone, the keys' ramp when further.
    for (float v : {-1.0f, -0.5f, -0.1f, 0.0f, 0.3f, 0.9f}) {
        in.stickEvent("Horizontal", v);
        // Compared with the axis itself and not with fixed numbers, so the two must agree inside
        // the dead zone (-0.1, 0) as well as outside it.
        EXPECT_FLOAT_EQ(in.drive(DriveAxis::Steer), in.axis("Horizontal")) << v;
    }
    // The stick stays at 0.3 while the key is held, so the -1 expected below shows that the input
    // further from the centre wins, not the sum of the two.
    in.stickEvent("Horizontal", 0.3f);
    in.keyEvent("Left", true);
    for (int i = 0; i < 60; ++i) w.frame(Time::kTicksPerSecond / 60);  // the key's ramp reaches -1
    EXPECT_FLOAT_EQ(in.drive(DriveAxis::Steer), -1);
    in.keyEvent("Left", false);
    for (int i = 0; i < 60; ++i) w.frame(Time::kTicksPerSecond / 60);  // and falls back to 0
    EXPECT_EQ(in.drive(DriveAxis::Accelerator), 0);

    // The left stick is still at 0.3 from above, so a result of -0.4 can only come from the new
    // axis. The dead zone is set to 0 to let the value through unchanged; with 0.19 it would be
    // about -0.26.
    in.axisBindings().setSource(DriveAxis::Steer, "Joystick0.Axis0");
    in.axisBindings().setDeadZone(DriveAxis::Steer, 0);
    in.axisBindings().setSource(DriveAxis::Accelerator, "TriggerRight");
    in.stickEvent("Joystick0.Axis0", -0.4f);
    in.stickEvent("TriggerRight", 1);
    EXPECT_FLOAT_EQ(in.drive(DriveAxis::Steer), -0.4f) << "the left stick no longer steers";
    EXPECT_FLOAT_EQ(in.drive(DriveAxis::Accelerator), 1);
    EXPECT_EQ(in.stickValues().count("Joystick0.Axis0"), 1u) << "axes are listed as they were fed";
}

TEST(Rumble, AskedRumblesReachTheDeviceUnlessVibrationIsOff) {
    SettingsStore store("");
    World w(WorldOptions{.prefs = &store});
    Input& in = w.system<Input>();
    EXPECT_TRUE(in.vibration());
    // The strongest request is the middle one, so neither "first wins" nor "last wins" would pass.
    in.rumble(0.3f, 0.2f);
    in.rumble(0.8f, 0.1f);
    in.rumble(0.5f, 0.4f);
    auto r = in.takeRumble();
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->strength, 0.8f) << "the strongest waiting request wins";
    // takeRumble() empties the queue: the weaker requests are dropped along with the one handed
    // out, not played afterwards.
    EXPECT_FALSE(in.takeRumble());
    // One call has a strength that is not a number, the other a negative second argument; either
    // alone must discard the request.
    in.rumble(NAN, 1);
    in.rumble(0.5f, -1);
    EXPECT_FALSE(in.takeRumble()) << "nonsense asks for nothing";

    in.setVibration(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.getInt("Vibration", -1), 0);
    in.rumble(1, 0.5f);
    EXPECT_FALSE(in.takeRumble());
    // Six calls were made and four count: the three valid ones at the start and the one made with
    // vibration off. The two nonsense calls are not counted.
    EXPECT_EQ(in.rumblesAsked(), 4);

    // Text where the switch is stored as an integer. The switch was off just before, so this also
    // shows that the old value is not remembered.
    store.setString("Vibration", "off");
    EXPECT_TRUE(in.vibration()) << "a damaged switch leaves vibration on";
}

TEST(ControllerMappings, AMalformedLineIsReportedByNumberAndTheRestLoad) {
    const auto dir = std::filesystem::temp_directory_path() / "busline-mappings-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "gamecontrollerdb.txt";
    std::ofstream(file)
        << "# my pads\n"
           "\n"
           "030000005e0400008e02000014010000,Pad One,a:b0,b:b1,leftx:a0,platform:Linux,\n"
           "030000005e0400008e020000,Short GUID,a:b0,\n"
           "03000000de280000ff11000001000000,Other Platform,a:b0,platform:Windows,\n"
           "03000000de280000ff11000001000000,Wheel,leftx:a0,righttrigger:a2\n";
    log::clearCaptured();
    const ControllerMappingFile read = readControllerMappings(file);
    EXPECT_TRUE(read.found);
    EXPECT_EQ(read.malformed, 1);
    // An ASSERT, because the next lines index both entries.
    ASSERT_EQ(read.mappings.size(), 2u);
    EXPECT_EQ(read.mappings[0].line, 3);
    EXPECT_EQ(read.mappings[1].line, 6);
    EXPECT_TRUE(logged("line 4")) << "the bad line is named by its number";

    // A file that is not there is reported through found, which lets a caller tell it from one
    // without usable lines.
    EXPECT_FALSE(readControllerMappings(dir / "none.txt").found);
    std::filesystem::remove_all(dir);

    struct Case {
        const char* line;
        bool good;
    };
    // The word xinput is accepted in place of a GUID. The others fail on an empty name, an element
    // without a colon, a platform but no control mapped, a GUID digit that is not hexadecimal, and
    // a line without fields.
    const Case lines[] = {
        {"xinput,XInput Controller,a:b0,", true},
        {"030000005e0400008e02000014010000,,a:b0", false},
        {"030000005e0400008e02000014010000,Pad,a", false},
        {"030000005e0400008e02000014010000,Pad,platform:Linux", false},
        {"030000005e0400008e0200001401000g,Pad,a:b0", false},
        {"just some words", false},
    };
    for (const Case& c : lines) EXPECT_EQ(!mappingProblem(c.line), c.good) << c.line;

    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv() may invalidate the pointer getenv() returned. After this,
    // config serves only to tell whether the variable was set.
    const std::string kept = config ? config : "";
    setenv("XDG_CONFIG_HOME", "/somewhere", 1);
    EXPECT_EQ(controllerMappingsPath(),
              std::filesystem::path("/somewhere/busline/gamecontrollerdb.txt"));
    // A relative value is ignored, as the base directory rules say: the file is under HOME.
    setenv("XDG_CONFIG_HOME", "somewhere", 1);
    const char* home = std::getenv("HOME");
    // Without a HOME there is no expected path to build, so the check is skipped.
    if (home && *home) {
        EXPECT_EQ(controllerMappingsPath(),
                  std::filesystem::path(home) / ".config/busline/gamecontrollerdb.txt");
    }
    // Tests the pointer and not whether kept is empty: a variable set to nothing differs from one
    // that is unset. Later tests in this process would otherwise see the changed directory.
    if (config)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
