// The troop boarding with a real world: real routines and delayed calls, path followers, clips
// from assets/animations and headless audio sources. The door volume's arrivals are handed to it
// directly; the scenarios troop_boarding*.jsonl walk the soldiers in through the physics.
#include "core/player_pref_tags.h"
#include "core/pref_keys.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"
#include "engine/path/path_follower.h"
#include "engine/path/waypoint_path.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "objectives/army_setting_in_truck.h"
#include "objectives/change_animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// One frame is 0.02 s of game time, so checks at 0.48 and 0.52 sit one frame either side of
// something due at 0.5 s.
constexpr int64_t kStep = engine::Time::kTicksPerSecond / 50;

// A test calls build() first, since there is no world until then, then start(), and then moves on
// with until() and arrive(). The raw pointers belong to the current world and go stale at the next
// build(), which sets them anew.
struct TroopBoarding : ::testing::Test {
    std::unique_ptr<engine::World> owned;
    engine::World& world() { return *owned; }
    ArmySettingInTruck* boarding = nullptr;
    ChangeAnimation* door = nullptr;
    engine::Rigidbody* truck = nullptr;
    // Game time at which boarding began; until() counts from here, so the frame that build() runs
    // does not shift the timings.
    double startedAt = 0;

    engine::GameObject* obj(const std::string& name, bool active = true) {
        engine::GameObject* o = world().createObject(name);
        o->setActive(active);
        return o;
    }
    // The source starts silent and loops, so one that voicesPlaying() counts was started by the
    // boarding, and it cannot drop out of the count by reaching its clip's end.
    engine::AudioSource* voice(const std::string& name) {
        auto* source = obj(name)->addComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->setClip(engine::AudioClip::find(world(), "voice_board_mount"));
        source->setLoop(true);
        return source;
    }
    // A soldier at rest: a trigger, a disabled path follower on a path far from anything, the
    // clip "walk"; `speed` m/s.
    engine::GameObject* soldier(int i, float speed = 1.5f) {
        engine::GameObject* path = obj("Walk" + std::to_string(i));
        auto* points = path->addComponent<engine::WaypointPath>();
        points->points = {{0, 0, 0}, {0, 0, 100}};
        engine::GameObject* s = obj("Soldier" + std::to_string(i));
        s->setTag("ArmyPerson");
        s->addComponent<engine::BoxCollider>()->setIsTrigger(true);
        auto* follower = s->addComponent<engine::PathFollower>();
        follower->path = points;
        follower->speed = speed;
        // walking() reads this switch, so it has to be off until the boarding sends the soldier on
        // his way.
        follower->setEnabled(false);
        auto* anim = s->addComponent<engine::Animation>();
        anim->clips = {"soldier/walk"};
        // With automatic play off, a playing "walk" clip shows that the march started it.
        anim->playAutomatically = false;
        return s;
    }
    // Seats begin hidden, so a visible one must have been picked by an arrival.
    engine::GameObject* seat(const std::string& name) { return obj(name, false); }

