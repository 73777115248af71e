// Cars in the level with real bodies and the engine's path follower: a car held until the level
// starts, traffic that waits while the bus is near, and the generated traffic templates placed the
// way a level places them (template instance and overrides in a scene file).
#include "engine/path/path_follower.h"
#include "engine/path/waypoint_path.h"
#include "level/level_fixture.h"
#include "objectives/stop_and_start_car.h"
#include "objectives/stop_moving_cars.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

int loggedCount(const std::string& a, const std::string& b) {
    const auto& lines = engine::log::captured();
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    }));
}

struct Cars : level_test::LevelScene {
    void SetUp() override {
        LevelScene::SetUp();
        career(1);
    }
    // A car body standing in the air: held, it hangs there; released, it falls.
    engine::GameObject* car(const std::string& name, engine::Vec3 at) {
        engine::GameObject* o = obj(name);
        o->transform().setPosition(at);
        o->addComponent<engine::BoxCollider>()->setSize({1.8f, 1.4f, 4.4f});
        o->addComponent<engine::Rigidbody>()->setMass(1200);
        return o;
    }
    // A traffic car driving +X along a straight lane at 10 m/s from `from`.
    engine::GameObject* traffic(const std::string& name, engine::Vec3 from) {
        engine::GameObject* lane = obj(name + "Lane");
        lane->transform().setPosition(from);
        auto* path = lane->addComponent<engine::WaypointPath>();
        path->points = {{0, 0, 0}, {1000, 0, 0}};
        engine::GameObject* o = obj(name);
        auto* halt = o->addComponent<StopMovingCars>();
        halt->bus = bus;
        auto* follow = o->addComponent<engine::PathFollower>();
        follow->path = path;
        follow->speed = 10;
        follow->moveOnStart = true;
        return o;
    }
    engine::PathFollower* follower(engine::GameObject* o) const {
        return o->getComponent<engine::PathFollower>();
    }
    float x(engine::GameObject* o) const { return o->transform().position().x; }
};

}  // namespace

