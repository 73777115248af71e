// The police car after the drop, on a real road box: the bus is driven along a route with a
// corner, and the car is watched closing in, keeping its distance, keeping to the route and the
// road, and stopping when the level ends.
#include "objectives/police_chase.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "level/zone_fixture.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

constexpr float kRoadTop = -1.6f;  // below the bus's box, so the two never touch

struct Chase : level_test::ZoneScene {
    engine::GameObject* police = nullptr;
    PoliceChase* chase = nullptr;
    engine::GameObject *lightA = nullptr, *lightB = nullptr, *siren = nullptr;

    void SetUp() override {
        ZoneScene::SetUp();
        engine::GameObject* road = obj("Road");
        road->transform().setPosition({0, kRoadTop - 0.5f, 0});
        road->addComponent<engine::BoxCollider>()->setSize({800, 1, 800});
        bus->getComponent<engine::Rigidbody>()->setIsKinematic(true);

        police = obj("PoliceCar", false);
        police->transform().setPosition({0, 2, -60});
        auto* box = police->addComponent<engine::BoxCollider>();
        box->setSize({2, 1.5f, 4.5f});
        box->setCenter({0, 0.75f, 0});
        police->addComponent<engine::Rigidbody>();
        lightA = world.createObject("LightA", police);
        lightB = world.createObject("LightB", police);
        siren = world.createObject("Siren", police);
        auto* source = siren->addComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->setClip(engine::AudioClip::find(world, "button_click"));
        chase = police->addComponent<PoliceChase>();
        chase->lightA = lightA;
        chase->lightB = lightB;
        chase->siren = siren;

        career(1);
        frames(1);
        gs->okButtonClicked();
        bus->transform().setPosition({0, 0, 0});
        frames(1);
    }
    engine::Vec3 policeAt() const { return police->transform().position(); }
    float gap() const {
        engine::Vec3 d = bus->transform().position() - policeAt();
        d.y = 0;
        return glm::length(d);
    }
    bool sirenOn() const { return siren->getComponent<engine::AudioSource>()->isPlaying(); }
};

// The bus's route: north 60 m at 10 m/s, then east 80 m, then it stands.
engine::Vec3 route(double t) {
    if (t < 6) return {0, 0, float(10 * t)};
    if (t < 14) return {float(10 * (t - 6)), 0, 60};
    return {80, 0, 60};
}
// How far `p` lies from that route (the road the bus took), on the ground plane.
float offRoute(engine::Vec3 p) {
    const float alongNorth = std::abs(p.x) + std::max(0.0f, p.z - 60) + std::max(0.0f, -60 - p.z);
    const float alongEast = std::abs(p.z - 60) + std::max(0.0f, -p.x) + std::max(0.0f, p.x - 80);
    return std::min(alongNorth, alongEast);
}

}  // namespace

