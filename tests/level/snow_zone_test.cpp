// Snow zones with real trigger volumes, crossed by the bus's snow sensor (a child collider of the
// bus, next to its "Bus" body collider) on levels that start with different weather.
#include "level/snow_weather.h"
#include "level/snowhandler.h"
#include "level/zone_fixture.h"

namespace {

struct Sky {
    bool snow, rain;
    // Compares both flags, so one EXPECT_EQ checks snow and rain together.
    bool operator==(const Sky&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sky& s) {
    return os << "snow " << s.snow << ", rain " << s.rain;
}

// The meaning of levelOrWeather follows freeMode: with 1 it is stored as "Weather", with 0 as
// "CurrentLevel".
struct Stretch {
    const char* level;
    int freeMode, levelOrWeather;
    Sky atStart, inSnow, afterSnow;
};
std::ostream& operator<<(std::ostream& os, const Stretch& s) {
    return os << s.level;
}

struct SnowZones : level_test::ZoneScene {
    // The two places are 100 apart and the volumes 6 wide, so the bus cannot touch both at once.
    engine::Vec3 intoSnow{300, 0, 0}, outOfSnow{400, 0, 0};
    // isSnow is the state before the first crossing; each crossing flips it.
    snowhandler* zone(const std::string& name, engine::Vec3 at, bool isSnow,
                      engine::GameObject* parent = nullptr) {
        auto* z = volume(name, at, parent)->addComponent<snowhandler>();
        z->gameplay = gs;
        z->isSnow = isSnow;
        return z;
    }
    void SetUp() override {
        ZoneScene::SetUp();
        // A child of the bus, so moving the bus carries the sensor into the zones.
        engine::GameObject* sensor = world.createObject("SnowSensor", bus);
        sensor->setTag("snow");
        sensor->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
    }
    Sky sky() const { return {gs->SnowFall->activeSelf(), gs->Rain->activeSelf()}; }
};

struct SnowyStretch : SnowZones, ::testing::WithParamInterface<Stretch> {};

}  // namespace

TEST_P(SnowyStretch, SuspendsTheRainAndGivesBackOnlyWhatWasThere) {
    const Stretch& c = GetParam();
    zone("SnowStart", intoSnow, false);
    zone("SnowEnd", outOfSnow, true);  // the zone that ends the stretch is set up "in snow"
    prefs().setInt("FreeMode", c.freeMode);
    prefs().setInt(c.freeMode ? "Weather" : "CurrentLevel", c.levelOrWeather);
    // The level starts first and the bus is moved afterwards, so its starting place cannot undo
    // the move.
    frames(1);
    moveBus(away);
    EXPECT_EQ(sky(), c.atStart);

    moveBus(intoSnow);
    wait(0.5);
    EXPECT_EQ(sky(), c.inSnow);
    EXPECT_EQ(logCount("Start Snow"), 1);  // the "Bus" body collider does not toggle it again

    moveBus(away);
    moveBus(outOfSnow);
    wait(0.5);
    EXPECT_EQ(sky(), c.afterSnow);
    EXPECT_EQ(logCount("Stop Snow"), 1);
}

// Level 7 shows the rule best: it starts with snow and rain, the zone suspends the rain, and the
// end of the stretch brings back the rain but not the level's own snow.
INSTANTIATE_TEST_SUITE_P(
    Levels, SnowyStretch,
    ::testing::Values(
        Stretch{"RainyFreeDrive", 1, 1, {false, true}, {true, false}, {false, true}},
        Stretch{"DryCareerLevel", 0, 1, {false, false}, {true, false}, {false, false}},
        Stretch{"SnowAndRainLevel7", 0, 7, {true, true}, {true, false}, {false, true}}),
    [](const auto& info) { return std::string(info.param.level); });

TEST_F(SnowZones, EachCrossingOfOneZoneToggles) {
    snowhandler* z = zone("SnowGate", intoSnow, false);
    career(1);
    frames(1);
    for (bool snowAfter : {true, false, true}) {
        // Leaving first makes each arrival a new entry; isSnow then runs true, false, true.
        moveBus(away);
        moveBus(intoSnow);
        wait(0.2);
        EXPECT_EQ(gs->SnowFall->activeSelf(), snowAfter);
        EXPECT_EQ(z->isSnow, snowAfter);
    }
    EXPECT_FALSE(gs->Rain->activeSelf());
}

TEST_F(SnowZones, AZoneWithoutTheLevelControllerIsReportedAndChangesNothing) {
    engine::GameObject* group = obj("Level4");
    snowhandler* z = zone("LostZone", intoSnow, false, group);
    // Cleared after zone() has set it. The bus enters twice below, so a report made on each entry
    // would be counted as two.
    z->gameplay = nullptr;
    career(1);
    frames(1);
    moveBus(intoSnow);
    moveBus(away);
    moveBus(intoSnow);
    wait(0.5);
    EXPECT_EQ(logCount("'Level4/LostZone'", "'gameplay'"), 1);
    EXPECT_EQ(logCount("Start Snow"), 0);
    EXPECT_FALSE(z->isSnow);
    EXPECT_FALSE(gs->SnowFall->activeSelf());
}

namespace {

struct SnowyGround : SnowZones {
    engine::MaterialPtr grass;
    engine::Color bare;
    SnowCover* cover = nullptr;
    void SetUp() override {
        SnowZones::SetUp();
        grass = engine::Material::find(world, "world_grass");
        bare = grass->color;
        cover = world.createObject("SnowCover")->addComponent<SnowCover>();
        cover->snowFall = gs->SnowFall;
        cover->grounds = {"world_grass", "world_grass", "no_such_ground"};
    }
    // How far the grass has gone toward the snow, 0 bare ... 1 white.
    float whiteness() const { return (grass->color.g - bare.g) / (cover->snowColor.g - bare.g); }
};

}  // namespace

// The snowy level that starts below the snow line (level 7, in the storm) starts on snowy fields;
// once the snow stops the fields thaw over the settling time, and a ground named twice is not
// whitened twice over. A material that does not exist is reported, not whitened.
TEST_F(SnowyGround, FieldsAreWhiteWhileItSnowsAndThawAfter) {
    zone("SnowEnd", outOfSnow, true);
    career(7);
    frames(2);
    ASSERT_TRUE(gs->SnowFall->activeSelf());
    EXPECT_NEAR(whiteness(), cover->cover, 1e-4f) << "covered from the first frame";

    moveBus(outOfSnow);
    ASSERT_FALSE(gs->SnowFall->activeSelf());
    wait(1.0);
    EXPECT_NEAR(whiteness(), cover->cover * 0.75f, 0.02f) << "a quarter thawed after 1 of 4 s";
    wait(3.5);
    EXPECT_EQ(grass->color, bare);
    EXPECT_GE(logCount("no_such_ground"), 1);
}

// The ground's materials are shared by every scene: a scene left mid-snow puts them back.
TEST_F(SnowyGround, LeavingTheSceneGivesTheGroundItsOwnColour) {
    career(4);
    frames(2);
    ASSERT_GT(whiteness(), 0.5f);
    world.destroy(&cover->gameObject());
    frames(1);
    EXPECT_EQ(grass->color, bare);
}
