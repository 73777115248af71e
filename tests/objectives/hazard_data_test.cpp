// Hazards placed with references missing: each problem is reported once, naming the object, and
// whatever can still happen does.
#include "camera/camera_shake.h"
#include "level/zone_fixture.h"
#include "objectives/collide_with_humen.h"
#include "objectives/colliding.h"
#include "objectives/collisiion_detection.h"
#include "objectives/distance_of_objects.h"
#include "objectives/land_sliding.h"
#include "objectives/stone_hit.h"

namespace {

using engine::Vec3;

// Adds no camera, effects or sounds of its own, so each test decides which references are missing
// by what it leaves out.
struct BareHazards : level_test::ZoneScene {
    // The bus ends up parked at `away`, so a later moveBus into a volume counts as a fresh entry.
    void play() {
        career(1);
        frames(1);
        gs->okButtonClicked();
        moveBus(away);
    }
    bool failed() const { return gs->LevelFailDialog->activeSelf(); }
};

}  // namespace

TEST_F(BareHazards, WaterWithoutASplashStillFailsTheLevelAndSaysSoOnce) {
    volume("River", {300, 0, 0})->addComponent<CollisiionDetection>();
    play();
    // The returned time is the moment of entry; the failure is due two seconds after it, which is
    // where runTo stops.
    const double t0 = moveBus({300, 0, 0});
    runTo(t0 + 2);
    EXPECT_TRUE(failed());
    EXPECT_EQ(logCount("CollisiionDetection on 'River'", "'WaterSplash'"), 1);
}

TEST_F(BareHazards, AStoneWithoutItsEffectsOrSoundStillStopsTheBusAndFails) {
    // Stones react to the tag "Car"; a bus tagged "Bus" would leave both of them without effect.
    bus->setTag("Car");
    bus->getComponent<engine::Rigidbody>()->setMass(3000);
    play();
    for (const char* name : {"Stone", "Stone2"}) {
        engine::GameObject* o = obj(name);
        // The roof is 1.5 m above the bus's position, so a 1 m stone centred at 3 m drops about 1
        // m, in some 0.45 s. The 3 s wait below covers that fall and the two-second delay before
        // the failure.
        o->transform().setPosition(bus->transform().position() + Vec3(0, 3, 0));
        o->addComponent<engine::Rigidbody>();
        o->addComponent<engine::BoxCollider>();
        o->addComponent<StoneHit>();
    }
    wait(3);
    EXPECT_TRUE(failed());
    EXPECT_TRUE(bus->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(logCount("StoneHit on 'Stone'", "'explosion'"), 1);
    EXPECT_EQ(logCount("StoneHit on 'Stone'", "'ExplosionSound'"), 1);
    EXPECT_EQ(logCount("StoneHit on 'Stone2'", "'ExplosionSound'"), 0);  // it never exploded
}

TEST_F(BareHazards, ABareLandslideStillRemovesItselfAndSaysWhatIsMissing) {
    volume("Slide", {300, 0, 0})->addComponent<LandSliding>();
    bus->setTag("Car");
    play();
    moveBus({300, 0, 0});
    frames(1);
    EXPECT_EQ(world.find("Slide"), nullptr);
    // The first two are fields left unset. The third is a component the slide looks for itself,
    // and this scene has none.
    for (const char* missing : {"'RockParnet'", "'Warning'", "no CameraShake"})
        EXPECT_EQ(logCount("LandSliding on 'Slide'", missing), 1) << missing;
}

TEST_F(BareHazards, APedestrianWithoutItsControllerFailsTheScenesOwn) {
    volume("Walker", {300, 0, 0})->addComponent<collideWithHumen>();
    play();
    moveBus({300, 0, 0});
    // Checked with no wait after the move, because a pedestrian fails the level at once, unlike
    // water or a stone.
    EXPECT_TRUE(failed());
    EXPECT_EQ(logCount("collideWithHumen on 'Walker'", "'GPScript'"), 1);
}

TEST_F(BareHazards, BumpsWithoutTheBumpSoundAreReportedOnce) {
    auto* body = bus->getComponent<engine::Rigidbody>();
    bus->addComponent<Colliding>();
    play();
    // The lanes are 40 m apart, so the second run meets its own block and not the first one. Two
    // bumps must still give one report.
    for (float lane : {0.0f, 40.0f}) {
        engine::GameObject* block = obj("Hurdle");
        block->setTag("hurdle");
        block->transform().setPosition({lane, 0, 800});
        block->addComponent<engine::BoxCollider>()->setSize({4, 4, 1});
        world.teleport(*bus, {lane, 0, 790}, engine::Quat(1, 0, 0, 0));
        body->setVelocity({0, 0, 5});
        wait(2);
        // The front is 5.5 m ahead of the centre and the block's near face is at 799.5, so contact
        // comes with the centre at 794, after about 0.8 s. Unhindered, the bus would reach 800 in
        // the 2 s.
        EXPECT_LT(bus->transform().position().z, 795.0f);
    }
    EXPECT_EQ(logCount("Colliding on 'Bus'", "'Colliding'"), 1);
}

TEST_F(BareHazards, AProximityVolumeWithoutItsTargetsOrSourceSaysSoOnce) {
    engine::GameObject* speaker = sound("Speaker");
    auto* fade = speaker->addComponent<DistanceOfObjects>();
    fade->target1 = obj("A");
    // Neither full volume nor silence, so a fade that wrote either one despite the missing target
    // would show.
    speaker->getComponent<engine::AudioSource>()->setVolume(0.7f);
    obj("Mute")->addComponent<DistanceOfObjects>();
    // Many frames, so that a report repeated on each update would push the counts below above 1.
    frames(30);
    EXPECT_EQ(speaker->getComponent<engine::AudioSource>()->volume(), 0.7f);
    EXPECT_EQ(logCount("DistanceOfObjects on 'Speaker'", "'target2'"), 1);
    EXPECT_EQ(logCount("DistanceOfObjects on 'Mute'", "AudioSource"), 1);
}

TEST(HazardsWithoutALevel, AreReportedAndFailNothing) {
    // Lines captured from an earlier test must not count towards the single report expected at the
    // end.
    engine::log::clearCaptured();
    engine::World world;
    engine::GameObject* water = world.createObject("River");
    auto* box = water->addComponent<engine::BoxCollider>();
    box->setSize({6, 4, 14});
    box->setIsTrigger(true);
    water->addComponent<CollisiionDetection>();
    engine::GameObject* car = world.createObject("Car");
    car->setTag("Car");
    car->transform().setPosition({0, 0, 100});
    car->addComponent<engine::BoxCollider>();
    // There is no ground in this world; with gravity the car would drop away from the height of
    // the volume.
    car->addComponent<engine::Rigidbody>()->setUseGravity(false);
    // The car spends these frames outside the water, so that moving it to the origin is an entry.
    for (int i = 0; i < 10; ++i) world.frame(level_test::kFrame);
    car->transform().setPosition({0, 0, 0});
    for (int i = 0; i < 200; ++i) world.frame(level_test::kFrame);
    // With no controller to fail, the volume must not mark the game as over either.
    EXPECT_FALSE(water->getComponent<CollisiionDetection>()->isGameOver);
    EXPECT_EQ(level_test::ZoneScene::logCount("CollisiionDetection on 'River'", "GameplayScript"),
              1);
}
