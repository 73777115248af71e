// The runner in-process, on small worlds built here: REF forms, commands that change the world,
// until, the frame schedule and the extension points.
#include "engine/scenario/runner.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/registry/registry.h"
#include "engine/scenario/child_process.h"
#include "engine/scenario/extensions.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace engine;
using busline_test::ScratchDir;
using busline_test::writeText;

namespace {

// A component with one field of each kind a reference can reach: number, vector, text, flag, list,
// object, list of objects and another component. Several tests expect these defaults as they
// stand, for example the second code being 5 and the offset printing as 0.1, 0.2, 0.3.
struct Beacon : Component {
    int level = 0;
    float glow = 0.5f;
    Vec3 offset{0.1f, 0.2f, 0.3f};
    std::string label = "beacon";
    bool lit = false;
    float lightAfter = 0;
    float spawnAfter = 0;
    std::vector<int> codes{4, 5, 6};
    Ref<GameObject> buddy;
    std::vector<Ref<GameObject>> route;
    Ref<Beacon> twin;
    std::string heard;

    // A delay of 0 means the call is not scheduled. The delays are read when the component starts,
    // in the world's first frame, so a test can still set them after `SetUp` as long as no frame
    // has run.
    void start() override {
        if (lightAfter > 0) invoke("Light", lightAfter);
        if (spawnAfter > 0) invoke("Spawn", spawnAfter);
    }
    void Light() { lit = true; }
    void Spawn() { world().createObject("Later"); }
    // Adds instead of assigning, so the final level shows how many calls arrived and with what
    // amounts.
    void Raise(int n) { level += n; }
    void Hear(std::string s) { heard = s; }
    // The order matters to the tests: error messages list fields as level, glow, offset and
    // operations beginning with Light. The names "Light" and "Spawn" also match the texts that
    // `start` passes to `invoke`.
    static void describe(TypeBuilder<Beacon>& t) {
        t.field("level", &Beacon::level)
            .field("glow", &Beacon::glow)
            .field("offset", &Beacon::offset)
            .field("label", &Beacon::label)
            .field("lit", &Beacon::lit)
            .field("lightAfter", &Beacon::lightAfter)
            .field("spawnAfter", &Beacon::spawnAfter)
            .field("codes", &Beacon::codes)
            .field("buddy", &Beacon::buddy)
            .field("route", &Beacon::route)
            .field("twin", &Beacon::twin)
            .field("heard", &Beacon::heard)
            .op("Light", &Beacon::Light)
            .op("Spawn", &Beacon::Spawn)
            .op("Raise", &Beacon::Raise)
            .op("Hear", &Beacon::Hear);
    }
};
BUSLINE_COMPONENT(Beacon);

struct Harbour {
    static inline int tide = 3;
};
// The macro supplies `s`, the builder that the field is registered with. References then reach it
// by type and field name, as in `static:Harbour.tide`.
BUSLINE_STATICS(Harbour) {
    s.field("tide", &Harbour::tide);
}

// Remembers what the world reported teleported, as the physics would.
struct TeleportLog : WorldSystem {
    static constexpr int kOrder = system_order::kTooling;
    explicit TeleportLog(World&) {}
    // Keeps the names in the order the reports arrive, so a test can check both which objects were
    // teleported and that each was reported once.
    void objectTeleported(GameObject& o) override { names.push_back(o.name()); }
    std::vector<std::string> names;
};

struct ScriptRun {
    int status = -1;
    std::string out, err;
    // Each output line has to be one JSON value. The parser throws on anything else, so stray text
    // on the output fails the test that asks for the answers.
    std::vector<nlohmann::json> answers() const {
        std::vector<nlohmann::json> a;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) a.push_back(nlohmann::json::parse(l));
        return a;
    }
};