TEST_F(Chase, ClosesInFollowsTheBusRouteAndKeepsItsDistance) {
    EXPECT_FALSE(chase->isChasing());
    police->setActive(true);
    EXPECT_TRUE(chase->isChasing());
    frames(1);
    EXPECT_TRUE(sirenOn());
    const double t0 = world.time().time();
    float nearest = 1e9f, farthestAfterCatchUp = 0, worstOffRoute = 0, worstHeight = 0;
    double caughtUp = -1;
    bool sawA = false, sawB = false, bothAtOnce = false;
    while (world.time().time() < t0 + 24) {
        const double t = world.time().time() - t0;
        bus->transform().setPosition(route(t));
        frames(1);
        nearest = std::min(nearest, gap());
        if (caughtUp < 0 && gap() < 25) caughtUp = t;
        if (caughtUp >= 0 && t > caughtUp + 1)
            farthestAfterCatchUp = std::max(farthestAfterCatchUp, gap());
        worstOffRoute = std::max(worstOffRoute, offRoute(policeAt()));
        if (t > 0.5) worstHeight = std::max(worstHeight, std::abs(policeAt().y - kRoadTop));
        sawA |= lightA->activeSelf() && !lightB->activeSelf();
        sawB |= lightB->activeSelf() && !lightA->activeSelf();
        bothAtOnce |= lightA->activeSelf() && lightB->activeSelf();
    }
    EXPECT_GT(caughtUp, 0) << "it started 60 m behind";
    EXPECT_LT(caughtUp, 14) << "it closed in while the bus was still driving";
    EXPECT_GE(nearest, 15.0f - 0.25f) << "it never rams the bus";
    EXPECT_LE(farthestAfterCatchUp, 26.0f);
    EXPECT_LT(worstOffRoute, 0.5f) << "it drives where the bus drove, round the corner";
    EXPECT_LT(worstHeight, 1e-3f) << "it sits on the road";
    EXPECT_TRUE(sawA && sawB && !bothAtOnce);
    // The bus stands: the car waits behind it, stopped, lights still flashing.
    const engine::Vec3 waiting = policeAt();
    frames(30);
    EXPECT_LT(glm::distance(waiting, policeAt()), 1e-4f);
    EXPECT_EQ(chase->speed(), 0.0f);
    EXPECT_GE(gap(), 15.0f - 0.25f);
    EXPECT_LE(gap(), 25.0f);
    EXPECT_FALSE(active(gs->LevelFailDialog));
    EXPECT_TRUE(sirenOn());
}

TEST_F(Chase, WithTheWindowAwayTheCarAndItsSirenWaitWithTheLevel) {
    police->setActive(true);
    runTo(world.time().time() + 1);
    ASSERT_TRUE(sirenOn());
    world.system<engine::Input>().focusEvent(false);
    frames(1);  // the frame the focus went in still ran
    const engine::Vec3 at = police->transform().position();
    frames(30);
    EXPECT_FALSE(sirenOn());
    EXPECT_EQ(police->transform().position(), at);
    world.system<engine::Input>().focusEvent(true);
    frames(2);
    EXPECT_TRUE(sirenOn());
    EXPECT_TRUE(chase->isChasing());
}

TEST_F(Chase, TheLevelEndingStopsTheChase) {
    police->setActive(true);
    runTo(world.time().time() + 2);
    EXPECT_TRUE(chase->isChasing());
    gs->StartEvading();  // the escape ends the level
    frames(1);
    EXPECT_FALSE(chase->isChasing());
    EXPECT_FALSE(sirenOn());
    EXPECT_FALSE(lightA->activeSelf());
    EXPECT_FALSE(lightB->activeSelf());
    const engine::Vec3 stopped = policeAt();
    bus->transform().setPosition({0, 0, 100});
    runTo(world.time().time() + 3);
    EXPECT_EQ(policeAt(), stopped);
    // Waking it again after the end changes nothing.
    chase->StartChase();
    runTo(world.time().time() + 1);
    EXPECT_FALSE(chase->isChasing());
    EXPECT_EQ(policeAt(), stopped);
}

TEST_F(Chase, SilentWithTheSoundOffAndReportsWhatItLacks) {
    PlayerPrefTags::isSoundOn = false;
    engine::GameObject* group = obj("Level1");
    engine::GameObject* bare = world.createObject("SpareCar", group);
    bare->setActive(false);
    bare->transform().setPosition({50, 0, 0});
    auto* idle = bare->addComponent<PoliceChase>();
    gs->BUS = nullptr;  // and nothing set to chase
    bare->setActive(true);
    chase->target = bus;  // this one has a target of its own
    police->setActive(true);
    runTo(world.time().time() + 2);
    EXPECT_FALSE(sirenOn());
    EXPECT_TRUE(chase->isChasing());
    EXPECT_FALSE(idle->isChasing());
    EXPECT_EQ(bare->transform().position(), engine::Vec3(50, 0, 0));
    EXPECT_EQ(logCount("Level1/SpareCar", "nothing to chase"), 1);
    for (const char* field : {"'lightA' is not set", "'lightB' is not set", "'siren' is not set"})
        EXPECT_EQ(logCount("Level1/SpareCar", field), 1) << field;
}
