// The shipped gameplay scene against the level table it was written from: every career level has
// its group, spawn point, time and reward at its index, and its destination bay fills the HUD's
// parking bar. These catch a level table changed without writing the scene again, and a bay whose
// bar reference was lost (the bay would then never complete its level).
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "level/gameplay_script.h"
#include "objectives/parking_script.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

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

        engine::GameObject* bay = gs->levels[i]->transform().find("DestinationBay");
        ASSERT_NE(bay, nullptr);
        EXPECT_TRUE(bay->compareTag("Destination"));
        auto* parking = bay->getComponent<ParkingScript>();
        ASSERT_NE(parking, nullptr);
        ASSERT_TRUE(parking->parkingfill);
        EXPECT_EQ(parking->parkingfill->gameObject().path(), "GameHUD/ParkingBar/Fill");
    }
}

TEST_F(GameplaySceneFile, ControllerReachesEveryPartOfTheHud) {
    // One unset reference silently leaves a behaviour undone in play; name the missing one.
    const std::pair<const char*, bool> refs[] = {
        {"ObjectiveDialog", bool(gs->ObjectiveDialog)},
        {"pauseDialog", bool(gs->pauseDialog)},
        {"LevelFailDialog", bool(gs->LevelFailDialog)},
        {"FreeModeBusDrop", bool(gs->FreeModeBusDrop)},
        {"LevelFailFuelDialog", bool(gs->LevelFailFuelDialog)},
        {"LevelCompleteDialog", bool(gs->LevelCompleteDialog)},
        {"WatchVideoDialogue", bool(gs->WatchVideoDialogue)},
        {"loading", bool(gs->loading)},
        {"objectiveText", bool(gs->objectiveText)},
        {"TimeBar", bool(gs->TimeBar)},
        {"TimeText", bool(gs->TimeText)},
        {"GasBar", bool(gs->GasBar)},
        {"GasFiller", bool(gs->GasFiller)},
        {"GameOverText", bool(gs->GameOverText)},
        {"levelCopmText", bool(gs->levelCopmText)},
        {"GearButton", bool(gs->GearButton)},
        {"ControlsButton", bool(gs->ControlsButton)},
        {"PauseButton", bool(gs->PauseButton)},
        {"BUS", bool(gs->BUS)},
        {"main_cam", bool(gs->main_cam)},
        {"animatedCam", bool(gs->animatedCam)},
        {"directionalLight", bool(gs->directionalLight)},
        {"Rain", bool(gs->Rain)},
        {"SnowFall", bool(gs->SnowFall)},
        {"ThunderStorm", bool(gs->ThunderStorm)},
        {"DaySkyBox", bool(gs->DaySkyBox)},
        {"nightSkyBox", bool(gs->nightSkyBox)},
        {"LevelCompelete", bool(gs->LevelCompelete)},
        {"LevelFail", bool(gs->LevelFail)},
        {"ReverseSound", bool(gs->ReverseSound)},
        {"buttonClickSound", bool(gs->buttonClickSound)},
        {"brakeSound", bool(gs->brakeSound)},
        {"Sound", bool(gs->Sound)},
    };
    for (auto& [name, set] : refs) EXPECT_TRUE(set) << name;
    ASSERT_EQ(gs->controls.size(), 2u);
    ASSERT_EQ(gs->controlsArr.size(), 2u);
    for (auto& group : gs->controls) EXPECT_TRUE(group);
    EXPECT_EQ(gs->SpawnPointsFreeMode.size(), 8u);
    for (auto& spawn : gs->SpawnPointsFreeMode) EXPECT_TRUE(spawn);
    for (auto& widget : gs->remainingControls) EXPECT_TRUE(widget);
    // The gear button is hidden with the controls and comes back only through a group.
    bool gearInAGroup = false;
    for (auto& widget : gs->remainingControls)
        gearInAGroup |= widget.get() == &gs->GearButton->gameObject();
    EXPECT_TRUE(gearInAGroup);
}

}  // namespace