class ScenarioRunner : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store comes before the world because the world is given only a plain pointer to it.
        prefs = std::make_unique<SettingsStore>(dir / "prefs.json");
        WorldOptions o;
        o.assets = busline_test::testAssets();
        o.prefs = prefs.get();
        world = std::make_unique<World>(o);
        log::setEcho(false);
        // Root/Mast and Root/Other carry beacons; Hidden is inactive.
        GameObject* root = world->createObject("Root");
        mast = world->createObject("Mast", root);
        other = world->createObject("Other", root);
        hidden = world->createObject("Hidden");
        hidden->transform().setPosition({0, -5, 0});
        // Hidden is switched off after it has been placed. Probes are expected to find inactive
        // objects and still read their position.
        hidden->setActive(false);
        mast->transform().setPosition({1, 2, 3});
        other->transform().setPosition({-4, 0, 8});
        beacon = mast->addComponent<Beacon>();
        otherBeacon = other->addComponent<Beacon>();
        beacon->level = 2;
        beacon->buddy = other;
        // Other comes first and Mast second, so `route[1]` has to lead back to Mast. Two different
        // entries show that the index is really used.
        beacon->route = {Ref<GameObject>(other), Ref<GameObject>(mast)};
        beacon->twin = otherBeacon;
        otherBeacon->label = "other";
        // One beacon is enabled and one is not, so the `enabled` probe has both answers to give.
        // The two also differ in level and label, which shows which one a reference reached:
        // `@Beacon` is expected to find the one on Mast.
        otherBeacon->setEnabled(false);
    }
    void TearDown() override { log::setEcho(true); }

    // Writes the lines to the same script file each time and runs them on the fixture's current
    // world. Line numbers start again at 1, but time, frame count and changes from an earlier run
    // in the same test remain.
    ScriptRun run(const std::vector<std::string>& lines, int fps = 60) {
        std::string text;
        for (auto& l : lines) text += l + "\n";
        writeText(script, text);
        std::ostringstream out, err;
        ScriptRun r;
        r.status = scenario::runScenario(*world, script, fps, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // Declaration order matters here. Members are destroyed in reverse, so the world goes first,
    // then the store it points to, then the folder with the store's file. `dir` also has to exist
    // before `script` is built from it. The object and beacon pointers belong to the world and are
    // valid only as long as it is.
    ScratchDir dir;
    std::filesystem::path script = dir / "case.jsonl";
    std::unique_ptr<SettingsStore> prefs;
    std::unique_ptr<World> world;
    GameObject *mast = nullptr, *other = nullptr, *hidden = nullptr;
    Beacon *beacon = nullptr, *otherBeacon = nullptr;
};

}  // namespace

TEST_F(ScenarioRunner, ReferencesNameObjectsComponentsAndFields) {
    // The second text of each pair is JSON and is parsed before comparing, so numbers are compared
    // by value: a position of floats equals `[1, 2, 3]`. References to objects and components come
    // back as paths, such as `Root/Other:Beacon`.
    const std::pair<const char*, const char*> probes[] = {
        {"pos:Root/Mast", "[1, 2, 3]"},
        {"pos:Mast", "[1, 2, 3]"},
        {"active:Hidden", "false"},
        {"pos:Hidden", "[0, -5, 0]"},
        {"enabled:@Beacon", "true"},
        {"enabled:Root/Other:Beacon", "false"},
        {"value:@Beacon.level", "2"},
        {"value:Root/Other:Beacon.label", "\"other\""},
        {"value:@Beacon.codes", "[4, 5, 6]"},
        {"value:@Beacon.codes[1]", "5"},
        {"value:@Beacon.glow", "0.5"},
        {"pos:@Beacon.buddy", "[-4, 0, 8]"},
        {"pos:@Beacon.route[1]", "[1, 2, 3]"},
        {"value:@Beacon.route", R"(["Root/Other", "Root/Mast"])"},
        {"value:@Beacon.twin", "\"Root/Other:Beacon\""},
        {"enabled:@Beacon.twin", "false"},
        {"value:Root/Mast:Beacon.buddy", "\"Root/Other\""},
        {"static:Harbour.tide", "3"},
    };
    std::vector<std::string> names;
    for (auto& [probe, want] : probes) names.push_back(probe);
    // All probes go into one print command, which answers with a single object keyed by the probe
    // texts.
    ScriptRun r = run({nlohmann::json({{"print", names}}).dump()});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json printed = r.answers().at(0);
    for (auto& [probe, want] : probes)
        EXPECT_EQ(printed[probe], nlohmann::json::parse(want)) << probe;

    const std::pair<const char*, const char*> wrong[] = {
        {"value:@Nope.level", "unknown component type 'Nope'"},
        {"value:@Beacon.depth", "Beacon has no field 'depth' (its fields: level, glow, offset"},
        {"pos:Nowhere", "no object 'Nowhere'"},
        {"value:Hidden:Beacon.level", "'Hidden' has no Beacon"},
        {"value:@Beacon.codes[9]", "Beacon.codes has 3 entries, no entry 9"},
        {"value:@Beacon.codes[x]", "malformed reference '@Beacon.codes[x]'"},
        {"pos:@Beacon.level", "Beacon.level does not refer to an object"},
        {"pos:@Beacon.route", "Beacon.route is a list; name one entry as route[i]"},
        {"enabled:Root/Mast", "'Root/Mast' names an object, not a component"},
        {"value:@", "malformed reference '@': no component type"},
        {"static:Harbour.depth", "no type registers a static field 'Harbour.depth'"},
    };
    for (auto& [probe, message] : wrong) {
        ScriptRun bad = run({"{\"frames\": 1}", nlohmann::json({{"print", {probe}}}).dump()});
        EXPECT_EQ(bad.status, 2) << probe;
        EXPECT_NE(bad.err.find(script.string() + ":2: " + message), std::string::npos) << bad.err;
    }
}