    // A fresh world each time, so a table of cases can build one per case.
    void build(int level, int bus, int squad, int truck1Seats = 4, int truck2Seats = 4) {
        owned = std::make_unique<engine::World>();
        // This flag is static and outlives the world, so a value left by another test would carry
        // over without this line.
        PlayerPrefTags::isSoundOn = true;
        // A fixed seed makes the random seat picks the same on every run.
        world().random().setSeed(11);
        // Level and bus are stored before the components exist, so these are the values found
        // whenever they are read.
        world().prefs().setInt(PrefKeys::CurrentLevel, level);
        world().prefs().setInt(PrefKeys::SelectedBus, bus);
        engine::GameObject* t = obj("Truck");
        t->addComponent<engine::BoxCollider>();
        truck = t->addComponent<engine::Rigidbody>();
        // There is no ground under the truck; with gravity on it would fall as soon as it stops
        // being kinematic.
        truck->setUseGravity(false);
        boarding = obj("ArmyBoarding")->addComponent<ArmySettingInTruck>();
        boarding->mainCamera = obj("MainCamera");
        boarding->OtherCamera = obj("BoardingCamera", false);
        boarding->truck = t;
        for (int i = 0; i < squad; ++i) boarding->armyPerson.emplace_back(soldier(i));
        for (int i = 0; i < 3; ++i) boarding->VoiceOversDepartureArrival.emplace_back(
                                        voice("Voice" + std::to_string(i)));
        engine::GameObject* d = obj("DoorTrigger");
        d->setTag("SetAnim");
        d->addComponent<engine::BoxCollider>()->setIsTrigger(true);
        door = d->addComponent<ChangeAnimation>();
        for (int i = 0; i < truck1Seats; ++i)
            door->armyPersonsTruck1.emplace_back(seat("Bus3Seat" + std::to_string(i)));
        for (int i = 0; i < truck2Seats; ++i)
            door->armyPersonsTruck2.emplace_back(seat("Seat" + std::to_string(i)));
        // The slot index is the level less one: level 11 uses slot 10 and level 23 slot 22. A
        // level passed to build() must therefore lie between 1 and 25.
        door->armyScript.resize(25);
        door->armyScript[size_t(level - 1)] = boarding;
        // One frame lets the new components start up before a test calls them.
        step(1);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) world().frame(kStep);
    }
    void start() {
        boarding->StartAnimation();
        startedAt = world().time().time();
    }
    // Steps until `seconds` of game time have passed since boarding started.
    void until(double seconds) {
        // The target is counted from the start of boarding, not from now: until(3.0) after
        // until(2.52) runs about 24 frames, and a moment already past runs none.
        const int64_t end = engine::Time::fromSeconds(startedAt + seconds);
        while (world().time().gameTicks() < end) world().frame(kStep);
    }
    // Calls the door's handler with the soldier's collider, so he need not be near the door or
    // even have begun to march.
    void arrive(int i) {
        engine::GameObject* s = boarding->armyPerson[size_t(i)].get();
        door->onTriggerEnter(*s->getComponent<engine::BoxCollider>());
    }
    bool walking(int i) {
        return boarding->armyPerson[size_t(i)]->getComponent<engine::PathFollower>()->enabled();
    }
    int voicesPlaying() {
        int n = 0;
        for (auto& v : boarding->VoiceOversDepartureArrival) n += v->isPlaying();
        return n;
    }
};

TEST_F(TroopBoarding, SquadOfThreeMarchesASecondApartAndTheTruckGoesWithTheLast) {
    build(11, 1, 3);
    start();
    EXPECT_TRUE(truck->isKinematic());
    EXPECT_FALSE(boarding->mainCamera->activeSelf());
    EXPECT_TRUE(boarding->OtherCamera->activeSelf());
    for (int i = 0; i < 3; ++i) {
        until(0.48 + i);
        EXPECT_FALSE(walking(i)) << "soldier " << i << " before " << 0.5 + i << " s";
        until(0.52 + i);
        EXPECT_TRUE(walking(i)) << "soldier " << i << " at " << 0.5 + i << " s";
        EXPECT_TRUE(boarding->armyPerson[size_t(i)]->getComponent<engine::Animation>()->isPlaying(
            "walk"));
    }

    // Arrivals while others still march seat only the one who arrived.
    until(3.0);
    arrive(0);
    arrive(1);
    EXPECT_FALSE(boarding->armyPerson[0]->activeSelf());
    EXPECT_EQ(door->ArmyPerson.get(), boarding->armyPerson[1].get());
    EXPECT_TRUE(truck->isKinematic());
    EXPECT_TRUE(boarding->OtherCamera->activeSelf());

    // At 5 s the voice-over due at 4 s has already set its flag. Releasing the truck now puts the
    // re-arming at 9 s, hence the checks at 8.96 and 9.02.
    until(5.0);
    arrive(2);
    EXPECT_FALSE(truck->isKinematic());
    EXPECT_TRUE(boarding->mainCamera->activeSelf());
    EXPECT_FALSE(boarding->OtherCamera->activeSelf());
    EXPECT_TRUE(boarding->isPlayedVoiceOver);
    until(8.96);
    EXPECT_TRUE(boarding->isPlayedVoiceOver);
    until(9.02);
    EXPECT_FALSE(boarding->isPlayedVoiceOver) << "goOn re-arms the voice-over 4 s after release";
}