TEST_F(Cars, AHeldCarStaysFrozenUntilTheLevelStartsAndIsNeverHeldAgain) {
    engine::GameObject* parked = car("ParkedCar", {400, 5, 0});
    auto* hold = obj("CarHold")->addComponent<StopAndStartCar>();
    hold->car = parked;
    hold->gameStarted = true;  // a stale value from the scene file is cleared at the start
    auto* body = parked->getComponent<engine::Rigidbody>();

    runTo(3.0);  // the objective dialog is open: the level has not started
    EXPECT_FALSE(gs->IsGameStarted);
    EXPECT_FALSE(hold->gameStarted);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(parked->transform().position().y, 5);

    gs->okButtonClicked();
    frames(1);
    EXPECT_TRUE(hold->gameStarted);
    EXPECT_FALSE(body->isKinematic());
    runTo(4.0);
    EXPECT_LT(parked->transform().position().y, 2);  // falling under gravity

    gs->ShowEvadeUI();  // the level stops counting; the car stays free
    frames(30);
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(Cars, InFreeDriveTheCarIsReleasedInTheFirstFrame) {
    prefs().setInt("FreeMode", 1);
    engine::GameObject* parked = car("ParkedCar", {400, 5, 0});
    auto* hold = obj("CarHold")->addComponent<StopAndStartCar>();
    hold->car = parked;
    frames(1);
    EXPECT_TRUE(hold->gameStarted);
    EXPECT_FALSE(parked->getComponent<engine::Rigidbody>()->isKinematic());
}

TEST_F(Cars, ATrafficCarHaltsWhileTheBusIsWithinFiftyMetresAndDrivesOnWhenItLeaves) {
    engine::GameObject* car = traffic("Traffic", {300, 0, 100});
    auto* halt = car->getComponent<StopMovingCars>();
    frames(1);
    bus->transform().setPosition({400, 0, 100});  // in the lane, 100 m ahead of the car
    runTo(10.0);
    // The car drove up to just inside 50 m and waits there.
    EXPECT_TRUE(follower(car)->isPaused());
    EXPECT_LT(halt->distance, 50);
    EXPECT_GT(halt->distance, 49.7f);
    const float waitedAt = x(car);
    runTo(20.0);
    EXPECT_FLOAT_EQ(x(car), waitedAt);

    bus->transform().setPosition({500, 0, 100});  // the bus drives off
    frames(1);
    EXPECT_TRUE(follower(car)->isMoving());
    EXPECT_GT(x(car), waitedAt);
    EXPECT_NEAR(halt->distance, 500 - waitedAt, 0.01f);
}

namespace {

struct Edge {
    const char* name;
    float sideways;  // metres from the car, across its lane
    bool halted;
};
void PrintTo(const Edge& e, std::ostream* os) { *os << e.name; }

struct HaltEdge : Cars, ::testing::WithParamInterface<Edge> {};

}  // namespace

TEST_P(HaltEdge, OnlyABusCloserThanFiftyMetresHaltsTheCar) {
    engine::GameObject* car = traffic("Traffic", {300, 0, 100});
    frames(1);
    const float startX = x(car);
    bus->transform().setPosition({startX, 0, 100 + GetParam().sideways});
    frames(30);
    EXPECT_EQ(follower(car)->isPaused(), GetParam().halted);
    EXPECT_EQ(x(car) == startX, GetParam().halted);
}

INSTANTIATE_TEST_SUITE_P(Traffic, HaltEdge,
                         ::testing::Values(Edge{"At49_9", 49.9f, true},
                                           Edge{"AtExactly50", 50.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cars, BadCarDataIsReportedOnceAndLeavesThatBehaviourUndone) {
    auto* noCar = obj("EmptyHold")->addComponent<StopAndStartCar>();
    auto* noBody = obj("HollowHold")->addComponent<StopAndStartCar>();
    noBody->car = obj("CardboardCar");
    // Traffic without a bus keeps driving; one without a follower has nothing to halt.
    engine::GameObject* blind = traffic("BlindTraffic", {300, 0, 100});
    blind->getComponent<StopMovingCars>()->bus = {};
    auto* stray = obj("StrayCar")->addComponent<StopMovingCars>();
    stray->bus = bus;
    frames(2);
    bus->transform().setPosition({300, 0, 105});
    frames(1);
    const float blindStart = x(blind);
    gs->okButtonClicked();
    runTo(3.0);
    EXPECT_TRUE(noCar->gameStarted && noBody->gameStarted);
    EXPECT_GT(x(blind), blindStart + 20);
    EXPECT_NEAR(stray->distance, glm::distance(bus->transform().position(), engine::Vec3(0)),
                0.01f);
    EXPECT_EQ(loggedCount("StopAndStartCar on 'EmptyHold'", "field 'car' is not set"), 1);
    EXPECT_EQ(loggedCount("'CardboardCar' (car)", "has no Rigidbody"), 1);
    EXPECT_EQ(loggedCount("StopMovingCars on 'BlindTraffic'", "field 'bus' is not set"), 1);
    EXPECT_EQ(loggedCount("StopMovingCars on 'StrayCar'", "has no PathFollower"), 1);
}

TEST(HeldCarWithoutController, StaysHeldAndIsReportedOnce) {
    engine::log::clearCaptured();
    engine::World world;
    engine::GameObject* parked = world.createObject("ParkedCar");
    parked->addComponent<engine::BoxCollider>()->setSize({1.8f, 1.4f, 4.4f});
    parked->addComponent<engine::Rigidbody>();
    auto* hold = world.createObject("CarHold")->addComponent<StopAndStartCar>();
    hold->car = parked;
    for (int i = 0; i < 60; ++i) world.frame(level_test::kFrame);
    EXPECT_TRUE(parked->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(loggedCount("StopAndStartCar on 'CarHold'", "no GameplayScript"), 1);
}

// ---------------------------------------------------------------------------------------------
// The generated templates, placed as a level places them.

namespace {

const char* const kModels[] = {"hatchback", "saloon", "van", "pickup"};

struct PlacedTraffic : ::testing::TestWithParam<const char*> {
    engine::World world;
    std::filesystem::path file;

    void SetUp() override {
        engine::log::clearCaptured();
        std::string name = std::string("traffic_") + GetParam();
        // The first colour of each model is enough: the colours differ only in paint.
        const char* paint = std::string(GetParam()) == "saloon"   ? "blue"
                            : std::string(GetParam()) == "van"    ? "white"
                                                                  : "red";
        file = std::filesystem::temp_directory_path() /
               ("busline-traffic-" + std::string(GetParam()) + ".json");
        std::ofstream(file) << R"({"objects": [
            {"name": "Bus", "position": [0, 0, -500],
             "components": [{"type": "BoxCollider", "size": [2.5, 3, 11]},
                            {"type": "Rigidbody", "useGravity": false}]},
            {"template": ")" << name
                            << "_" << paint << R"(", "name": "Traffic1",
             "overrides": {":WaypointPath.points": [[0, 0, 3], [-100, 0, 3]],
                           "Car:StopMovingCars.bus": {"path": "Bus"},
                           "Car:PathFollower.speed": 10}}]})";
    }
    void TearDown() override { std::filesystem::remove(file); }
    void run(double seconds) {
        const int64_t end = world.time().gameTicks() + engine::Time::fromSeconds(seconds);
        while (world.time().gameTicks() < end) world.frame(level_test::kFrame);
    }
};

}  // namespace

TEST_P(PlacedTraffic, DrivesItsLaneFacingAheadRestartsAtTheEndAndWaitsForTheBus) {
    ASSERT_TRUE(world.loadSceneFile(file, "TrafficTest"));
    engine::GameObject* car = world.find("Traffic1/Car");
    ASSERT_NE(car, nullptr);
    engine::GameObject* bus = world.find("Bus");

    run(5.0);
    engine::Vec3 p = car->transform().position();
    EXPECT_NEAR(p.x, -50, 0.2f);
    EXPECT_NEAR(p.z, 3, 1e-3f);
    // Heading -X (270 degrees): the lane at z = 3 is the right-hand side of a road along z = 0.
    EXPECT_NEAR(car->transform().eulerAngles().y, 270, 0.01f);

    run(6.0);  // past the end of the 100 m lane: it starts again from the first point
    EXPECT_GT(car->transform().position().x, -20);

    // A bus alongside halts it; the car's body moves with it for the physics.
    bus->transform().setPosition(car->transform().position() + engine::Vec3(0, 0, 10));
    run(0.1);
    const float x = car->transform().position().x;
    run(2.0);
    EXPECT_FLOAT_EQ(car->transform().position().x, x);
    EXPECT_TRUE(car->getComponent<engine::PathFollower>()->isPaused());
    EXPECT_TRUE(car->getComponent<engine::Rigidbody>()->isKinematic());

    for (const auto& line : engine::log::captured())
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Models, PlacedTraffic, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param); });
