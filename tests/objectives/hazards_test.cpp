// The hazards in a gameplay scene with real physics: the bus is moved into water and pedestrian
// volumes, stones and rocks are real bodies that fall, and the level's failure is watched frame by
// frame through the controller's dialogs and the state codes it reports.
#include "camera/cam_smooth_follow.h"
#include "camera/camera_shake.h"
#include "camera/disable_smooth_follow.h"
#include "engine/anim/animation.h"
#include "engine/path/path_follower.h"
#include "engine/path/waypoint_path.h"
#include "level/zone_fixture.h"
#include "objectives/collide_with_humen.h"
#include "objectives/colliding.h"
#include "objectives/collisiion_detection.h"
#include "objectives/distance_of_objects.h"
#include "objectives/land_sliding.h"
#include "objectives/stone_hit.h"

#include <algorithm>

namespace {

using engine::Vec3;

struct Hazards : level_test::ZoneScene {
    Vec3 waterAt{300, 0, 0}, otherWaterAt{300, 0, 100}, walkAt{600, 0, 0};
    CamSmoothFollow* chase = nullptr;
    CameraShake* shake = nullptr;
    engine::GameObject* splash = nullptr;
    engine::GameObject* blast = nullptr;

    void SetUp() override {
        ZoneScene::SetUp();
        // The stones' shared flag outlives a world, as it does between the game's levels; a test
        // that ended with a blast must not hand it to the next one before its stones start.
        StoneHit::isExplode = false;
        StoneHit::Car = {};
        bus->getComponent<engine::Rigidbody>()->setMass(3000);
        gs->gameObject().addComponent<DisableSmoothFollow>();
        engine::GameObject* cam = obj("Main Camera");
        cam->transform().setPosition({0, 5, -10});
        chase = cam->addComponent<CamSmoothFollow>();
        shake = cam->addComponent<CameraShake>();
        sound("ExplosionSound");
        sound("Colliding");
        splash = obj("Splash", false);
        blast = obj("Explosion", false);
    }
    // A career level counting down, the bus parked away from every hazard.
    void play() {
        career(1);
        frames(1);
        gs->okButtonClicked();
        moveBus(away);
    }
    CollisiionDetection* water(const std::string& name, Vec3 at) {
        auto* w = volume(name, at)->addComponent<CollisiionDetection>();
        w->WaterSplash = splash;
        return w;
    }
    // A pedestrian standing in the way (its volume does not walk).
    collideWithHumen* standingPedestrian(Vec3 at) {
        auto* p = volume("Pedestrian", at)->addComponent<collideWithHumen>();
        p->GPScript = gs;
        return p;
    }
    // A stone of 1 m, `height` above the bus's roof and `along` it from its middle, falling as soon
    // as it exists.
    StoneHit* stone(const std::string& name, float height, float along = 0) {
        engine::GameObject* o = obj(name);
        o->transform().setPosition(bus->transform().position() + Vec3(0, 1.5f + height, 0) +
                                   bus->transform().forward() * along);
        o->addComponent<engine::Rigidbody>()->setMass(200);
        o->addComponent<engine::BoxCollider>();
        auto* s = o->addComponent<StoneHit>();
        s->explosion = blast;
        return s;
    }
    // Live copies of an effect template (the template itself is inactive).
    std::vector<engine::GameObject*> copies(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : world.allObjects())
            if (o->name() == name && o->activeSelf()) out.push_back(o);
        return out;
    }
    bool failed() const { return gs->LevelFailDialog->activeSelf(); }
    // Steps until `done` holds (at most `seconds`); the time of the frame where it first held.
    template <typename F>
    double until(F done, double seconds = 5) {
        const double end = world.time().time() + seconds;
        while (!done() && world.time().time() < end) world.frame(level_test::kFrame);
        return world.time().time();
    }
};

}  // namespace

