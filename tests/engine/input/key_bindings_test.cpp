// The player's own keys: stored per action, checked when read, one action per key.
#include "engine/input/input.h"
#include "engine/input/key_bindings.h"
#include "engine/base/log.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Keys = std::vector<std::string>;

// The store is declared before the bindings because they take its address: members are built in
// this order and destroyed in reverse. Each test starts with three actions on their default keys.
struct Bindings : ::testing::Test {
    SettingsStore store{""};
    KeyBindings b{&store};
    void SetUp() override {
        b.declare("Accelerate", {"Up", "W"});
        b.declare("Horn", {"H"});
        b.declare("Lights", {"L"});
    }
};

}  // namespace

TEST_F(Bindings, StoredListsAreCheckedAndDamagedOnesLeaveTheDefaults) {
    struct Case {
        const char* what;
        const char* stored;  // under Keys.Accelerate
        Keys want;
    };
    const Case cases[] = {
        {"the player's own", "I,PadA", {"I", "PadA"}},
        {"no keys at all", "", {}},
        {"an empty name", "I,,K", {"Up", "W"}},
        {"a trailing comma", "I,", {"Up", "W"}},
        {"a control character", "I\x07", {"Up", "W"}},
        {"too many keys", "A,B,C,E,F", {"Up", "W"}},
        {"the same key twice", "I,i", {"Up", "W"}},
        {"an overlong name", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {"Up", "W"}},
        {"a name no key goes by", "I,Foo", {"Up", "W"}},
        {"names in another case", "left shift,pada", {"Left Shift", "PadA"}},
        {"the comma key, written out", "Comma,I", {",", "I"}},
    };
    for (const Case& c : cases) {
        SettingsStore s("");
        // Stored before the action is declared, as it would be when a settings file has already
        // been loaded.
        s.setString("Keys.Accelerate", c.stored);
        KeyBindings k(&s);
        k.declare("Accelerate", {"Up", "W"});
        EXPECT_EQ(k.keys("Accelerate"), c.want) << c.what;
        EXPECT_EQ(s.getString("Keys.Accelerate"), c.stored) << c.what << ": the stored value is kept";
    }
    SettingsStore wrongType("");
    wrongType.setInt("Keys.Accelerate", 3);
    KeyBindings k(&wrongType);
    k.declare("Accelerate", {"Up", "W"});
    EXPECT_EQ(k.keys("Accelerate"), (Keys{"Up", "W"}));
}