// The flag is read when the voice-over falls due, 4 s in, not when boarding starts.
TEST_F(TroopBoarding, VoiceOverFlagIsReadWhenItFallsDue) {
    struct Case {
        bool atStart, setAt2s;
        int playing;
    };
    // The flag is clear throughout, then set by hand at 2 s, then set at the start but cleared by
    // goOn at 2 s. Only the middle case still finds it set at 4 s and stays silent.
    for (const Case c : {Case{false, false, 1}, Case{false, true, 0}, Case{true, false, 1}}) {
        SCOPED_TRACE(testing::Message() << "flag at start " << c.atStart << ", set at 2 s "
                                        << c.setAt2s);
        build(11, 1, 1);
        boarding->isPlayedVoiceOver = c.atStart;
        start();
        until(2.0);
        // A release between (goOn) clears the flag; another line played sets it.
        if (c.atStart) boarding->goOn();
        if (c.setAt2s) boarding->isPlayedVoiceOver = true;
        until(3.96);
        EXPECT_EQ(voicesPlaying(), 0);
        until(4.02);
        EXPECT_EQ(voicesPlaying(), c.playing);
        // True in all three cases: either the voice-over set it by playing, or it was set by hand.
        EXPECT_TRUE(boarding->isPlayedVoiceOver);
    }
}

TEST_F(TroopBoarding, OnlyLevel23LetsTheTruckGoWithoutTheSquad) {
    for (const int level : {23, 11}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        build(level, 1, 2);
        // The tagged truck is added before boarding starts; on level 23 it is switched off by the
        // time the real truck is let go, on level 11 it stays.
        engine::GameObject* chappe = obj("ArmyTruck");
        chappe->setTag("chappe23");
        start();
        // Nobody arrives in this test, so the 15 s limit alone can free the truck.
        until(14.96);
        EXPECT_TRUE(truck->isKinematic());
        until(15.02);
        EXPECT_EQ(truck->isKinematic(), level != 23);
        EXPECT_EQ(chappe->activeSelf(), level != 23);
        EXPECT_TRUE(walking(1)) << "the squad is still marching";
    }
}

// The seated list's last model is never picked: with 4 only the first 3 appear, with 2 always the
// first; bus 3 seats its own list.
TEST_F(TroopBoarding, SeatedPickNeverTakesTheLastModel) {
    struct Case {
        int bus, truck1, truck2;
        std::set<int> shown;
    };
    for (const Case& c : {Case{1, 4, 4, {0, 1, 2}}, Case{2, 4, 2, {0}}, Case{3, 4, 4, {0, 1, 2}},
                          Case{3, 2, 4, {0}}}) {
        SCOPED_TRACE(testing::Message() << "bus " << c.bus << ", lists " << c.truck1 << "/"
                                        << c.truck2);
        // Forty arrivals make it very unlikely that one of three evenly drawn seats is missed:
        // about 3 x (2/3)^40, under one in a million.
        build(11, c.bus, 40, c.truck1, c.truck2);
        start();
        std::set<int> picks;
        for (int i = 0; i < 40; ++i) {
            arrive(i);
            // The static number holds just the latest pick, so it is collected after each arrival.
            picks.insert(ChangeAnimation::armyPersonNumber);
        }
        EXPECT_EQ(picks, c.shown);
        // Bus 3 fills the Truck1 list, and buses 1 and 2 the Truck2 list; the list not in use must
        // stay hidden.
        const auto& mine = c.bus == 3 ? door->armyPersonsTruck1 : door->armyPersonsTruck2;
        const auto& other = c.bus == 3 ? door->armyPersonsTruck2 : door->armyPersonsTruck1;
        for (size_t i = 0; i < mine.size(); ++i)
            EXPECT_EQ(mine[i]->activeSelf(), c.shown.count(int(i)) == 1) << "seat " << i;
        for (const auto& s : other) EXPECT_FALSE(s->activeSelf());
        EXPECT_FALSE(truck->isKinematic()) << "the last of 40 let the truck go";
    }
}

}  // namespace