TEST_F(Hazards, DrivingIntoWaterSplashesStopsTheCameraAndFailsTwoSecondsLaterOnce) {
    play();
    CollisiionDetection* river = water("River", waterAt);
    const double t0 = moveBus(waterAt);

    auto splashes = copies("Splash");
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_LT(glm::distance(splashes[0]->transform().position(), bus->transform().position()),
              1e-5f);
    EXPECT_LT(glm::distance(splashes[0]->transform().position(), waterAt), 1e-3f);
    EXPECT_EQ(splashes[0]->transform().rotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_FALSE(chase->enabled());
    EXPECT_TRUE(river->isGameOver);

    runTo(t0 + 1.9);
    EXPECT_FALSE(failed());
    EXPECT_FALSE(gs->isGameComplete);
    EXPECT_TRUE(states().empty());
    runTo(t0 + 2.0);
    EXPECT_TRUE(failed());
    EXPECT_EQ(states(), std::vector<int>{3});

    // Out and back in: the volume has fired.
    moveBus(away);
    moveBus(waterAt);
    wait(3);
    EXPECT_EQ(copies("Splash").size(), 1u);
    EXPECT_EQ(states(), std::vector<int>{3});
}

TEST_F(Hazards, WhileAFailureIsPendingOtherHazardsStandDown) {
    play();
    // A frame tagged "Car" standing out above the body, as stones see the bus.
    engine::GameObject* frame = world.createObject("Frame", bus);
    frame->setTag("Car");
    frame->addComponent<engine::BoxCollider>()->setSize({2.4f, 3.2f, 10.9f});
    water("River", waterAt);
    CollisiionDetection* pond = water("Pond", otherWaterAt);
    standingPedestrian(walkAt);
    const double t0 = moveBus(waterAt);

    moveBus(otherWaterAt);  // a second water volume
    EXPECT_EQ(copies("Splash").size(), 1u);
    EXPECT_FALSE(pond->isGameOver);
    moveBus(walkAt);  // and a pedestrian, which would fail the level at once
    EXPECT_FALSE(failed());
    EXPECT_EQ(prefs().getInt("hitWithMan", 0), 0);
    stone("Stone", 0.5f);  // and a stone, which would stop the bus dead

    runTo(t0 + 1.9);
    EXPECT_FALSE(failed());
    EXPECT_FALSE(StoneHit::isExplode);
    EXPECT_FALSE(bus->getComponent<engine::Rigidbody>()->isKinematic());
    runTo(t0 + 2.0);
    EXPECT_TRUE(failed());
    wait(4);
    EXPECT_EQ(states(), std::vector<int>{3});
    EXPECT_EQ(copies("Explosion").size(), 0u);
}

TEST_F(Hazards, AfterTheLevelIsCompletedHazardsChangeNothing) {
    play();
    water("River", waterAt);
    standingPedestrian(walkAt);
    fullBay();
    frames(1);
    ASSERT_TRUE(active(gs->LevelCompleteDialog));

    moveBus(waterAt);
    EXPECT_TRUE(copies("Splash").empty());
    EXPECT_TRUE(chase->enabled());
    moveBus(walkAt);
    wait(3);
    EXPECT_FALSE(failed());
    EXPECT_TRUE(active(gs->LevelCompleteDialog));
    EXPECT_EQ(prefs().getInt("hitWithMan", 0), 0);
    EXPECT_EQ(states(), std::vector<int>{3});  // the completion's, alone
}

TEST_F(Hazards, TheFirstStoneToHitStopsTheBusExplodesAndFailsTheLevelTwoSecondsLater) {
    play();
    bus->setTag("Car");
    auto* body = bus->getComponent<engine::Rigidbody>();
    stone("Stone", 2);
    stone("LaterStone", 12, 3);  // lands on the stopped bus within the two seconds
    const double hit = until([] { return StoneHit::isExplode; });
    ASSERT_TRUE(StoneHit::isExplode);

    EXPECT_EQ(StoneHit::Car.get(), bus);
    EXPECT_TRUE(body->isKinematic());
    auto blasts = copies("Explosion");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->transform().position(), bus->transform().position());
    EXPECT_TRUE(playing(world.find("ExplosionSound")));
    const Vec3 stoppedAt = bus->transform().position();

    runTo(hit + 1.9);
    EXPECT_FALSE(failed());
    runTo(hit + 2.0);
    EXPECT_TRUE(failed());
    wait(3);
    // The later stone came to rest on the roof: it touched the bus, and nothing came of it.
    EXPECT_NEAR(world.find("LaterStone")->transform().position().y, stoppedAt.y + 2, 0.1f);
    EXPECT_EQ(copies("Explosion").size(), 1u);
    EXPECT_EQ(states(), std::vector<int>{3});
    EXPECT_EQ(bus->transform().position(), stoppedAt);  // stopped dead under the stones
}

namespace {

struct TagCase {
    const char* hazard;
    const char* tag;
    bool fails;
};

struct HazardTags : Hazards, ::testing::WithParamInterface<TagCase> {};

}  // namespace

