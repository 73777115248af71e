// Path followers through frames: the DataTest shuttle's trip and completion, pausing and
// resuming, loop types, snapping to the start, and the operations scenes and scripts call.
#include "engine/path/path_follower.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"
#include "engine/path/waypoint_path.h"
#include "engine/render/scratch_assets.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace busline_test;

namespace {

// Checks each axis within a millimetre, since positions add up over many float steps. The text
// names the step in the failure message.
void expectAt(const GameObject& o, Vec3 want, const std::string& what = "") {
    Vec3 p = o.transform().position();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], want[i], 1e-3) << what << " axis " << i;
}

// Loads the DataTest scene afresh for each test. The object and component belong to the world, so
// the raw pointers are good only while it lives.
struct Shuttle : ::testing::Test {
    World world;
    GameObject* bus = nullptr;
    PathFollower* follower = nullptr;
    void SetUp() override {
        log::clearCaptured();
        ASSERT_TRUE(world.loadSceneNow("DataTest"));
        bus = world.find("Shuttle");
        follower = bus->getComponent<PathFollower>();
    }
};

// A three-point path (0,0,0) -> (10,0,0) -> (10,0,10) and a follower at 10 m/s.
struct Routes : ::testing::Test {
    World world;
    WaypointPath* path = nullptr;
    GameObject* car = nullptr;
    PathFollower* follower = nullptr;
    void SetUp() override {
        GameObject* route = world.createObject("Route");
        route->transform().setPosition({0, 0, 0});
        path = route->addComponent<WaypointPath>();
        path->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
        car = world.createObject("Car");
        // Far from the path, so a start that snaps to the first point cannot be confused with the
        // car having been there already.
        car->transform().setPosition({-50, 0, 0});
        follower = car->addComponent<PathFollower>();
        follower->path = path;
        follower->speed = 10;
        log::clearCaptured();
    }
};

}  // namespace

TEST_F(Shuttle, DrivesToThePathThenAlongItAndRingsAtTheEnd) {
    // From (0,0,14) to P0 (0,0,20), then P1, P2, P3: 6 + 10 + 10 + 10 m at 5 m/s = 7.2 s.
    auto* chime = world.find("Chime")->getComponent<AudioSource>();
    expectAt(*bus, {0, 0, 14});
    // runUntil() takes a time on the world's clock, not a duration. After 1 s at 5 m/s the bus has
    // gone 5 of the 6 m to P0, from z 14 to 19.
    runUntil(world, 1.0);
    expectAt(*bus, {0, 0, 19}, "approaching");
    EXPECT_NEAR(math::heading(bus->transform().forward()), 0.0f, 1e-3);
    // 2.2 s is 11 m: the 6 m approach and half of the first 10 m leg. The heading goes from 0
    // along +z to 90 along +x.
    runUntil(world, 2.2);
    expectAt(*bus, {5, 0, 20}, "first leg");
    EXPECT_NEAR(math::heading(bus->transform().forward()), 90.0f, 1e-3);
    EXPECT_EQ(follower->targetWaypoint(), 1);
    // 35.5 of the 36 m are done, so the follower must still be moving and the chime silent just
    // before the end.
    runUntil(world, 7.1);
    EXPECT_TRUE(follower->isMoving());
    EXPECT_FALSE(chime->isPlaying());
    runUntil(world, 7.2);
    expectAt(*bus, {0, 0, 30}, "end");
    EXPECT_FALSE(follower->isMoving());
    EXPECT_TRUE(chime->isPlaying());  // the completion binding
    runUntil(world, 8);
    expectAt(*bus, {0, 0, 30}, "stays");
}

TEST_F(Shuttle, APausedFollowerStaysWhereItIsAndResumes) {
    runUntil(world, 1.0);
    follower->pause();
    Vec3 held = bus->transform().position();
    runUntil(world, 2.0);
    // Compared exactly: a paused follower must not move at all, not even by a rounding error.
    EXPECT_EQ(bus->transform().position(), held);
    EXPECT_TRUE(follower->isPaused());
    EXPECT_TRUE(bus->sendMessage("Resume"));
    // One of the 3.2 s was spent paused, so the bus is where it would have been at 2.2 s.
    runUntil(world, 3.2);
    expectAt(*bus, {5, 0, 20}, "a second late");
    // Stop holds too, and StartMove begins the path again (travelling back to its start).
    follower->stop();
    runUntil(world, 4.0);
    expectAt(*bus, {5, 0, 20}, "stopped");
    // The bus heads from (5,0,20) back to P0 at (0,0,20), so x falls. In 0.6 s it covers about 3
    // m, too little to arrive and turn.
    follower->startMove();
    runUntil(world, 4.6);
    EXPECT_LT(bus->transform().position().x, 5.0f);
}

