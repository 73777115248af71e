// Parking bays, the boarding point and drop zones, with real trigger volumes: the bus (or
// another body) is moved into and out of them and the world is stepped.
#include "level/zone_fixture.h"
#include "objectives/object_drop_script.h"
#include "objectives/parking_at_point.h"
#include "objectives/parking_script.h"

#include <algorithm>

namespace {

// Tells whether a line contains the text, not how often; use logCount() where repeats matter.
bool logged(const std::string& part) {
    const auto& lines = engine::log::captured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

struct Bays : level_test::ZoneScene {
    engine::Ref<engine::Image> bar(const std::string& name) { return widget<engine::Image>(name); }
    // A playing career level with the bus parked far from everything.
    void play() {
        // The order matters: the level is chosen before the first frame, the objective dialog is
        // confirmed after it, and the bus is moved last so that the level start cannot place it
        // again. CarSpeed is 0 because a rolling bus does not fill a bay.
        career(1);
        prefs().setFloat("CarSpeed", 0);
        frames(1);
        gs->okButtonClicked();
        moveTo(bus, away);
        frames(2);
    }
    // Steps nothing, unlike moveBus(), so several bodies can be placed before the same physics
    // step sees them. Trigger events follow once the world runs.
    void moveTo(engine::GameObject* o, engine::Vec3 at) { o->transform().setPosition(at); }
    void wait(double seconds) { runTo(world.time().time() + seconds); }
};

// Adds a second bay with a real trigger volume. Its bay member hides LevelScene::bay, which is the
// inactive one that fullBay() works on.
struct Destination : Bays {
    engine::GameObject* bay = nullptr;
    ParkingScript* parking = nullptr;
    engine::Vec3 bayAt{300, 0, 0};
    void SetUp() override {
        Bays::SetUp();
        bay = volume("Bay", bayAt);
        bay->setTag("Destination");
        parking = bay->addComponent<ParkingScript>();
        parking->parkingfill = bar("BayFill");
    }
    engine::Ref<engine::Image> fill() { return parking->parkingfill; }
};

}  // namespace

// The two waits bracket the filling time: not complete after 3.1 seconds, complete by 3.6. The 100
// XP is the first entry of xpEachLevel, for level 1.
TEST_F(Destination, StandingInTheBayFillsTheBarAndCompletesOnce) {
    play();
    moveTo(bus, bayAt);
    wait(3.1);
    EXPECT_GT(fill()->fillAmount(), 0.85f);
    EXPECT_FALSE(active(gs->LevelCompleteDialog));
    wait(0.5);
    EXPECT_TRUE(active(gs->LevelCompleteDialog));
    EXPECT_EQ(prefs().getInt("XP"), 100);
    // The bay is looked up one frame later, so a removal that finishes at the end of a frame has
    // taken effect.
    frames(1);
    EXPECT_EQ(world.find("Bay"), nullptr);  // the bay is gone: it pays once
}

// The bar must drop to zero in both cases, not pause: progress from an earlier stay may not count
// towards the next.
TEST_F(Destination, LeavingOrMovingEmptiesTheBar) {
    play();
    moveTo(bus, bayAt);
    wait(2);
    EXPECT_GT(fill()->fillAmount(), 0.5f);
    prefs().setFloat("CarSpeed", 3);  // rolling through does not count
    frames(1);
    EXPECT_EQ(fill()->fillAmount(), 0.0f);
    prefs().setFloat("CarSpeed", 0);
    wait(2);
    moveTo(bus, away);
    wait(0.2);
    EXPECT_EQ(fill()->fillAmount(), 0.0f);
    // Re-entering starts from empty.
    moveTo(bus, bayAt);
    // Shorter than a full fill, which takes more than 3.1 seconds. Had the 2 seconds from before
    // the exit been kept, the total of 4.5 would have completed the level.
    wait(2.5);
    EXPECT_FALSE(active(gs->LevelCompleteDialog));
}

// The car has a collider and a body like the bus, and 5 seconds would be enough to fill the bar,
// so the tag is what keeps it empty.
TEST_F(Destination, AnotherVehicleTagDoesNotFill) {
    play();
    engine::GameObject* car = obj("Car");
    car->setTag("Car");
    car->addComponent<engine::BoxCollider>()->setSize({2, 2, 4});
    car->addComponent<engine::Rigidbody>()->setUseGravity(false);
    moveTo(car, bayAt);
    wait(5);
    EXPECT_EQ(fill()->fillAmount(), 0.0f);
    EXPECT_FALSE(active(gs->LevelCompleteDialog));
}

// The bar may still fill after a failure, but a full bar then pays no XP, opens no dialog and
// leaves the bay in place.
TEST_F(Destination, AfterAFailureTheBayDoesNotComplete) {
    play();
    gs->GameOver();
    moveTo(bus, bayAt);
    wait(5);
    EXPECT_EQ(fill()->fillAmount(), 1.0f);
    EXPECT_FALSE(active(gs->LevelCompleteDialog));
    EXPECT_EQ(prefs().getInt("XP"), 0);
    EXPECT_NE(world.find("Bay"), nullptr);
}

// Filling and completing are separate: any ParkingScript fills its bar for the bus, but without
// the "Destination" tag a full bar has no effect on the level.
TEST_F(Bays, ABayWithAnotherTagOnlyFills) {
    engine::GameObject* bay = volume("Lay-by", {300, 0, 0});
    auto* parking = bay->addComponent<ParkingScript>();
    parking->parkingfill = bar("LaybyFill");
    play();
    moveTo(bus, {300, 0, 0});
    wait(5);
    EXPECT_EQ(parking->parkingfill->fillAmount(), 1.0f);
    EXPECT_FALSE(active(gs->LevelCompleteDialog));
}

TEST_F(Bays, BoardingPointFillsFasterAndAnyExitEmptiesIt) {
    engine::GameObject* truck = obj("Truck");
    engine::GameObject* point = volume("BoardingPoint", {300, 0, 0}, truck);
    auto* boarding = point->addComponent<parkingAtPoint>();
    boarding->parkingfill = bar("BoardingFill");
    engine::GameObject* soldier = obj("Soldier");
    soldier->setTag("ArmyPerson");
    soldier->addComponent<engine::BoxCollider>()->setSize({0.5f, 2, 0.5f});
    soldier->addComponent<engine::Rigidbody>()->setUseGravity(false);
    // Inside the volume from the start, as it reaches from x = 297 to 303, so moving the soldier
    // later produces an exit while the bus stays.
    moveTo(soldier, {302.5f, 0, 0});
    play();
    moveTo(bus, {300, 0, 0});
    wait(1);
    EXPECT_GT(boarding->parkingfill->fillAmount(), 0.3f);
    // The exit of a body other than the bus empties the bar too, and filling starts over although
    // the bus has not moved.
    moveTo(soldier, away + engine::Vec3(20, 0, 0));  // someone else walking out
    wait(0.1);
    EXPECT_LT(boarding->parkingfill->fillAmount(), 0.1f);
    wait(1.9);
    EXPECT_TRUE(point->activeSelf());
    wait(0.6);
    // Full: the point and its bar go away; with no boarding controller yet, the log says so.
    EXPECT_FALSE(point->activeSelf());
    EXPECT_FALSE(boarding->parkingfill->gameObject().activeSelf());
    EXPECT_TRUE(logged("no ArmySettingInTruck"));
}

TEST_F(Bays, AHurdleInTheDropZoneFailsTheLevelOnlyWhilePlaying) {
    engine::GameObject* zone = volume("DropZone", {300, 0, 0});
    // The zone is removed when it fires, so the sound sits on an object of its own and is held
    // here, where it can be checked afterwards.
    engine::Ref<engine::GameObject> dropSound = sound("DropSound");
    zone->addComponent<ObjectDropScript>()->objectDrop = dropSound;
    engine::GameObject* crate = obj("Crate");
    crate->setTag("hurdle");
    crate->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
    crate->addComponent<engine::Rigidbody>()->setUseGravity(false);
    // Kept outside the zone until the level is playing, so the entry happens at a moment the test
    // chooses.
    moveTo(crate, away + engine::Vec3(30, 0, 0));
    play();
    moveTo(crate, {300, 0, 0});
    wait(0.1);
    EXPECT_TRUE(active(gs->LevelFailDialog));
    EXPECT_TRUE(playing(dropSound));
    EXPECT_EQ(world.find("DropZone"), nullptr);
}

// The level is completed before the crate lands. The zone then neither plays its sound nor removes
// itself, which is why drop can still be read at the end.
TEST_F(Bays, AHurdleAfterCompletionChangesNothing) {
    engine::GameObject* zone = volume("DropZone", {300, 0, 0});
    auto* drop = zone->addComponent<ObjectDropScript>();
    drop->objectDrop = sound("DropSound");
    engine::GameObject* crate = obj("Crate");
    crate->setTag("hurdle");
    crate->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
    crate->addComponent<engine::Rigidbody>()->setUseGravity(false);
    moveTo(crate, away + engine::Vec3(30, 0, 0));
    play();
    gs->GameComplete();
    moveTo(crate, {300, 0, 0});
    wait(0.5);
    EXPECT_FALSE(active(gs->LevelFailDialog));
    EXPECT_TRUE(active(gs->LevelCompleteDialog));
    EXPECT_FALSE(playing(drop->objectDrop));
    EXPECT_NE(world.find("DropZone"), nullptr);
}

// Covers the two ways a failure could be repeated: direct calls in one frame, and several hurdles
// arriving before the zone has gone.
TEST_F(Bays, ADropZoneFailsTheLevelOnceWhateverFollows) {
    engine::GameObject* zone = volume("DropZone", {300, 0, 0});
    auto* drop = zone->addComponent<ObjectDropScript>();
    drop->objectDrop = sound("DropSound");
    std::vector<engine::GameObject*> crates;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* crate = obj("Crate" + std::to_string(i));
        crate->setTag("hurdle");
        crate->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
        crate->addComponent<engine::Rigidbody>()->setUseGravity(false);
        // Five metres apart, so the one-metre crates do not touch while they wait.
        moveTo(crate, away + engine::Vec3(30.0f + 5 * float(i), 0, 0));
        crates.push_back(crate);
    }
    play();
    // Called twice (a script, a message) before the zone is gone, then two hurdles landing in
    // the same step of the frame that removes it.
    drop->LevelComplete();
    drop->LevelComplete();
    moveTo(crates[0], {300, 0, 0});
    // Both crates fit in the volume without overlapping each other: one spans x = 299.5 to 300.5,
    // the other 301.5 to 302.5.
    moveTo(crates[1], {302, 0, 0});
    wait(0.5);
    EXPECT_TRUE(active(gs->LevelFailDialog));
    EXPECT_EQ(standIn->calls("changeState"), nlohmann::json::array({3}));
    EXPECT_EQ(world.find("DropZone"), nullptr);
}