TEST_F(ScenarioRunner, CommandsChangeTheWorld) {
    // Asking for the system before the script runs puts it in the world in time to hear the
    // teleports.
    world->system<TeleportLog>();
    // The level is set to 5, raised by 3 through call and by 1 through message, which makes the 9
    // expected below. Buddy is pointed at Hidden, and Hidden is then teleported to Root/Other, so
    // the buddy's position reads -4, 0, 8. The label starts with # to show that a comment is
    // recognised at the start of a line and not inside a string.
    ScriptRun r = run({
        R"({"set": "@Beacon.level", "value": 5})",
        R"({"set": "Root/Mast:Beacon.buddy", "value": "Hidden"})",
        R"({"set": "@Beacon.codes[0]", "value": 9})",
        R"({"set": "@Beacon.label", "value": "# not a comment"})",
        R"({"call": "@Beacon", "op": "Raise", "arg": 3})",
        R"({"call": "Root/Other", "op": "Hear", "arg": "hello"})",
        R"({"message": "Root/Mast", "name": "Raise", "arg": 1})",
        R"({"teleport": "Root/Mast", "to": [5, 0, 5], "yaw": 90})",
        R"({"teleport": "Hidden", "to": "Root/Other"})",
        R"({"prefs": {"XP": 1700, "Speed": 2.5, "Name": "Ana", "Old": 1}})",
        R"({"prefs": {"Old": null}})",
        R"({"device": {"memory_mb": 512, "online": true, "app_id": "com.example.bus"}})",
        R"({"expect": {"value:@Beacon.level": 9, "pos:@Beacon.buddy": [-4, 0, 8]}})",
        R"({"expect": {"value:@Beacon.codes": [9, 5, 6]}})",
        R"({"expect": {"value:@Beacon.label": "# not a comment"}})",
        R"({"expect": {"value:Root/Other:Beacon.heard": "hello"}})",
        R"({"expect": {"pos:Root/Mast": [5, 0, 5], "euler:Root/Mast": [0, 90, 0]}})",
        R"({"expect": {"prefs:XP": 1700, "prefs:Speed": 2.5, "prefs:Name": "Ana"}})",
        R"({"expect": {"prefs:Old": null, "device:memory_mb": 512, "device:online": true}})",
        R"({"expect": {"device:app_id": "com.example.bus", "device:product": "busline-tests"}})",
    });
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    // These checks read the C++ objects directly, so a set that only the probes could see would
    // not pass.
    EXPECT_EQ(beacon->buddy.get(), hidden);
    EXPECT_EQ(world->system<TeleportLog>().names, (std::vector<std::string>{"Mast", "Hidden"}));
    EXPECT_EQ(prefs->getInt("XP"), 1700);
    EXPECT_FALSE(prefs->hasKey("Old"));

    struct Wrong {
        const char* line;
        int status;
        const char* message;
    };
    // -2147483649 is one below the smallest 32-bit int, and 1e39 is above the largest float, about
    // 3.4e38. The message to Root fails although its child Mast has the operation: only components
    // on the named object itself count.
    const Wrong wrong[] = {
        {R"({"set": "@Beacon.level", "value": "high"})", 2,
         "set @Beacon.level: expected an integer"},
        {R"({"set": "@Beacon.buddy", "value": "Nowhere"})", 2,
         "set @Beacon.buddy: no object 'Nowhere'"},
        {R"({"set": "Root/Mast", "value": 1})", 2, "set names a field"},
        {R"({"call": "@Beacon", "op": "Raise"})", 2, "Beacon.Raise takes an argument (int)"},
        {R"({"call": "@Beacon", "op": "Raise", "arg": "x"})", 2,
         "Beacon.Raise takes int, not \"x\""},
        {R"({"call": "@Beacon", "op": "Light", "arg": 1})", 2, "Beacon.Light takes no argument"},
        {R"({"call": "@Beacon", "op": "Fly"})", 2,
         "Beacon has no operation 'Fly' (its operations: Light,"},
        {R"({"message": "Root/Mast", "name": "Fly"})", 2,
         "no component on 'Root/Mast' has an operation 'Fly'"},
        {R"({"message": "Root", "name": "Raise"})", 2,
         "no component on 'Root' has an operation 'Raise'"},
        {R"({"teleport": "Root/Mast", "to": [1, 2]})", 2,
         "teleport: 'to' expected a REF or [x, y, z], found [1,2]"},
        {R"({"prefs": {"XP": -2147483649}})", 2,
         "prefs 'XP': -2147483649 does not fit in a 32-bit int"},
        {R"({"prefs": {"XP": 1e39}})", 2, "prefs 'XP': 1e+39 does not fit in a float"},
        {R"({"prefs": {"XP": true}})", 2,
         "prefs 'XP': the store keeps ints, floats and strings, not a boolean"},
        {R"({"device": {"battery": 3}})", 2,
         "device has no key 'battery' (it takes: memory_mb, processors"},
        {R"({"frames": -1})", 2, "frames: expected a whole number from 0, found -1"},
        {R"({"run": "long"})", 2,
         "run: expected a number of seconds from 0 to 1e9, found \"long\""},
        {R"(["run", 1])", 2, "a line must hold one command object"},
    };
    for (const Wrong& w : wrong) {
        ScriptRun bad = run({w.line});
        EXPECT_EQ(bad.status, w.status) << w.line;
        EXPECT_NE(bad.err.find(script.string() + ":1: " + w.message), std::string::npos) << bad.err;
    }
    // A message to an inactive object is the game's state, not a script mistake.
    hidden->addComponent<Beacon>();
    // Hidden is given a beacon first. Without one the line would fail with status 2, because no
    // component has the operation, and the inactive case would never be reached.
    ScriptRun inactive = run({R"({"message": "Hidden", "name": "Raise", "arg": 1})"});
    EXPECT_EQ(inactive.status, 1);
    EXPECT_NE(inactive.err.find("message 'Raise' not delivered: 'Hidden' is inactive"),
              std::string::npos);
}