TEST_F(Routes, TheLoopTypeDecidesWhatHappensAtTheEnd) {
    // Length of the closing leg from (10,0,10) back to (0,0,0), about 14.14 m, which only
    // PathLoop::Loop travels.
    float diagonal = std::sqrt(200.0f);
    struct Case {
        PathLoop loop;
        Vec3 at;  // after 2.5 s (25 m) from the first point
        bool moving;
    } cases[] = {
        {PathLoop::None, {10, 0, 10}, false},
        {PathLoop::Loop, Vec3(10, 0, 10) * (1 - 5 / diagonal), true},  // back toward the first
        {PathLoop::PingPong, {10, 0, 5}, true},                        // back the way it came
    };
    // The two legs take 20 of the 25 m, so 5 m are left over at the end. Loop spends them on the
    // diagonal, leaving 1 - 5 / 14.14 = 0.65 of it, near (6.46,0,6.46); PingPong goes back to z 5;
    // None stays at the last point. startMove() puts the car on the first point again, so the
    // cases do not affect each other.
    for (const auto& c : cases) {
        follower->loopType = c.loop;
        follower->startMove();
        expectAt(*car, {0, 0, 0}, "snapped");
        // The clock runs on from case to case, so the times are measured from here.
        double t0 = world.time().time();
        runUntil(world, t0 + 2.5);
        expectAt(*car, c.at, enumName(c.loop));
        EXPECT_EQ(follower->isMoving(), c.moving) << enumName(c.loop);
    }
    // Round and round: 34.14 m a lap; after 3 laps and a bit it is on the first leg again.
    follower->loopType = PathLoop::Loop;
    follower->startMove();
    double t0 = world.time().time();
    runUntil(world, t0 + 3 * (20 + diagonal) / 10 + 0.5);
    // Worked out from the time actually reached, since frames may end slightly past the one asked
    // for. Three laps and 0.5 s come to about 5 m into the lap.
    float along = std::fmod(float(10 * (world.time().time() - t0)), 20 + diagonal);
    // Makes sure the car is on the first leg, where its position is simply (along,0,0); the next
    // check relies on that.
    EXPECT_LT(along, 10.0f);
    expectAt(*car, {along, 0, 0}, "fourth lap");
}

TEST_F(Routes, OperationsFromScenesAndScripts) {
    GameObject* other = world.createObject("Other Route");
    auto* second = other->addComponent<WaypointPath>();
    world.createObject("A", other)->transform().setPosition({0, 0, 100});
    world.createObject("B", other)->transform().setPosition({0, 0, 110});
    EXPECT_EQ(second->count(), 2);  // the children are the waypoints

    // The message names the object, and the follower looks up the WaypointPath on it. It also
    // starts moving: the car is on the first child's position without a call to startMove().
    EXPECT_TRUE(car->sendMessage("SetPath", Ref<GameObject>(other)));
    expectAt(*car, {0, 0, 100}, "starts on the new path");
    EXPECT_TRUE(car->sendMessage("ChangeSpeed", 20.0f));
    // 15 frames at 60 a second are 0.25 s, which at the new 20 m/s is 5 m.
    runFrames(world, 15);
    expectAt(*car, {0, 0, 105});
    EXPECT_NEAR(math::heading(car->transform().forward()), 0.0f, 1e-3);

    // The car has no WaypointPath. The message still counts as handled, and the log names the
    // component, the object and what was lacking.
    EXPECT_TRUE(car->sendMessage("SetPath", Ref<GameObject>(car)));
    EXPECT_TRUE(logged({"PathFollower", "Car", "WaypointPath"}));
    follower->path = nullptr;
    follower->startMove();
    EXPECT_FALSE(follower->isMoving());
    EXPECT_TRUE(logged({"PathFollower", "Car", "no path"}));
}

// 30 frames are half a second, or 5 m. The time spent disabled is not made up, and enabling
// resumes without another startMove(): 5 m before and 5 m after end exactly on the second point.
TEST_F(Routes, DisablingTheFollowerHoldsIt) {
    follower->startMove();
    runFrames(world, 30);
    follower->setEnabled(false);
    Vec3 held = car->transform().position();
    runFrames(world, 30);
    EXPECT_EQ(car->transform().position(), held);
    follower->setEnabled(true);
    runFrames(world, 30);
    expectAt(*car, {10, 0, 0});
}