// Follows one set of bindings through a chain of changes, so each expectation depends on the steps
// before it. bind() and assign() return the conflict they met; an empty result means there was
// none, not that the change was made.
TEST_F(Bindings, AKeyAnotherActionHoldsIsRefusedUnlessTakenOver) {
    auto conflict = b.bind("Horn", 0, "l");
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->action, "Lights");
    EXPECT_EQ(b.keys("Horn"), (Keys{"H"}));
    // A refused change must write nothing, or the defaults would be frozen into the store.
    EXPECT_FALSE(store.hasKey("Keys.Horn"));

    // With takeover the key moves: Horn gets L and Lights is left with no keys. That empty list is
    // stored as well, so Lights does not get its default back and clash with Horn.
    EXPECT_FALSE(b.bind("Horn", 0, "L", true));
    EXPECT_EQ(b.keys("Horn"), (Keys{"L"}));
    EXPECT_EQ(b.keys("Lights"), Keys{});
    EXPECT_EQ(store.getString("Keys.Horn"), "L");
    EXPECT_EQ(store.getString("Keys.Lights"), "");

    // A second slot is appended; rebinding an action's own key only moves it.
    EXPECT_FALSE(b.bind("Accelerate", 5, "I"));
    EXPECT_EQ(b.keys("Accelerate"), (Keys{"Up", "W", "I"}));
    EXPECT_FALSE(b.bind("Accelerate", 0, "W"));
    EXPECT_EQ(b.keys("Accelerate"), (Keys{"W", "I"}));

    // The out-parameter reports a change turned down for a reason other than a conflict, here an
    // empty key name and an unknown action. The return value alone would look like success.
    bool refused = false;
    EXPECT_FALSE(b.bind("Horn", 0, "", false, &refused));
    EXPECT_TRUE(refused);
    EXPECT_FALSE(b.bind("NoSuchAction", 0, "J", false, &refused));
    EXPECT_TRUE(refused);

    // The comma key is spelt out in the stored list, whose keys commas separate.
    EXPECT_FALSE(b.assign("Horn", {",", "PadA"}));
    EXPECT_EQ(store.getString("Keys.Horn"), "Comma,PadA");
    // A second object on the same store has to turn the spelt-out name back into the comma key,
    // which proves the round trip.
    KeyBindings again(&store);
    again.declare("Horn", {"H"});
    EXPECT_EQ(again.keys("Horn"), (Keys{",", "PadA"}));

    // assign() gives an action exactly its keys, refusing another action's unless taken over.
    auto taken = b.assign("Horn", {"W"});
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->action, "Accelerate");
    EXPECT_FALSE(b.assign("Horn", {"W", "J"}, true));
    EXPECT_EQ(b.keys("Horn"), (Keys{"W", "J"}));
    EXPECT_EQ(b.keys("Accelerate"), (Keys{"I"}));
    EXPECT_FALSE(b.assign("Horn", {"NoSuchKey"}, false, &refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(b.keys("Horn"), (Keys{"W", "J"}));

    b.resetAll();
    EXPECT_EQ(b.keys("Horn"), (Keys{"H"}));
    EXPECT_EQ(b.keys("Lights"), (Keys{"L"}));
    EXPECT_FALSE(store.hasKey("Keys.Horn")) << "defaults are not stored";
}

// Binds a key, saves, then builds a new store and world from the same file to stand in for a
// restart.
TEST(InputBindings, TheDrivingAxesFollowTheBoundKeysAndSurviveARestart) {
    const auto file = std::filesystem::temp_directory_path() / "busline_bindings_test.json";
    // A file left by an interrupted run would bring its own bindings, so it is removed first.
    // Removing a path that does not exist is not an error.
    std::filesystem::remove(file);
    constexpr int64_t kFrame = Time::kTicksPerSecond / 60;
    {
        SettingsStore store(file);
        World w(WorldOptions{.prefs = &store});
        Input& in = w.system<Input>();
        // No conflict is expected, and without the binding the rest of the test would mean
        // nothing, hence the ASSERT.
        ASSERT_FALSE(in.bindings().bind("SteerLeft", 0, "J"));
        store.save();
        in.keyEvent("J", true);
        // The raw axis is read after a frame has run, and one frame is enough for it to reach its
        // full -1, without the ramp that drive() shows.
        w.frame(kFrame);
        EXPECT_EQ(in.axisRaw("Horizontal"), -1.0f);
    }
    SettingsStore store(file);
    World w(WorldOptions{.prefs = &store});
    Input& in = w.system<Input>();
    in.keyEvent("J", true);
    w.frame(kFrame);
    EXPECT_EQ(in.axisRaw("Horizontal"), -1.0f) << "the binding came back with the settings file";
    // J is released first, otherwise it could still account for the -1 expected from the d-pad.
    in.keyEvent("J", false);
    in.keyEvent("PadLeft", true);  // the d-pad always steers
    w.frame(kFrame);
    EXPECT_EQ(in.axisRaw("Horizontal"), -1.0f);
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".bak");
}

TEST(InputBindings, TheStoredDeadZoneIsUsedWhenItIsOne) {
    // Values outside the range fall back to 0.19 and are not clamped: 0.95 does not become 0.9.
    // The entry "text" is a marker for the branch below, since std::stof() would throw on it.
    const std::pair<const char*, float> cases[] = {{"0.3", 0.3f}, {"0.95", 0.19f}, {"-1", 0.19f}, {"text", 0.19f}};
    for (const auto& [stored, want] : cases) {
        SettingsStore store("");
        if (std::string(stored) == "text") store.setString("PadDeadZone", "wide");
        else store.setFloat("PadDeadZone", std::stof(stored));
        World w(WorldOptions{.prefs = &store});
        EXPECT_FLOAT_EQ(w.system<Input>().deadZone, want) << stored;
    }
    SettingsStore store("");
    World w(WorldOptions{.prefs = &store});
    // The setter does clamp: 2.0 becomes 0.9, both in the live field and in the store, so the
    // stored value is one that the next start will accept.
    w.system<Input>().setDeadZone(2.0f);
    EXPECT_FLOAT_EQ(w.system<Input>().deadZone, 0.9f);
    EXPECT_FLOAT_EQ(store.getFloat("PadDeadZone"), 0.9f);
}
