// The shipped gameplay scene against the level table it was written from: every career level has
// its group, spawn point, time, reward and weather at its index, its destination bay fills the
// HUD's parking bar and its drop zone is armed; and every reference of every component is wired.
// These catch a level table changed without writing the scene again, and a reference that was
// lost (a bay whose bar is gone would never complete its level).
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/app/resources.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"
#include "objectives/object_drop_script.h"
#include "objectives/parking_script.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct GameplaySceneFile : ::testing::Test {
    engine::World world;
    GameplayScript* gs = nullptr;
    nlohmann::json levels;

    void SetUp() override {
        engine::log::clearCaptured();
        ASSERT_TRUE(world.loadSceneNow("GamePlay"));
        gs = world.findObjectOfType<GameplayScript>();
        ASSERT_NE(gs, nullptr);
        auto text = engine::readFile(world.assets() / "data" / "levels.json");
        ASSERT_TRUE(text);
        levels = nlohmann::json::parse(*text)["levels"];
    }
};

TEST_F(GameplaySceneFile, EveryLevelOfTheTableIsWiredAtItsIndex) {
    const size_t n = levels.size();
    ASSERT_EQ(n, 25u);
    ASSERT_EQ(gs->levels.size(), n);
    ASSERT_EQ(gs->SpownPoint.size(), n);
    ASSERT_EQ(gs->levelTime.size(), n);
    ASSERT_EQ(gs->xpEachLevel.size(), n);
    ASSERT_EQ(gs->levelWeather.size(), n);
    for (size_t i = 0; i < n; ++i) {
        const auto& row = levels[i];
        SCOPED_TRACE("level " + std::to_string(row["level"].get<int>()));
        EXPECT_EQ(row["level"].get<size_t>(), i + 1);
        ASSERT_TRUE(gs->levels[i]);
        EXPECT_EQ(gs->levels[i]->path(), row["group"].get<std::string>());
        EXPECT_FALSE(gs->levels[i]->activeSelf()) << "a level group must wait for its level";
        ASSERT_TRUE(gs->SpownPoint[i]);
        EXPECT_EQ(gs->SpownPoint[i]->path(), row["spawn"].get<std::string>());
        EXPECT_FLOAT_EQ(gs->levelTime[i], row["time"].get<float>());
        EXPECT_EQ(gs->xpEachLevel[i], row["reward"].get<int>());
        EXPECT_EQ(gs->levelWeather[i], row["weather"].get<std::string>());

        engine::GameObject* bay = gs->levels[i]->transform().find("DestinationBay");
        ASSERT_NE(bay, nullptr);
        EXPECT_TRUE(bay->compareTag("Destination"));
        auto* parking = bay->getComponent<ParkingScript>();
        ASSERT_NE(parking, nullptr);
        ASSERT_TRUE(parking->parkingfill);
        EXPECT_EQ(parking->parkingfill->gameObject().path(), "GameHUD/ParkingBar/Fill");

        // A drop zone is armed: without its script a hurdle pushed in would change nothing.
        if (engine::GameObject* zone = gs->levels[i]->transform().find("DropZone")) {
            EXPECT_NE(zone->getComponent<ObjectDropScript>(), nullptr) << zone->path();
        }
    }
}

// Reference fields the scene leaves empty on purpose, as "Type.field".
const std::set<std::string> kMayStayEmpty = {
    "ArrowHandlerScript.target",      // taken from Stop at start
    "CamSmoothLookAt.target",         // taken from StartTarget at start
    "BusStandardInput.gearImage",     // the level controller swaps the gear picture itself
    "CamSmoothFollow.CamMouseOrbit",  // no orbiting camera in this scene
    "snowfollowcam.MainCamera",       // found by name at start
    "SteeringWheel.rectT",            // taken from its UI_Element at start
    "PointerHooks.onDrag",            // pedals and turn buttons are pressed, never dragged
    "PathFollower.onComplete",        // passengers stop at the end of their walk; walkers turn back
    "ChangeAnimation.ArmyPerson",     // the soldier that reached the door last, set in play
    "ChangeAnimation.paths",          // the squads march once; no second way is bound
    "ChangeAnimation.armyScript",     // levels without troops have no boarding controller
    "BusStandardInput.vehicleController",  // its own object's, taken when it wakes
    "GameplayScript.levelVehicle",    // empty entries: those levels are driven in the bus
    "SwitchToTruck.playerDot",        // the scene has no mini-map
    "MoveWheels.WheelsThatSteer",     // a third axle does not steer
    "changeQualityAtRunTime.memorySize",  // the desktop shows no memory readout
    "changeQualityAtRunTime.CPU",         // never written
};

TEST_F(GameplaySceneFile, EveryRegisteredReferenceIsWired) {
    // One unset reference silently leaves a behaviour undone in play; the walk covers every
    // component of the scene, so a field added later is checked without being listed here.
    std::set<std::string> emptyAllowed;
    for (engine::GameObject* o : world.allObjects()) {
        for (const auto& c : o->components()) {
            const engine::TypeInfo& type = c->typeInfo();
            for (const engine::FieldInfo& f : type.fields) {
                if (!f.isReference || !f.target) continue;
                const std::string name = type.name + "." + f.name;
                std::vector<int> missing;
                const int n = f.isArray ? int(f.get(*c).size()) : 1;
                for (int i = 0; i < n; ++i) {
                    if (!f.target(*c, f.isArray ? i : -1)) missing.push_back(i);
                }
                const bool empty = !missing.empty() || n == 0;
                if (empty && kMayStayEmpty.count(name)) {
                    // The component reports a required one as missing: the list cannot excuse it.
                    EXPECT_FALSE(f.required) << name << " is declared required";
                    emptyAllowed.insert(name);
                    continue;
                }
                if (n == 0) ADD_FAILURE() << o->path() << ": " << name << " is an empty list";
                for (int i : missing)
                    ADD_FAILURE() << o->path() << ": " << name
                                  << (f.isArray ? "[" + std::to_string(i) + "]" : std::string())
                                  << " refers to nothing";
            }
        }
    }
    for (const std::string& name : kMayStayEmpty)
        EXPECT_TRUE(emptyAllowed.count(name)) << name << " is wired now; take it off the list";
}

TEST_F(GameplaySceneFile, ControllerReachesEveryPartOfTheHud) {
    EXPECT_TRUE(gs->DaySkyBox);
    EXPECT_TRUE(gs->nightSkyBox);
    ASSERT_EQ(gs->controls.size(), 2u);
    ASSERT_EQ(gs->controlsArr.size(), 2u);
    EXPECT_EQ(gs->SpawnPointsFreeMode.size(), 8u);
    // The gear button is hidden with the controls and comes back only through a group.
    ASSERT_TRUE(gs->GearButton);
    bool gearInAGroup = false;
    for (auto& widget : gs->remainingControls)
        gearInAGroup |= widget.get() == &gs->GearButton->gameObject();
    EXPECT_TRUE(gearInAGroup);
}

TEST_F(GameplaySceneFile, AWeatherNameTheControllerLacksIsReportedAndSkipped) {
    world.prefs().setInt("FreeMode", 0);
    world.prefs().setInt("CurrentLevel", 1);
    gs->levelWeather[0] = "snowy + hail";
    world.frame(engine::Time::kTicksPerSecond / 60);
    EXPECT_TRUE(gs->SnowFall->activeSelf());
    bool named = false;
    for (const auto& line : engine::log::captured())
        named = named ||
                line.find("levelWeather of level 1 names no weather 'hail'") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