TEST_F(ScenarioRunner, UntilWaitsForTheProbeAndFailsAtTheTimeout) {
    // Both delays are set before any frame has run, so `start` still picks them up.
    beacon->lightAfter = 0.5f;
    beacon->spawnAfter = 0.3f;
    // At 60 fps, 0.45 s is 27 frames. Later was created around 0.3 s, so the first until finds it
    // without running a frame and the time printed after it is still 0.45.
    ScriptRun r = run({
        R"({"run": 0.45})",
        R"({"expect": {"value:@Beacon.lit": false, "time": 0.45}})",
        R"({"until": "active:Later", "is": true, "timeout": 1})",
        R"({"print": ["time"]})",
        R"({"until": "value:@Beacon.lit", "is": true, "timeout": 1})",
        R"({"print": ["time"]})",
    });
    ASSERT_EQ(r.status, 0) << r.err;
    // Run and until print nothing. Entry 0 is the ok of the expect line, so the two printed times
    // are entries 1 and 2.
    auto answers = r.answers();
    // Both delays count from start, in the first frame (1/60 s): the object spawned at 0.3 s is
    // there already; the light comes on in frame 31, not a frame earlier.
    EXPECT_NEAR(answers.at(1)["time"].get<double>(), 0.45, 1e-9);
    EXPECT_NEAR(answers.at(2)["time"].get<double>(), 31.0 / 60, 1e-9);

    // Runs on the same world, whose clock is already past half a second. The report still says
    // 0.25 s, so the timeout counts from the until line and not from the world's beginning.
    ScriptRun timeout =
        run({R"({"frames": 2})", R"({"until": "value:@Beacon.level", "is": 99, "timeout": 0.25})",
             R"({"print": ["time"]})"});
    EXPECT_EQ(timeout.status, 1);
    EXPECT_NE(timeout.err.find(script.string() +
                               ":2: until value:@Beacon.level: wanted 99, found 2 after 0.25 s"),
              std::string::npos)
        << timeout.err;
    // Empty because the print line after the failure never ran, and the failed until itself writes
    // only to the error stream.
    EXPECT_EQ(timeout.out, "");

    // An object that does not exist is an error for print, with status 2, but until has to accept
    // it, since the object may still appear, as Later did above. Only the timeout turns it into a
    // failure, with status 1.
    ScriptRun missing = run({R"({"until": "pos:Never", "is": [0, 0, 0], "timeout": 0.1})"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("found nothing (no object 'Never')"), std::string::npos)
        << missing.err;
}

TEST_F(ScenarioRunner, FramesFollowAScheduleThatDoesNotDrift) {
    struct Case {
        int fps;
        const char* command;
        int64_t frames;
        int64_t ticks;
    };
    constexpr int64_t T = Time::kTicksPerSecond;
    // Expected ticks are multiplied before they are divided. At 7 fps a frame may not be a whole
    // number of ticks, and adding up `T / 7` cut short three times could fall below `3 * T / 7`.
    // Over 70 frames the total has to be exactly 10 seconds.
    const Case cases[] = {
        {60, R"({"run": 0.1})", 6, T / 10},
        {60, R"({"frames": 90})", 90, T * 3 / 2},
        {7, R"({"frames": 3})", 3, 3 * T / 7},
        {7, R"({"run": 10})", 70, 10 * T},
        {1000, R"({"run": 2.5})", 2500, T * 5 / 2},
        {1, R"({"frames": 2})", 2, 2 * Time::kMaxFrameTicks},  // game time caps a frame at 1/3 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Destroys the old world before the next one is built, so two worlds never share the
        // store. From here on the fixture's object and beacon pointers lead nowhere and must not
        // be used in this test.
        world = nullptr;
        world = std::make_unique<World>(WorldOptions{busline_test::testAssets(), prefs.get()});
        ScriptRun r = run({c.command}, c.fps);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(world->time().frameCount(), c.frames);
        EXPECT_EQ(world->time().gameTicks(), c.ticks);
    }
}

TEST_F(ScenarioRunner, BootAndLoadRunUntilTheSceneIsShown) {
    // The expect lines follow boot and load directly, with no frames or until between them, so
    // those commands may only finish once the scene is in place. Load takes a name or a number; 0
    // leads back to Start.
    ScriptRun r = run({
        R"({"boot": true})",
        R"({"expect": {"scene": "Start", "active:Stop": true, "active:Stop/Sign": false}})",
        R"({"load": "Depot"})",
        R"({"expect": {"scene": "Depot", "pos:Gate": [3, 0, 40], "active:Terminal/Board": true}})",
        R"({"load": 0})",
        R"({"expect": {"scene": "Start", "log": {"has": "scene 'Depot' loaded"}}})",
    });
    EXPECT_EQ(r.status, 0) << r.err << r.out;

    ScriptRun broken = run({R"({"load": "bad_field"})"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find(":1: load: scene 'bad_field' did not load"), std::string::npos)
        << broken.err;
    // A scene that fails to load leaves the one before it active.
    EXPECT_EQ(world->activeSceneName(), "Start");
}

TEST_F(ScenarioRunner, ExtensionCommandsAndProbesAreLookedUp) {
    // Static because the handler below uses it without a capture and stays registered after the
    // test has ended.
    static int poked = 0;
    // Registration is not tied to a world. A static initialiser runs once per process, so the name
    // is not offered a second time if the test body runs again.
    static const bool registered = scenario::registerCommand(
        {"test_poke",
         "poke",
         {scenario::required("test_poke",
                             scenario::wholeType(0, 10, "n", "a whole number up to 10"),
                             "how hard")}},
        [](scenario::Host& host, const scenario::Args& args) {
            // The command's own name is also the key of its main argument, which is why the value
            // is read under "test_poke".
            poked += args.get<int>("test_poke");
            host.runFrames(1);
        });
    // The probe gets what follows its name and the first colon. For `test_level:Root/Mast:Beacon`
    // that is `Root/Mast:Beacon`, which the host resolves to the component.
    static const bool probed = scenario::registerProbe(
        "test_level", [](scenario::Host& host, std::string_view ref) -> nlohmann::json {
            // The cast checks nothing, so this probe may only be given references that name a
            // Beacon.
            auto& c = static_cast<Beacon&>(host.component(ref));
            return c.level;
        });
    ASSERT_TRUE(registered && probed);
    ScriptRun r = run({R"({"test_poke": 2})", R"({"expect": {"test_level:Root/Mast:Beacon": 2}})"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(poked, 2);
    // The one frame comes from the handler's `runFrames(1)`; the expect line runs none.
    EXPECT_EQ(world->time().frameCount(), 1);

    ScriptRun bad = run({R"({"test_poke": "hard"})"});
    EXPECT_EQ(bad.status, 2);
    // The words after "expected" are the description passed to `wholeType` at registration, so
    // that text has to read well in this sentence.
    EXPECT_NE(bad.err.find(":1: test_poke: expected a whole number up to 10, found \"hard\""),
              std::string::npos)
        << bad.err;
}

// ground:REF looks down from above REF, past its own colliders and past trigger volumes, to the
// first solid one; with nothing below, REF has fallen through the world.
TEST_F(ScenarioRunner, GroundProbeMeasuresDownToTheFirstColliderNotOwn) {
    GameObject* floor = world->createObject("Floor");
    floor->addComponent<BoxCollider>()->setSize({20, 1, 20});  // top at y = 0.5
    GameObject* zone = world->createObject("Zone");
    // The trigger spans y from 0.65 to 1.15, between Mast and the floor. If it counted, the
    // distance would be 2 - 1.15 = 0.85 instead of 2 - 0.5 = 1.5.
    zone->transform().setPosition({1, 0.9f, 3});
    auto* volume = zone->addComponent<BoxCollider>();
    volume->setSize({1, 0.5f, 1});
    volume->setIsTrigger(true);
    // A child of Mast, so its collider counts as Mast's own. It spans y from 1.3 to 1.7 and would
    // give 0.3 if it were not skipped. It moves along when Mast is moved below.
    GameObject* body = world->createObject("Body", mast);
    body->transform().setPosition({1, 1.5f, 3});
    body->addComponent<BoxCollider>()->setSize({1, 0.4f, 1});
    mast->transform().setPosition({1, 2, 3});
    ScriptRun r = run({R"({"expect": {"ground:Root/Mast": {"approx": 1.5, "tol": 1e-3}}})"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Sunk into the floor: below its top.
    mast->transform().setPosition({1, 0.3f, 3});
    // 0.3 - 0.5 = -0.2. A negative answer is possible only because the look down starts above the
    // object; from the object's own height the floor's top would already be behind it.
    ScriptRun sunk = run({R"({"expect": {"ground:Root/Mast": {"approx": -0.2, "tol": 1e-3}}})"});
    EXPECT_EQ(sunk.status, 0) << sunk.out << sunk.err;
    // The floor reaches only from -10 to 10 in x, so at 100 there is nothing below and the probe
    // answers null.
    mast->transform().setPosition({100, 2, 3});
    ScriptRun fallen = run({R"({"expect": {"ground:Root/Mast": null}})"});
    EXPECT_EQ(fallen.status, 0) << fallen.out << fallen.err;
}

TEST_F(ScenarioRunner, WrongLinesAreScriptErrorsThatChangeNothing) {
    struct Case {
        std::string line;
        std::string message;  // after "FILE:1"
    };
    // `{"print": ` takes 10 columns and its brace is the first level, so 127 brackets still fit in
    // 128 levels. The next one, the 128th, stands at column 138, which is where the message
    // points.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // A scene really lies at this path, so the refusal has to come from the form of the name and
    // not from a file that could not be found.
    const std::string outside = busline_test::testAssets() + "/scenes/Depot";
    // The three values of one teleport are judged together: 3e38 still fits in a float, 1e39 does
    // not, and the whole line is refused. The long value and the long key are one byte over 65536
    // and 1024.
    const Case cases[] = {
        // Numbers a double cannot hold and nesting without end never reach a command.
        {R"({"run": 1e400})", ":13: malformed JSON (number overflow parsing '1e400')"},
        {R"({"teleport": "Root/Mast", "to": [1e400, 0, 0]})",
         ":38: malformed JSON (number overflow parsing '1e400')"},
        {R"({"print": )" + deep + "}", ":138: malformed JSON (nested deeper than 128 levels)"},
        // A place or heading a float cannot hold would make the object's position NaN.
        {R"({"teleport": "Root/Mast", "to": [0, 0, 0], "yaw": 1e39})",
         ": teleport: 'yaw' expected a number of degrees, found 1e+39"},
        {R"({"teleport": "Root/Mast", "to": [0, 0, 0], "yaw": "x"})",
         ": teleport: 'yaw' expected a number of degrees, found \"x\""},
        {R"({"teleport": "Root/Mast", "to": [3e38, 0, 1e39]})",
         ": teleport: 'to' expected a REF or [x, y, z], found [3e+38,0,1e+39]"},
        // Scene names stay inside the assets folder, even where a scene file lies.
        {R"({"load": ")" + outside + "\"}",
         ": load: \"" + outside + "\" is not a scene name: it is an absolute path"},
        {R"({"load": "../scenes/Depot"})", ": load: \"../scenes/Depot\" is not a scene name"},
        {R"({"load": "scenes\\Depot"})",
         R"(: load: "scenes\\Depot" is not a scene name: it holds a backslash)"},
        {R"({"load": "Depot\u0000"})",
         R"(: load: "Depot\u0000" is not a scene name: it holds a NUL character)"},
        // Every key is declared: unknown, missing and mistyped ones are named.
        {R"({"call": "@Beacon", "op": "Light", "ar": 1})",
         ": 'call' has no key 'ar' (it takes: call, op, arg)"},
        {R"({"until": "scene", "timeout": 1})", ": until needs \"is\": the value to wait for"},
        {R"({"until": "scene", "is": "Depot", "timeout": -1})",
         ": until: 'timeout' expected a number of seconds from 0 to 1e9, found -1"},
        {R"({"drag": "Root/Mast", "path": [[0, 0], [1]]})",
         ": drag: 'path[1]' expected [dx, dy], found [1]"},
        {R"({"device": {"memory_mb": 64, "online": "yes"}})",
         ": device: 'online' expected true or false or null, found \"yes\""},
        {R"({"prefs": {"Early": 1, "Late": true}})",
         ": prefs 'Late': the store keeps ints, floats and strings, not a boolean"},
        // Values the store refuses fail the line, and what the line stored before is taken back.
        {R"({"prefs": {"Early": 1, "Late": ")" + std::string(65537, 'x') + R"("}})",
         ": prefs 'Late': the settings store refused the value: the value is 65537 bytes"},
        {R"({"prefs": {"Early": 1, ")" + std::string(1025, 'k') + R"(": 2}})",
         ": prefs '" + std::string(60, 'k') +
             "...': the settings store refused the value: the "
             "key is 1025 bytes"},
        {R"({"boot": false})", ": boot: expected true, found false"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because one of the lines holds a value of more than 65000.
        SCOPED_TRACE(c.line.substr(0, 80));
        // The frame on the second line would raise the frame count if the script went on past the
        // refused line.
        ScriptRun bad = run({c.line, R"({"frames": 1})"});
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.err.find(script.string() + ":1" + c.message), std::string::npos) << bad.err;
        EXPECT_EQ(bad.out, "");
        // Refused before anything ran: no frame, no move, no scene, no stored value.
        EXPECT_EQ(world->time().frameCount(), 0);
        EXPECT_EQ(mast->transform().position(), Vec3(1, 2, 3));
        EXPECT_EQ(world->activeSceneName(), "");
        // "Early" comes before the bad entry in three of the lines, so a line that stored its
        // values one by one and stopped at the error would leave it behind.
        EXPECT_FALSE(prefs->hasKey("Early"));
        // Gate is an object of the Depot scene, which several of the refused names try to reach.
        EXPECT_EQ(world->find("Gate"), nullptr);
    }
}

TEST_F(ScenarioRunner, PrintedFloatsTakeTheirShortestForm) {
    // As a double, 0.1f is 0.10000000149, a little above 0.1. The expect line with a max of 0.1
    // therefore passes only if comparisons use the short form too, not just printing.
    beacon->glow = 0.1f;
    mast->transform().setPosition({0.1f, -2.7f, 1e-7f});
    ScriptRun r = run({
        R"({"prefs": {"Speed": 0.3}})",
        R"({"print": ["value:@Beacon.glow", "value:@Beacon.offset", "pos:Root/Mast",)"
        R"( "prefs:Speed"]})",
        R"({"expect": {"value:@Beacon.glow": {"max": 0.1}}})",
        R"({"frames": 1})",
        R"({"print": ["time"]})",
    });
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared as text and not parsed, since a parsed 0.1 would no longer show how many digits
    // were printed.
    EXPECT_EQ(r.out,
              "{\"value:@Beacon.glow\":0.1,\"value:@Beacon.offset\":[0.1,0.2,0.3],"
              "\"pos:Root/Mast\":[0.1,-2.7,1e-07],\"prefs:Speed\":0.3}\n"
              "{\"ok\":true}\n"
              // Seconds are doubles of whole ticks, not floats: left as they are.
              "{\"time\":0.016666666666666666}\n");
}

TEST_F(ScenarioRunner, ACommandNameIsTakenOnce) {
    // Leaves only the refusals logged from here on to be counted below.
    log::clearCaptured();
    static int echoes = 0;
    // Builds a handler that adds its own amount: 1 for the registration that should hold, 100 for
    // those that should be refused. The total then tells which handler ran.
    auto echo = [](int by) {
        return [by](scenario::Host&, const scenario::Args&) { echoes += by; };
    };
    auto spec = [](const char* name) {
        return scenario::CommandSpec{
            name, "test", {scenario::required(name, scenario::anyType(), "anything")}};
    };
    // An extension may neither shadow a built-in command nor another extension.
    static const bool first = scenario::registerCommand(spec("test_echo"), echo(1));
    EXPECT_TRUE(first);
    EXPECT_FALSE(scenario::registerCommand(spec("test_echo"), echo(100)));
    EXPECT_FALSE(scenario::registerCommand(spec("teleport"), echo(100)));
    // Had this taken the place of the built-in probe, `pos` would answer 0 and the expect line
    // below would fail.
    EXPECT_FALSE(scenario::registerProbe("pos", [](scenario::Host&, std::string_view) {
        return nlohmann::json(0);
    }));
    int refusals = 0;
    for (const auto& line : log::captured())
        refusals += line.find("is registered twice; the first one stays") != std::string::npos;
    // One refusal each for the second test_echo, for teleport and for pos.
    EXPECT_EQ(refusals, 3);

    ScriptRun r = run({R"({"test_echo": 1})",
                       R"({"teleport": "Root/Mast", "to": [5, 0, 5]})",
                       R"({"expect": {"pos:Root/Mast": [5, 0, 5]}})"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Exactly 1 means the first handler ran once. A handler that had replaced it would give 100,
    // and both running would give 101.
    EXPECT_EQ(echoes, 1);
}