// Which tag of the bus collider each hazard reacts to.
TEST_P(HazardTags, FailsTheLevelOnlyForItsOwnTags) {
    const TagCase& c = GetParam();
    play();
    bus->setTag(c.tag);
    const std::string hazard = c.hazard;
    if (hazard == "water") {
        water("River", waterAt);
        moveBus(waterAt);
    } else if (hazard == "pedestrian") {
        standingPedestrian(walkAt);
        moveBus(walkAt);
    } else {
        stone("Stone", 1);
    }
    wait(3);
    EXPECT_EQ(failed(), c.fails);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HazardTags,
    ::testing::Values(TagCase{"water", "Bus", true}, TagCase{"water", "Car", true},
                      TagCase{"water", "snow", false}, TagCase{"pedestrian", "Bus", true},
                      TagCase{"pedestrian", "Car", false}, TagCase{"stone", "Car", true},
                      TagCase{"stone", "Bus", false}, TagCase{"stone", "hurdle", false}));

TEST_F(Hazards, APedestrianHaltsForAStandingBusAndBeingRunIntoFailsTheLevelAtOnce) {
    play();
    moveBus(walkAt);
    engine::GameObject* route = obj("Crossing");
    route->transform().setPosition(walkAt);
    // Across the bus, which stands along x as the level's spawn point turned it.
    route->addComponent<engine::WaypointPath>()->points = {{0, 0, -12}, {0, 0, 12}};
    engine::GameObject* walker =
        world.instantiateTemplate("pedestrian", walkAt + Vec3(0, 0, -12), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(walker, nullptr);
    auto* pedestrian = walker->getComponent<collideWithHumen>();
    pedestrian->GPScript = gs;
    walker->getComponent<engine::PathFollower>()->path =
        route->getComponent<engine::WaypointPath>();
    engine::GameObject* leg = walker->transform().find("LegL");
    ASSERT_NE(leg, nullptr);

    // She walks up to the standing bus and waits before it, however long it stands there.
    std::vector<float> legSwing;
    while (!pedestrian->waiting() && world.time().time() < 20) {
        world.frame(level_test::kFrame);
        legSwing.push_back(leg->transform().localEulerAngles().x);
    }
    ASSERT_TRUE(pedestrian->waiting());
    const auto [lo, hi] = std::minmax_element(legSwing.begin(), legSwing.end());
    EXPECT_GT(*hi - *lo, 20.0f);  // the legs swing as she walks
    until([&] { return failed(); }, 15);
    EXPECT_FALSE(failed());
    // The bus is 2.5 m wide, her volume 0.8 m across: she stands clear of its side.
    const float z = walker->transform().position().z - walkAt.z;
    EXPECT_LT(z, -1.65f);
    EXPECT_GT(z, -1.65f - 1.6f);
    EXPECT_EQ(walker->getComponent<engine::Animation>()->speed, 0.0f);  // and stands still

    // A bus driven onto her fails the level at once.
    moveBus(walker->transform().position());
    EXPECT_TRUE(failed());
    EXPECT_EQ(prefs().getInt("hitWithMan", 0), 1);
}

namespace {

// A landslide whose rocks wait 20 m up; with `rocksBelowVolume` they hang under the volume's own
// object, as a level generator may lay them out.
struct Landslide : Hazards {
    Vec3 slideAt{900, 0, 0};
    LandSliding* slide = nullptr;
    engine::GameObject* warning = nullptr;
    std::vector<engine::GameObject*> rocks;

    void build(bool rocksBelowVolume) {
        bus->setTag("Car");
        engine::GameObject* volumeObject = volume("Landslide", slideAt);
        slide = volumeObject->addComponent<LandSliding>();
        engine::GameObject* parent =
            world.createObject("Rocks", rocksBelowVolume ? volumeObject : nullptr);
        parent->transform().setPosition(slideAt + Vec3(30, 20, 0));
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* rock = world.createObject("Rock" + std::to_string(i), parent);
            rock->transform().setPosition(slideAt + Vec3(30, 20, float(i) * 3));
            rock->addComponent<engine::BoxCollider>();
            rock->addComponent<engine::Rigidbody>()->setMass(500);  // left dynamic by the scene
            rocks.push_back(rock);
        }
        warning = obj("Warning", false);
        slide->RockParnet = parent;
        slide->Warning = warning;
    }
    void slides() {
        play();
        wait(1);
        for (auto* r : rocks) EXPECT_EQ(r->transform().position().y, 20.0f);  // held
        EXPECT_EQ(shake->shake_intensity, 0.0f);

        const double t0 = moveBus(slideAt);
        EXPECT_TRUE(warning->activeSelf());
        EXPECT_GT(shake->shake_intensity, 0.0f);
        const Vec3 origin = shake->originPosition;
        EXPECT_EQ(origin, Vec3(0, 5, -10));
        frames(1);
        EXPECT_NE(shake->gameObject().transform().position(), origin);  // jittering
        EXPECT_LE(glm::distance(shake->gameObject().transform().position(), origin), 0.09f);

        runTo(t0 + 1.0);  // free fall: about 4.9 m in the first second
        for (auto* r : rocks) {
            EXPECT_NEAR(r->transform().position().y, 20 - 4.9f, 0.3f);
            EXPECT_LT(r->getComponent<engine::Rigidbody>()->velocity().y, -9.0f);
        }
        // 18 frames of shake, ending within the last, smallest jitter of where it began.
        EXPECT_LE(shake->shake_intensity, 1e-6f);
        EXPECT_LT(glm::distance(shake->gameObject().transform().position(), origin), 0.011f);

        // The volume is gone; driving through again starts nothing.
        moveBus(away);
        moveBus(slideAt);
        EXPECT_LE(shake->shake_intensity, 1e-6f);
        wait(3);
        EXPECT_FALSE(failed());
        EXPECT_FALSE(gs->isGameComplete);
        EXPECT_TRUE(states().empty());
    }
};

}  // namespace

