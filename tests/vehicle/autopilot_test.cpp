// The scenario autopilot driving the game's bus on the proving ground with the bus's own buttons:
// it keeps to its route and speed, slows for corners, stops where it is sent, and tells a script
// writer what went wrong when it cannot.
#include "vehicle/autopilot.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scenario/runner.h"
#include "engine/scene/world.h"
#include "vehicle/bus_standard_input.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using namespace vehicle_test;

namespace {

constexpr float kKmh = 1.0f / 3.6f;

Vec2 ground(Vec3 v) {
    return Vec2(v.x, v.z);
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float t = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
    return glm::length(p - (a + d * t));
}

float distanceToRoute(Vec2 p, const std::vector<Vec2>& route) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < route.size(); ++i)
        best = std::min(best, distanceToSegment(p, route[i], route[i + 1]));
    return best;
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// The proving ground's bus, set to the turn buttons, standing at the origin facing +Z. Open
// ground up to x = 29; the barrier stands beyond it, from z = 25 to 55.
struct ProvingGroundBus : ::testing::Test {
    std::unique_ptr<World> world;
    GameObject* bus = nullptr;
    BusStandardInput* input = nullptr;
    VehicleController* controller = nullptr;
    std::filesystem::path script;

    void SetUp() override {
        log::setEcho(false);
        log::clearCaptured();
        script = std::filesystem::temp_directory_path() /
                 ("busline-autopilot-" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
        reset();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(script, ec);
        log::setEcho(true);
    }

    void reset() {
        world = std::make_unique<World>();
        ASSERT_TRUE(world->loadSceneNow("ProvingGround"));
        bus = world->find("Bus");
        ASSERT_NE(bus, nullptr);
        input = bus->getComponent<BusStandardInput>();
        controller = bus->getComponent<VehicleController>();
        ASSERT_NE(input, nullptr);
        ASSERT_NE(controller, nullptr);
        input->wheelMode = false;
        runSeconds(*world, 1);
    }

    Outcome run(const std::vector<std::string>& lines) {
        std::ofstream file(script);
        for (const std::string& l : lines) file << l << "\n";
        file.close();
        std::ostringstream out, err;
        Outcome r;
        r.status = scenario::runScenario(*world, script, 60, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    bool anyControlHeld() const {
        return input->acceleratorHeld || input->brakeHeld || input->leftHeld || input->rightHeld;
    }

    // What one drive along `route` looked like, frame by frame.
    struct Drive {
        bool arrived = false;
        double seconds = 0;
        float fastest = 0;                          // km/h
        float farthestOff = 0;                      // metres from the route
        bool pedalsTogether = false;                // accelerator and brake down at once
        std::vector<std::pair<Vec2, float>> track;  // where the bus was, and how fast (km/h)
    };

    Drive drive(const std::vector<Vec2>& route, float cruiseKmh, double timeout = 90) {
        Autopilot pilot(*input, route, cruiseKmh * kKmh);
        Drive d;
        for (int frame = 0; frame < int(timeout * 60); ++frame) {
            if (pilot.step()) {
                d.arrived = true;
                d.seconds = frame / 60.0;
                break;
            }
            d.pedalsTogether = d.pedalsTogether || (input->acceleratorHeld && input->brakeHeld);
            world->frame(kFrame);
            Vec2 at = ground(bus->transform().position());
            float kmh = std::abs(controller->speed()) / kKmh;
            d.fastest = std::max(d.fastest, kmh);
            d.farthestOff = std::max(d.farthestOff, distanceToRoute(at, route));
            d.track.emplace_back(at, kmh);
        }
        return d;
    }
};

TEST_F(ProvingGroundBus, HoldsItsCruisingSpeedAndStopsAtTheEndOfAStraight) {
    struct Case {
        float cruise;  // km/h
        float length;  // room to reach it and stop again
    };
    for (Case c : {Case{10, 60}, Case{30, 150}, Case{60, 400}}) {
        const float cruise = c.cruise;
        SCOPED_TRACE(testing::Message() << cruise << " km/h");
        reset();
        const std::vector<Vec2> route = {{0, 0}, {0, c.length}};
        Drive d = drive(route, cruise);
        ASSERT_TRUE(d.arrived);
        EXPECT_GT(d.fastest, cruise - 1.5f);
        EXPECT_LT(d.fastest, cruise + 2.5f);
        EXPECT_FALSE(d.pedalsTogether);
        EXPECT_LT(d.farthestOff, 0.3f);
        // It stands at the end and never went past it: a bus brakes in time.
        Vec2 at = ground(bus->transform().position());
        EXPECT_LT(glm::length(at - route.back()), Autopilot::kArrivalRadius);
        float farthest = 0;
        for (const auto& [p, kmh] : d.track) farthest = std::max(farthest, p.y);
        EXPECT_LT(farthest, c.length + Autopilot::kArrivalRadius);
        EXPECT_LT(std::abs(controller->speed()), Autopilot::kStandingKmh * kKmh);
        EXPECT_FALSE(anyControlHeld());
    }
}

TEST_F(ProvingGroundBus, SlowsForARightAngleAndTurnsWithinTheWidthOfALane) {
    const Vec2 corner(0, 100);
    const std::vector<Vec2> route = {{0, 0}, corner, {-60, 100}};
    Drive d = drive(route, 40);
    ASSERT_TRUE(d.arrived);
    EXPECT_GT(d.fastest, 38);
    // Slowed down before the turn begins, through the corner at a walking bus's pace, then back
    // up to speed on the way out.
    float beforeCorner = 0, atCorner = 1e9f, outOfCorner = 0;
    for (const auto& [p, kmh] : d.track) {
        if (p.y > 84 && p.y < 86) beforeCorner = std::max(beforeCorner, kmh);
        if (glm::length(p - corner) < 8) atCorner = std::min(atCorner, kmh);
        if (p.x < -25 && p.x > -40) outOfCorner = std::max(outOfCorner, kmh);
    }
    EXPECT_LT(beforeCorner, 25);
    EXPECT_LT(atCorner, 18);
    EXPECT_GT(outOfCorner, 25);
    // A 12 m bus cannot turn on a point: within 3 m of the corner's two lines.
    EXPECT_LT(d.farthestOff, 3.0f);
    EXPECT_GT(d.farthestOff, 0.5f);
    EXPECT_LT(glm::length(ground(bus->transform().position()) - route.back()),
              Autopilot::kArrivalRadius);
    EXPECT_NEAR(math::heading(bus->transform().forward()), -90, 8);
}

TEST_F(ProvingGroundBus, TheCommandDrivesToAnObjectAndLeavesTheBusStandingThere) {
    // StopZone is at (0, 60); the way there bends out to x = 15 and back.
    Outcome r = run({
        R"({"drive": {"to": "StopZone", "via": [[0, 20], [15, 35], [0, 50]], "speed": 25}})",
        R"({"expect": {"prefs:CarSpeed": {"max": 0.5}}})",
        R"({"run": 2})",
        R"({"expect": {"pos:Bus": )"
        R"([{"approx": 0, "tol": 2}, {"min": -0.2}, {"min": 58, "max": 62}]}})",
        R"({"expect": {"prefs:CarSpeed": {"max": 0.5}}})",
        R"({"expect": {"value:Bus:BusStandardInput.brakeHeld": false}})",
        R"({"expect": {"value:Bus:BusStandardInput.acceleratorHeld": false}})",
        R"({"expect": {"log": {"has": "drive: the bus stopped"}}})",
    });
    EXPECT_EQ(r.status, scenario::kPassed) << r.err << r.out;
    // The bus's input never saw anyone else write to the controller.
    for (const std::string& line : log::captured())
        EXPECT_EQ(line.find("driven directly"), std::string::npos) << line;
}

TEST_F(ProvingGroundBus, StandsOnTheFootbrakeAtAStopUntilToldToGoOn) {
    const std::vector<Vec2> route = {{0, 0}, {0, 40}, {0, 100}};
    Autopilot pilot(*input, route, 30 * kKmh, {1});
    int frame = 0;
    while (!pilot.step() && frame < 60 * 40) world->frame(kFrame), ++frame;
    ASSERT_LT(frame, 60 * 40);
    EXPECT_FALSE(pilot.headingForEnd());
    EXPECT_LT(glm::length(ground(bus->transform().position()) - route[1]),
              Autopilot::kArrivalRadius);
    // Held for a filling as a fuel station does, and let go again: the bus stays where it is, on
    // the brake, with the accelerator up, for as long as the stop lasts.
    auto* body = bus->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    const Vec3 stood = bus->transform().position();
    for (int i = 0; i < 60 * 6; ++i) {
        if (i == 60) body->setIsKinematic(true);
        if (i == 60 * 4) body->setIsKinematic(false);
        ASSERT_TRUE(pilot.step()) << i;
        EXPECT_TRUE(input->brakeHeld);
        EXPECT_FALSE(input->acceleratorHeld);
        world->frame(kFrame);
    }
    EXPECT_LT(glm::length(bus->transform().position() - stood), 0.2f);
    pilot.goOn();
    EXPECT_TRUE(pilot.headingForEnd());
    Drive rest;
    for (frame = 0; frame < 60 * 40 && !pilot.step(); ++frame) {
        rest.fastest = std::max(rest.fastest, std::abs(controller->speed()) / kKmh);
        world->frame(kFrame);
    }
    EXPECT_GT(rest.fastest, 25);
    EXPECT_LT(glm::length(ground(bus->transform().position()) - route.back()),
              Autopilot::kArrivalRadius);
    EXPECT_FALSE(anyControlHeld());
}

TEST_F(ProvingGroundBus, TheCommandWaitsAtEachStopAsLongAsItSays) {
    struct Case {
        const char* stops;
        int status;
        const char* said;  // in the log or the error
    };
    const Case cases[] = {
        // Three seconds standing, then until the script's clock passes a mark.
        {R"([{"at": [0, 30], "wait": 3}, {"at": [0, 70], "until": "time", "is": {"min": 25}}])",
         scenario::kPassed, "drives on from stop 2"},
        {R"([{"at": [0, 30], "until": "prefs:Nothing", "is": 1, "timeout": 2}])",
         scenario::kFailed, "at stop 1 [0.0, 30.0] the bus waited 2 s until prefs:Nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stops);
        reset();
        Outcome r = run({std::string(R"({"drive": {"to": [0, 0, 100], "stops": )") + c.stops +
                         R"(, "timeout": 60}})"});
        EXPECT_EQ(r.status, c.status) << r.err;
        std::string all = r.err;
        for (const std::string& line : log::captured()) all += line + "\n";
        EXPECT_NE(all.find(c.said), std::string::npos) << all;
        if (c.status == scenario::kPassed) {
            EXPECT_NE(all.find("drives on from stop 1 after 3.00 s"), std::string::npos) << all;
            EXPECT_GE(world->time().time(), 25);
            EXPECT_GT(bus->transform().position().z, 98);
        } else {
            EXPECT_NEAR(bus->transform().position().z, 30, Autopilot::kArrivalRadius);
        }
        EXPECT_FALSE(anyControlHeld());
    }
}

TEST_F(ProvingGroundBus, TheCommandGivesUpAtItsTimeoutAndSaysWhereTheBusIsStuck) {
    // Straight at the barrier between here and the target.
    Outcome r = run({R"({"drive": {"to": [40, 0, 40], "timeout": 20}})"});
    EXPECT_EQ(r.status, scenario::kFailed) << r.err;
    EXPECT_NE(r.err.find("did not stop at [40.0, 40.0] within 20 s"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("m from the target"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("something is in the way"), std::string::npos) << r.err;
    EXPECT_LT(bus->transform().position().x, 29);
    EXPECT_FALSE(anyControlHeld());
}

TEST_F(ProvingGroundBus, BacksAlongItsRouteTailFirstInReverseGear) {
    // Straight back, then a gentle bend to the left of the way it goes.
    const std::vector<Vec2> route = {{0, 0}, {0, -25}, {-8, -50}};
    Autopilot pilot(*input, route, 6 * kKmh, {}, Autopilot::Gear::Reverse);
    bool arrived = false, pedalsTogether = false;
    float farthestOff = 0, fastestForward = 0, fastestBack = 0;
    for (int frame = 0; frame < 60 * 60 && !arrived; ++frame) {
        arrived = pilot.step();
        pedalsTogether = pedalsTogether || (input->acceleratorHeld && input->brakeHeld);
        world->frame(kFrame);
        farthestOff = std::max(farthestOff, distanceToRoute(ground(bus->transform().position()), route));
        fastestForward = std::max(fastestForward, controller->speed());
        fastestBack = std::max(fastestBack, -controller->speed() / kKmh);
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(input->gearFactor, -1);
    EXPECT_FALSE(pedalsTogether);
    EXPECT_LT(fastestForward, 0.3f);  // never forward
    EXPECT_GT(fastestBack, 4.5f);
    EXPECT_LT(fastestBack, 8.0f);
    EXPECT_LT(farthestOff, 1.5f);
    EXPECT_LT(glm::length(ground(bus->transform().position()) - route.back()),
              Autopilot::kArrivalRadius);
    // Still facing the way it came from, turned with the bend: tail towards -X.
    EXPECT_NEAR(math::heading(bus->transform().forward()), 17.7f, 8);
    EXPECT_FALSE(anyControlHeld());
}

TEST_F(ProvingGroundBus, TheCommandPutsTheBusInTheGearItDrivesIn) {
    Outcome r = run({
        R"({"drive": {"to": [0, 0, -20], "reverse": true, "timeout": 40}})",
        R"({"expect": {"value:Bus:BusStandardInput.gearFactor": -1, "pos:Bus": )"
        R"([{"approx": 0, "tol": 1}, {"min": -0.2}, {"approx": -20, "tol": 2}]}})",
        R"({"drive": {"to": [0, 0, 10], "timeout": 40}})",
        R"({"expect": {"value:Bus:BusStandardInput.gearFactor": 1, "pos:Bus": )"
        R"([{"approx": 0, "tol": 1}, {"min": -0.2}, {"approx": 10, "tol": 2}]}})",
        R"({"expect": {"log": {"has": "drive: reverse gear on 'Bus'"}}})",
        R"({"expect": {"log": {"has": "drive: forward gear on 'Bus'"}}})",
    });
    EXPECT_EQ(r.status, scenario::kPassed) << r.err << r.out;
}

TEST_F(ProvingGroundBus, TheCommandRefusesWhatItCannotDo) {
    struct Case {
        const char* setup;
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, R"({"drive": {"via": [[0, 10]]}})", "drive needs \"to\""},
        {nullptr, R"({"drive": {"to": [0, 50]}})", "a REF or [x, y, z]"},
        {nullptr, R"({"drive": {"to": "Nowhere"}})", "Nowhere"},
        {nullptr, R"({"drive": {"to": [0, 0, 50], "via": [[0, 10], [5]]}})", "via[1]"},
        {nullptr, R"({"drive": {"to": [0, 0, 50], "via": [0, 10]}})", "via[0]"},
        {nullptr, R"({"drive": {"to": [0, 0, 50], "speed": 0}})", "km/h from 1 to 80"},
        {nullptr, R"({"drive": {"to": [0, 0, 50], "timeout": 0}})", "drive: 'timeout' expected"},
        {nullptr, R"({"drive": {"to": [0, 0, 50], "timout": 5}})", "no key 'timout'"},
        {nullptr, R"({"drive": [0, 0, 50]})", "drive takes"},
        {nullptr, R"({"drive": {"to": [0, 0, 50], "stops": [{"wait": 2}]}})", "'stops[0]'"},
        {nullptr, R"({"drive": {"to": [0, 0, 50], "stops": [{"at": [0, 9], "unitl": "time"}]}})",
         "'stops[0]'"},
        {nullptr, R"({"drive": {"to": [0, 0, 50], "stops": [{"at": [0, 9], "until": "time"}]}})",
         "without \"is\""},
        {R"({"set": "Bus:BusStandardInput.wheelMode", "value": true})",
         R"({"drive": {"to": [0, 0, 50]}})", "\"SelectedControls\": 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reset();
        std::vector<std::string> lines;
        if (c.setup) lines.push_back(c.setup);
        lines.push_back(c.line);
        Outcome r = run(lines);
        EXPECT_EQ(r.status, scenario::kScriptWrong);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // Refused before a single frame: the bus has not moved.
        EXPECT_LT(glm::length(ground(bus->transform().position())), 0.1f);
        EXPECT_FALSE(anyControlHeld());
    }
}

}  // namespace