TEST_F(Landslide, TheBusSetsItOffOnceShakingTheCameraAndDroppingTheRocksWithoutFailing) {
    build(false);
    slides();
    EXPECT_EQ(world.find("Landslide"), nullptr);
}

TEST_F(Landslide, RocksHeldBelowTheVolumeFallRatherThanVanishWithIt) {
    build(true);
    slides();
    engine::GameObject* volumeObject = world.find("Landslide");
    ASSERT_NE(volumeObject, nullptr);
    EXPECT_EQ(volumeObject->getComponent<LandSliding>(), nullptr);
    EXPECT_EQ(volumeObject->getComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(rocks[0]->parent(), world.find("Landslide/Rocks"));
}

TEST_F(Hazards, BumpingIntoAHurdlePlaysTheBumpSoundAndOtherContactsDoNot) {
    play();
    bus->addComponent<Colliding>();
    auto* body = bus->getComponent<engine::Rigidbody>();
    engine::GameObject* bump = world.find("Colliding");
    struct Case {
        const char* tag;
        float lane;
        bool sounds;
    };
    for (Case c : {Case{"Road", 0, false}, Case{"hurdle", 40, true}}) {
        SCOPED_TRACE(c.tag);
        engine::GameObject* block = obj(std::string("Block_") + c.tag);
        block->setTag(c.tag);
        block->transform().setPosition({c.lane, 0, 800});
        block->addComponent<engine::BoxCollider>()->setSize({4, 4, 1});
        world.teleport(*bus, {c.lane, 0, 780}, engine::Quat(1, 0, 0, 0));
        body->setVelocity({0, 0, 5});
        const double start = world.time().time();
        // The front of the 11 m bus is 5.5 m ahead of its centre; it meets the block after ~2.9 s.
        runTo(start + 2.5);
        EXPECT_FALSE(playing(bump));
        runTo(start + 3.5);
        EXPECT_LT(bus->transform().position().z, 795.0f);  // it did touch and stop
        EXPECT_EQ(playing(bump), c.sounds);
    }
}

TEST_F(Hazards, TheProximityVolumeFallsLinearlyToSilenceAt150) {
    engine::GameObject* speaker = sound("Waterfall");
    auto* fade = speaker->addComponent<DistanceOfObjects>();
    engine::GameObject* a = obj("A");
    engine::GameObject* b = obj("B");
    a->transform().setPosition({10, 0, 10});
    fade->target1 = a;
    fade->target2 = b;
    struct Case {
        float d;
        float volume;
    };
    for (Case c : {Case{0, 1}, Case{75, 0.5f}, Case{149, 1.0f / 150}, Case{150, 0}, Case{400, 0},
                   Case{30, 0.8f}}) {
        SCOPED_TRACE(c.d);
        b->transform().setPosition(Vec3(10, 0, 10) + glm::normalize(Vec3(3, 4, 0)) * c.d);
        frames(1);
        EXPECT_NEAR(speaker->getComponent<engine::AudioSource>()->volume(), c.volume, 1e-5f);
    }
}
