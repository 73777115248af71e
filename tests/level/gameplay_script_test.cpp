// The level controller through frames: set-up by mode and level, weather, countdown and fuel,
// HUD buttons, and every ending of a level.
#include "engine/native/edition.h"
#include "engine/scene/scene_builder.h"
#include "level_fixture.h"

#include <nlohmann/json.hpp>

#include <limits>

using level_test::LevelScene;

namespace {
// The largest cash a stored 32-bit int can hold. The completion row starting at this value minus
// 100 is paid 300, which would overflow without a cap.
constexpr int kMaxCash = std::numeric_limits<int32_t>::max();
}  // namespace

TEST(ToMinuteSeconds, FormatsMinutesAndPaddedSeconds) {
    // Minutes are unpadded, seconds take two digits, and fractions are dropped rather than
    // rounded: 125.7 is 2 minutes and 5 seconds, and 59.99 stays at 59 instead of becoming a
    // minute. A countdown that has just passed zero, such as -0.5, shows zero and no minus sign.
    const std::pair<float, const char*> cases[] = {
        {125.7f, "2 : 05"}, {600, "10 : 00"}, {59.99f, "0 : 59"}, {-0.5f, "0 : 00"},
        {0, "0 : 00"},      {9.5f, "0 : 09"}, {10, "0 : 10"},     {3599.9f, "59 : 59"},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(GameplayScript::ToMinuteSeconds(seconds), text) << seconds;
}

// Level numbers count from one while the scene's arrays count from zero, so level 2 must switch on
// levels[1] and move the bus to that level's spawn. The first frame does the set-up, so what a
// test stores must be in place before it.
TEST_F(LevelScene, CareerStartSetsUpTheLevelAndWaitsForTheObjective) {
    career(2);
    frames(1);
    EXPECT_TRUE(active(gs->levels[1]));
    EXPECT_FALSE(active(gs->levels[0]));
    EXPECT_EQ(bus->transform().position(), engine::Vec3(20, 0, 0));
    EXPECT_TRUE(active(gs->ObjectiveDialog));
    EXPECT_FALSE(active(gs->TimeBar));
    // Nothing counts before the objective is confirmed.
    frames(30);
    // Thirty more frames have passed with the dialog up. An empty text, not a full time, shows
    // that the countdown has not even been written once.
    EXPECT_EQ(gs->TimeText->text, "");
    EXPECT_FLOAT_EQ(gs->GasFiller->fillAmount(), 1.0f);

    gs->okButtonClicked();
    EXPECT_FALSE(active(gs->ObjectiveDialog));
    EXPECT_TRUE(active(gs->TimeBar) && active(gs->GasBar) && active(gs->controls[0]));
    EXPECT_FALSE(active(gs->controls[1]));
    EXPECT_TRUE(active(gs->remainingControls[0]) && active(gs->remainingControls[1]));
    // The text is written after the frame's time is taken off: a 90 s level shows 1 : 29 at once.
    frames(1);
    EXPECT_EQ(gs->TimeText->text, "1 : 29");
}

// One row of stored settings and the scene expected from them. The weather number matters in the
// free drive row; career rows leave it at 0 and take their weather from the level.
struct WeatherCase {
    int freeMode, level, weather;
    bool rain, snow, thunder, sun, night;
    // "day" and "night" are the controller's two skies; "scene" means the cameras keep the sky
    // they had before set-up.
    const char* sky;
    bool ambientSet;
    float fogDensity;  // 0: the scene's fog stays off
};

struct Weather : LevelScene, ::testing::WithParamInterface<WeatherCase> {};

TEST_P(Weather, PresetOfTheLevelOrTheChosenWeather) {
    const WeatherCase& c = GetParam();
    PlayerPrefTags::isNightScene = true;  // as a previous night level leaves it
    prefs().setInt("FreeMode", c.freeMode);
    prefs().setInt("CurrentLevel", c.level);
    prefs().setInt("Weather", c.weather);
    // Read before the first frame, because set-up may overwrite it and the row without a preset
    // must find the same light afterwards.
    const engine::Color before = world.system<engine::RenderSettings>().ambientLight;
    frames(1);
    EXPECT_EQ(active(gs->Rain), c.rain);
    EXPECT_EQ(active(gs->SnowFall), c.snow);
    EXPECT_EQ(active(gs->ThunderStorm), c.thunder);
    EXPECT_EQ(active(gs->directionalLight), c.sun);
    EXPECT_EQ(PlayerPrefTags::isNightScene, c.night);
    EXPECT_EQ(skyOf(gs->main_cam.get()), c.sky);
    EXPECT_EQ(skyOf(gs->animatedCam.get()), c.sky);
    const engine::Color after = world.system<engine::RenderSettings>().ambientLight;
    // Day and night presets set the same ambient colour, so one constant serves all rows that
    // change it.
    EXPECT_EQ(after,
              c.ambientSet ? engine::Color(0.36862746f, 0.42745098f, 0.654902f, 1.0f) : before);
    // The fog closes in with the weather and takes the colour of the sky's horizon, so far hills
    // fade into the sky; rain greys a day horizon.
    const auto& env = world.system<engine::RenderSettings>();
    EXPECT_EQ(env.fog, c.fogDensity > 0);
    if (c.fogDensity > 0) {
        EXPECT_FLOAT_EQ(env.fogDensity, c.fogDensity);
        // Wrapping the literal in a std::string compares the text; two plain char pointers would
        // compare addresses. A "scene" row has fog density 0 and never gets here.
        const engine::MaterialPtr& sky = c.sky == std::string("night") ? nightSky : daySky;
        // Rain together with the sun means a rainy day. A rainy night keeps the plain horizon
        // colour and takes the exact comparison below.
        const bool rainyDay = c.rain && c.sun;
        if (rainyDay) {
            // Blue minus red measures how blue a colour is. Greying pulls the channels together,
            // so the fog's difference must be smaller than the horizon's, whatever the exact mix.
            EXPECT_LT(env.fogColor.b - env.fogColor.r, sky->skyHorizon.b - sky->skyHorizon.r);
        } else {
            EXPECT_EQ(env.fogColor, sky->skyHorizon);
        }
    }
}

// The fog thickens with the weather: 0.0026 on a clear night, 0.0042 with snow and rain by day,
// 0.005 in a thunderstorm at night. In the level 7 row the second weather adds to the first, so
// snow and rain both run.
INSTANTIATE_TEST_SUITE_P(
    Levels, Weather,
    ::testing::Values(
        WeatherCase{0, 3, 0, false, false, false, false, true, "night", true, 0.0026f},
        // No preset: the scene's sky, light and effects and the previous night flag stay.
        WeatherCase{0, 5, 0, false, false, false, true, true, "scene", false, 0},
        // Snowy, then rainy day.
        WeatherCase{0, 7, 0, true, true, false, true, false, "day", true, 0.0042f},
        // Free drive's rainy night, with no objective dialog and hidden bars.
        WeatherCase{1, 1, 3, true, false, true, false, true, "night", true, 0.005f}));

// Free drive has no objective to confirm, so the game counts as started after the set-up frame
// without a press of the OK button.
TEST_F(LevelScene, FreeDriveStartsDrivingAtAFreeSpawnWithoutBars) {
    prefs().setInt("FreeMode", 1);
    frames(1);
    EXPECT_EQ(bus->transform().position(), engine::Vec3(100, 0, 40));
    EXPECT_FALSE(active(gs->ObjectiveDialog));
    EXPECT_FALSE(active(gs->TimeBar) || active(gs->GasBar) || active(gs->Arrow));
    EXPECT_TRUE(active(gs->controls[0]));
    EXPECT_TRUE(gs->IsGameStarted);
}

TEST_F(LevelScene, FuelLastsFiveHundredSecondsOfCountedPlay) {
    career(1);
    // Far more than the 500 seconds of fuel, so the level cannot run out of time first and hide
    // the ending under test.
    gs->levelTime[0] = 1000;
    frames(1);
    runTo(5);  // the objective is still up: nothing drains
    EXPECT_FLOAT_EQ(gs->GasFiller->fillAmount(), 1.0f);
    gs->okButtonClicked();
    // runTo takes an absolute world time, and fuel drains from the confirmation on. The later
    // targets are therefore offsets from this moment, not from the start of the scene.
    const double counted = world.time().time();
    // A full gauge loses 1/500 each second, so about 0.001 is left half a second before the end.
    // The next run goes a second past it, which leaves room for the length of a frame on both
    // sides.
    runTo(counted + 499.5);
    EXPECT_GT(gs->GasFiller->fillAmount(), 0.0f);
    EXPECT_FALSE(active(gs->LevelFailFuelDialog));
    runTo(counted + 501);
    EXPECT_EQ(gs->GasFiller->fillAmount(), 0.0f);
    EXPECT_TRUE(active(gs->LevelFailFuelDialog));
    EXPECT_FALSE(active(gs->DashBoard));
    EXPECT_TRUE(gs->isGameComplete);
    // An ended level is quiet: the empty gauge is not reported again frame after frame.
    const size_t lines = engine::log::captured().size();
    runTo(world.time().time() + 3);
    EXPECT_EQ(engine::log::captured().size(), lines);
}

TEST_F(LevelScene, FreeDriveNeverRunsDry) {
    prefs().setInt("FreeMode", 1);
    frames(1);
    // Ten seconds longer than a full tank lasts in a career level, so a gauge that drained here
    // would be empty by now.
    runTo(510);
    EXPECT_FLOAT_EQ(gs->GasFiller->fillAmount(), 1.0f);
    EXPECT_FALSE(active(gs->LevelFailFuelDialog));
    EXPECT_FALSE(gs->isGameComplete);
}

// Pausing freezes the bus through its RigidbodyPause but leaves the level clock running. A 10 s
// level therefore still ends just after world time 10, although most of that time was spent
// paused.
TEST_F(LevelScene, PausingDoesNotStopTheCountdown) {
    career(1);
    gs->levelTime[0] = 10;
    frames(1);
    gs->okButtonClicked();
    frames(60);
    // Pausing is a natural point to keep what the frames have written.
    prefs().setFloat("CarSpeed", 3.5f);
    // The store must have unsaved changes here, otherwise finding it unchanged after the pause
    // would prove nothing.
    ASSERT_TRUE(prefs().dirty());
    gs->pauseButtonClicked();
    EXPECT_FALSE(prefs().dirty());
    // The state codes reported to the platform seen in these tests are 4 on pause, 5 on resume and
    // 3 at the end of a level.
    EXPECT_EQ(standIn->lastState(), 4);
    EXPECT_TRUE(active(gs->pauseDialog));
    EXPECT_TRUE(bus->getComponent<engine::RigidbodyPause>()->pause());
    runTo(10.0);
    EXPECT_FALSE(active(gs->WatchVideoDialogue));
    runTo(10.1);
    EXPECT_TRUE(active(gs->WatchVideoDialogue));
    // The offer opens over the pause dialog and does not replace it, so the player can still
    // resume afterwards.
    EXPECT_TRUE(active(gs->pauseDialog));

    gs->resumeButtonClicked();
    EXPECT_EQ(standIn->lastState(), 5);
    EXPECT_FALSE(active(gs->pauseDialog));
    EXPECT_FALSE(bus->getComponent<engine::RigidbodyPause>()->pause());
    // The second shared widget stays hidden after a resume.
    EXPECT_TRUE(active(gs->remainingControls[0]));
    EXPECT_FALSE(active(gs->remainingControls[1]));
}

// The gear button is a toggle. Factor, picture and reversing sound have to change together, or the
// HUD would show one gear while the bus drives in the other.
TEST_F(LevelScene, GearTwiceReturnsToForwardInSilence) {
    career(1);
    frames(1);
    auto* input = bus->getComponent<BusStandardInput>();
    gs->GearButtonClicked();
    EXPECT_EQ(input->gearFactor, -1);
    EXPECT_EQ(gs->GearButton->sprite.name(), "gearR");
    EXPECT_TRUE(playing(gs->ReverseSound));
    frames(1);
    gs->GearButtonClicked();
    EXPECT_EQ(input->gearFactor, 1);
    EXPECT_EQ(gs->GearButton->sprite.name(), "gearF");
    EXPECT_FALSE(playing(gs->ReverseSound));
    EXPECT_TRUE(gs->isForward);
}

// The stored scheme is 1 for turn buttons or 2 for the wheel, and scheme n uses controlsArr[n -
// 1]. The button pictures the scheme a press would switch to, so scheme 2 shows "control1" and
// scheme 1 shows "control2".
TEST_F(LevelScene, SchemeButtonFromTwoGivesOne) {
    career(1);
    prefs().setInt("SelectedControls", 2);
    frames(1);
    auto* input = bus->getComponent<BusStandardInput>();
    auto* picture = gs->ControlsButton->getComponent<engine::Image>();
    EXPECT_TRUE(input->wheelMode);
    EXPECT_EQ(picture->sprite.name(), "control1");
    EXPECT_TRUE(active(gs->controlsArr[1]));

    gs->ControlSelectedButtonClicked();
    frames(1);
    EXPECT_EQ(prefs().getInt("SelectedControls"), 1);
    EXPECT_FALSE(input->wheelMode);
    EXPECT_EQ(picture->sprite.name(), "control2");
    EXPECT_TRUE(active(gs->controlsArr[0]));
    EXPECT_FALSE(active(gs->controlsArr[1]));
}

// A stored scheme the scene has no controls for would leave the player without any.
struct BadScheme : LevelScene, ::testing::WithParamInterface<int> {};

// The repaired value is written back to the preferences as well as used, so the bad number does
// not return in the next scene.
TEST_P(BadScheme, FallsBackToTheTurnButtons) {
    career(1);
    prefs().setInt("SelectedControls", GetParam());
    frames(1);
    gs->okButtonClicked();
    auto* input = bus->getComponent<BusStandardInput>();
    EXPECT_EQ(prefs().getInt("SelectedControls"), 1);
    EXPECT_TRUE(active(gs->controls[0]) && active(gs->controlsArr[0]));
    EXPECT_FALSE(input->wheelMode);
    EXPECT_EQ(gs->ControlsButton->getComponent<engine::Image>()->sprite.name(), "control2");
    bool named = false;
    // The warning must name the number that was stored, which can no longer be read back once the
    // fallback has replaced it.
    for (const auto& line : engine::log::captured())
        named = named ||
                line.find("SelectedControls " + std::to_string(GetParam())) != std::string::npos;
    EXPECT_TRUE(named);

    // The toggle has to work from the repaired value: 1 becomes 2 and the wheel comes on.
    gs->ControlSelectedButtonClicked();
    EXPECT_EQ(prefs().getInt("SelectedControls"), 2);
    EXPECT_TRUE(input->wheelMode);
}

// Schemes 1 and 2 are valid, so 0 and 3 sit just outside the range, and -2 and 7 lie further out
// on each side.
INSTANTIATE_TEST_SUITE_P(Stored, BadScheme, ::testing::Values(0, -2, 3, 7));

// The state stored before a completion and what must be stored after it. In these rows the reward
// is 100 times the level, so level 4 turns 1200 into 1600.
struct CompletionCase {
    const char* lang;
    int level, unlocked, cash;
    bool music;
    const char* message;
    int cashAfter, unlockedAfter;
};

struct Completion : LevelScene, ::testing::WithParamInterface<CompletionCase> {};

TEST_P(Completion, PaysUnlocksAndShowsTheMessage) {
    const CompletionCase& c = GetParam();
    career(c.level);
    prefs().setString("lang", c.lang);
    // Completing the highest unlocked level opens the next one, so 4 becomes 5 at level 4. With 5
    // already unlocked, replaying level 2 leaves the 5 alone.
    prefs().setInt("TotalLevelsUnlocked", c.unlocked);
    prefs().setInt("XP", c.cash);
    PlayerPrefTags::isMusicOn = c.music;
    frames(1);
    gs->okButtonClicked();
    frames(1);
    // Code 3 must not have been reported yet, so that finding it below is the work of
    // GameComplete.
    EXPECT_NE(standIn->lastState(), 3);
    gs->GameComplete();
    EXPECT_EQ(gs->levelCopmText->text, c.message);
    EXPECT_EQ(prefs().getInt("XP"), c.cashAfter);
    EXPECT_EQ(prefs().getInt("TotalLevelsUnlocked"), c.unlockedAfter);
    EXPECT_EQ(standIn->lastState(), 3);
    EXPECT_EQ(playing(gs->LevelCompelete), c.music);
    EXPECT_TRUE(active(gs->LevelCompleteDialog));
    EXPECT_FALSE(active(gs->TimeBar) || active(gs->controls[0]));
    // A kinematic body is no longer moved by forces, so the bus stays put behind the result
    // dialog.
    EXPECT_TRUE(bus->getComponent<engine::Rigidbody>()->isKinematic());
    // The countdown stops with the level.
    const std::string shown = gs->TimeText->text;
    frames(120);
    EXPECT_EQ(gs->TimeText->text, shown);
}

// The last two rows test the limits of the sum: 100 below the maximum plus 300 stops at the
// maximum, and -500 plus 300 gives 300, not -200.
INSTANTIATE_TEST_SUITE_P(
    Levels, Completion,
    ::testing::Values(CompletionCase{"en", 4, 4, 1200, true,
                                     "Congratulations! You have got $  400 Reward", 1600, 5},
                      CompletionCase{"zh", 4, 4, 1200, true, "恭喜你!你获得 $  400 奖励", 1600, 5},
                      // A replay pays but unlocks nothing; with music off no jingle plays.
                      CompletionCase{"en", 2, 5, 0, false,
                                     "Congratulations! You have got $  200 Reward", 200, 5},
                      // Cash saturates rather than wrapping, and a negative stored value counts
                      // as none.
                      CompletionCase{"en", 3, 9, kMaxCash - 100, true,
                                     "Congratulations! You have got $  300 Reward", kMaxCash, 9},
                      CompletionCase{"en", 3, 9, -500, true,
                                     "Congratulations! You have got $  300 Reward", 300, 9}));

// The menu learns from the stored LevelSelection flag which page to open. The completed flag is
// cleared on the way out so that it does not outlast this level.
TEST_F(LevelScene, NextGoesToTheMenuOnLevelSelection) {
    career(1);
    frames(1);
    gs->GameComplete();
    gs->NextButtonClicked();
    EXPECT_EQ(prefs().getInt("LevelSelection"), 1);
    EXPECT_FALSE(gs->isGameComplete);
}

// A checkpoint reached in a finished level is no place to start the next level (or a replay)
// from.
TEST_F(LevelScene, CompletionForgetsTheCheckpoint) {
    career(1);
    frames(1);
    prefs().setInt("CheckPointStatus", 1);
    gs->okButtonClicked();
    frames(1);
    // The checkpoint survives the confirmation and a played frame, so clearing it below is the
    // work of GameComplete.
    EXPECT_EQ(prefs().getInt("CheckPointStatus"), 1);
    gs->GameComplete();
    EXPECT_EQ(prefs().getInt("CheckPointStatus"), 0);
}

struct TimeOver : LevelScene {
    // A one-second level, confirmed and run until its offer is open. The offer is an advert,
    // which only the phone edition has.
    void runOutOfTime() {
        engine::Editions::of(world).set(engine::Edition::Phone);
        career(1);
        gs->levelTime[0] = 1;
        frames(1);
        gs->okButtonClicked();
        // The set-up frame passed before the confirmation, so at world time 1.0 the countdown is
        // still one frame short of its second. That is why the offer is closed here and open at
        // 1.1.
        runTo(1.0);
        EXPECT_FALSE(active(gs->WatchVideoDialogue));
        runTo(1.1);
        ASSERT_TRUE(active(gs->WatchVideoDialogue));
    }
};

TEST_F(TimeOver, AWatchedAdvertGivesSixtySeconds) {
    runOutOfTime();
    // Kept to show that the advert adds time alone: the gauge must go on falling from here.
    const float fuel = gs->GasFiller->fillAmount();
    bridge->isTest = true;  // test mode: the advert counts as watched at once
    gs->watchvideoClicked();
    EXPECT_FALSE(active(gs->WatchVideoDialogue));
    frames(1);
    // Sixty seconds are granted, the next frame takes its own length off, and the dropped fraction
    // makes the text read 59.
    EXPECT_EQ(gs->TimeText->text, "0 : 59");
    EXPECT_FALSE(active(gs->WatchVideoDialogue));
    EXPECT_LT(gs->GasFiller->fillAmount(), fuel);  // not refilled; still draining
    EXPECT_FALSE(gs->isGameComplete);
}

TEST_F(TimeOver, AClosedAdvertLeavesTheOfferUp) {
    runOutOfTime();
    auto s = standIn->settings();
    s.adverts = engine::AdvertOutcome::Close;
    standIn->configure(s);
    gs->watchvideoClicked();
    // The click hides the offer at once, before the outcome counts. No time was added, so the next
    // frame finds the countdown still below zero and opens it again.
    EXPECT_FALSE(active(gs->WatchVideoDialogue));
    frames(1);
    EXPECT_TRUE(active(gs->WatchVideoDialogue));  // re-shown by the next step
    runTo(world.time().time() + 5);
    EXPECT_LT(gs->totalTime, 0.0f);
    EXPECT_TRUE(active(gs->WatchVideoDialogue));
}

// Declining turns the expired countdown into a failure. It reports the same code 3 as a
// completion, so the code tells that a level ended and not how.
TEST_F(TimeOver, DecliningShowsTimeOver) {
    runOutOfTime();
    gs->NoWatchVideoClicked();
    EXPECT_FALSE(active(gs->WatchVideoDialogue));
    EXPECT_TRUE(active(gs->LevelFailDialog));
    EXPECT_FALSE(active(gs->DashBoard));
    EXPECT_EQ(gs->GameOverText->text, "Time Over!!!");
    EXPECT_EQ(standIn->lastState(), 3);
    EXPECT_TRUE(playing(gs->LevelFail));
    // The jingle is faded out a second later, and the offer never comes back.
    runTo(world.time().time() + 0.9);
    EXPECT_GT(gs->LevelFail->getComponent<engine::AudioSource>()->volume(), 0.0f);
    runTo(world.time().time() + 0.2);
    EXPECT_EQ(gs->LevelFail->getComponent<engine::AudioSource>()->volume(), 0.0f);
    EXPECT_FALSE(active(gs->WatchVideoDialogue));
}

// A failure in free drive has its own dialog and leaves the dashboard on, where a career failure
// hides it. With music off the jingle must stay silent, as it does for a completion.
TEST_F(LevelScene, HazardFailureInFreeDriveKeepsTheDashboard) {
    prefs().setInt("FreeMode", 1);
    PlayerPrefTags::isMusicOn = false;
    frames(1);
    gs->GameOver();
    EXPECT_TRUE(active(gs->FreeModeBusDrop));
    EXPECT_FALSE(active(gs->LevelFailDialog));
    EXPECT_TRUE(active(gs->DashBoard));
    EXPECT_EQ(gs->GameOverText->text, "Level Failed");
    EXPECT_FALSE(playing(gs->LevelFail));
}

// Both buttons store the scene to load next and show the overlay. They differ in the checkpoint: a
// restart keeps it so the level can resume there, while going home drops it.
TEST_F(LevelScene, RestartAndHomeLeaveThroughTheLoadingOverlay) {
    career(1);
    frames(1);
    prefs().setInt("CheckPointStatus", 1);
    gs->restartButtonClicked();
    EXPECT_EQ(prefs().getString("NextScene"), world.activeSceneName());
    EXPECT_EQ(prefs().getInt("CheckPointStatus"), 1);
    EXPECT_TRUE(active(gs->loading));
    gs->homeButtonClicked();
    EXPECT_EQ(prefs().getString("NextScene"), "MainMenu");
    EXPECT_EQ(prefs().getInt("CheckPointStatus"), 0);
}

TEST_F(LevelScene, LevelBeyondTheArraysIsReportedNotCrashed) {
    // Level 40 has no entry in the fixture's arrays. Every lookup by level must cope with that:
    // the reward counts as nothing, a line is logged, and the completion dialog still opens.
    career(40);
    frames(1);
    gs->okButtonClicked();
    frames(2);
    gs->GameComplete();
    EXPECT_EQ(prefs().getInt("XP"), 0);
    EXPECT_TRUE(active(gs->LevelCompleteDialog));
    bool named = false;
    for (const auto& line : engine::log::captured())
        named = named || line.find("xpEachLevel has no entry for level 40") != std::string::npos;
    EXPECT_TRUE(named);
}

// A level fails, the bus stands in a full destination bay, and the player leaves: the failure
// holds, whichever way it came and whichever button leaves.
enum class Failure { Fuel, TimeDeclined, Hazard };
struct FailedCase {
    Failure failure;
    bool home;
};
std::string nameOf(const FailedCase& c) {
    static const char* const failures[] = {"Fuel", "TimeDeclined", "Hazard"};
    return std::string(failures[int(c.failure)]) + (c.home ? "ThenHome" : "ThenRestart");
}
// googletest finds this by argument type and prints the readable name when a case fails, instead
// of the raw bytes of the struct.
void PrintTo(const FailedCase& c, std::ostream* os) {
    *os << nameOf(c);
}
// googletest takes letters, digits and underscores in a parameterized test name, and each name
// must be unique within the suite. This gives names such as FuelThenRestart.
std::string failedName(const ::testing::TestParamInfo<FailedCase>& info) {
    return nameOf(info.param);
}

struct FailedLevel : LevelScene, ::testing::WithParamInterface<FailedCase> {};

TEST_P(FailedLevel, CannotBecomeCompleteWhileLeaving) {
    const FailedCase& c = GetParam();
    career(1);
    prefs().setInt("TotalLevelsUnlocked", 1);
    prefs().setInt("XP", 1000);
    gs->levelTime[0] = 1;
    frames(1);
    gs->okButtonClicked();
    switch (c.failure) {
        case Failure::Fuel:
            // The gauge itself holds the fuel, so emptying it saves driving for 500 seconds. The
            // next frame notices and ends the level.
            gs->GasFiller->setFillAmount(0);
            frames(1);
            ASSERT_TRUE(active(gs->LevelFailFuelDialog));
            break;
        case Failure::TimeDeclined:
            runTo(1.1);
            gs->NoWatchVideoClicked();
            ASSERT_TRUE(active(gs->LevelFailDialog));
            break;
        case Failure::Hazard:
            gs->GameOver();
            break;
    }
    // Taken after the failure has reported itself. An equal list at the end shows that neither the
    // bay nor leaving reported anything more.
    const std::vector<int> codes = states();
    fullBay();
    // Frames run both before and after the button, because the full bay could try to complete the
    // level while the fail dialog is up or while the next scene is loading.
    frames(5);
    if (c.home)
        gs->homeButtonClicked();
    else
        gs->restartButtonClicked();
    frames(5);
    // A completion slipping through would add level 1's reward of 100 and unlock level 2.
    EXPECT_EQ(prefs().getInt("XP"), 1000);
    EXPECT_EQ(prefs().getInt("TotalLevelsUnlocked"), 1);
    EXPECT_EQ(states(), codes);
    EXPECT_FALSE(active(gs->LevelCompleteDialog));
    EXPECT_FALSE(active(gs->WatchVideoDialogue));  // nor is time counted again
}

// Time running out is tried with both ways of leaving, the other failures with one each.
INSTANTIATE_TEST_SUITE_P(Endings, FailedLevel,
                         ::testing::Values(FailedCase{Failure::Fuel, false},
                                           FailedCase{Failure::TimeDeclined, false},
                                           FailedCase{Failure::TimeDeclined, true},
                                           FailedCase{Failure::Hazard, true}),
                         failedName);

// The first ending wins. After GameComplete the test tries a hazard, an empty tank, a restart and
// a second completion, and none may change the result.
TEST_F(LevelScene, ACompletedLevelNeitherFailsNorPaysAgain) {
    career(1);
    prefs().setInt("XP", 0);
    frames(1);
    gs->okButtonClicked();
    frames(1);
    gs->GameComplete();
    gs->ShowGameOverDialog();  // a hazard reached after the bay
    gs->GasFiller->setFillAmount(0);
    frames(2);
    gs->restartButtonClicked();
    gs->GameComplete();
    frames(2);
    // Level 1 pays 100 once; a second payment would make it 200. The list of states likewise holds
    // a single 3.
    EXPECT_EQ(prefs().getInt("XP"), 100);
    EXPECT_EQ(prefs().getInt("TotalLevelsUnlocked"), 2);
    EXPECT_EQ(states(), std::vector<int>{3});
    EXPECT_TRUE(active(gs->LevelCompleteDialog));
    EXPECT_FALSE(active(gs->LevelFailDialog) || active(gs->LevelFailFuelDialog));
    EXPECT_TRUE(active(gs->DashBoard));
}

// Whatever dialog is up when the level ends, the result is the only one left on screen.
enum class Open { Pause, Objective, Offer };
// As with Open, the order must match the name table in nameOf, which turns a case into a name such
// as PauseThenFuel.
enum class Ending { Complete, Fuel, Hazard };
struct DialogCase {
    Open open;
    Ending ending;
};
std::string nameOf(const DialogCase& c) {
    static const char* const opened[] = {"Pause", "Objective", "Offer"};
    static const char* const endings[] = {"Complete", "Fuel", "Hazard"};
    return std::string(opened[int(c.open)]) + "Then" + endings[int(c.ending)];
}
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << nameOf(c);
}
std::string dialogName(const ::testing::TestParamInfo<DialogCase>& info) {
    return nameOf(info.param);
}

struct EndingDialogs : LevelScene, ::testing::WithParamInterface<DialogCase> {};

TEST_P(EndingDialogs, CloseEveryOtherLevelDialog) {
    const DialogCase& c = GetParam();
    career(1);
    gs->levelTime[0] = 1;
    frames(1);
    // Leaving the objective unconfirmed is what keeps its dialog up. The other two cases need the
    // level running first.
    if (c.open != Open::Objective) gs->okButtonClicked();
    if (c.open == Open::Pause) gs->pauseButtonClicked();
    if (c.open == Open::Offer) {
        runTo(1.1);
        ASSERT_TRUE(active(gs->WatchVideoDialogue));
    }
    // Each ending sets this to the one dialog it should leave open, which the loop at the end
    // compares with every level dialog.
    engine::GameObject* result = nullptr;
    switch (c.ending) {
        case Ending::Complete:
            gs->GameComplete();
            result = gs->LevelCompleteDialog.get();
            break;
        case Ending::Fuel:
            gs->GasFiller->setFillAmount(0);
            result = gs->LevelFailFuelDialog.get();
            break;
        case Ending::Hazard:
            gs->ShowGameOverDialog();
            result = gs->LevelFailDialog.get();
            break;
    }
    // The fuel ending happens in a frame, not in the call above. The extra frame also gives an
    // expired countdown the chance to reopen its offer, which it must not take.
    frames(2);
    for (engine::GameObject* dialog :
         {gs->pauseDialog.get(), gs->ObjectiveDialog.get(), gs->WatchVideoDialogue.get(),
          gs->LevelCompleteDialog.get(), gs->LevelFailDialog.get(), gs->FreeModeBusDrop.get(),
          gs->LevelFailFuelDialog.get()})
        EXPECT_EQ(dialog->activeSelf(), dialog == result) << dialog->name();
}

// The objective case fails a level whose countdown has not begun; the offer cases end one whose
// countdown has already run out.
INSTANTIATE_TEST_SUITE_P(Endings, EndingDialogs,
                         ::testing::Values(DialogCase{Open::Pause, Ending::Complete},
                                           DialogCase{Open::Offer, Ending::Complete},
                                           DialogCase{Open::Pause, Ending::Fuel},
                                           DialogCase{Open::Objective, Ending::Hazard},
                                           DialogCase{Open::Offer, Ending::Hazard}),
                         dialogName);

TEST(GameplayScriptInstance, AFailedSceneBuildLeavesTheLiveInstance) {
    engine::World world;
    // This controller is created first and registers itself as the shared instance. No frame is
    // run, so its level number is still the default 1.
    auto* live = world.createObject("GameController")->addComponent<GameplayScript>();
    {
        // The controller is made, then the build fails on a reference that names nothing.
        engine::SceneBuilder builder(world, "broken.json");
        // The second controller points its BUS at an object the document does not contain, so it
        // exists for a moment before the build is given up.
        const auto doc = nlohmann::json::parse(R"({"objects": [{"name": "GameController",
            "components": [{"type": "GameplayScript", "BUS": {"ref": "missing"}}]}]})");
        EXPECT_FALSE(builder.buildScene(doc));
    }
    // The inner block has ended, so the builder is gone. The shared pointer must still be set and
    // lead to the first controller, not to the discarded one.
    ASSERT_TRUE(GameplayScript::gsh);
    // Read through it: a freed instance is caught here by the address sanitizer.
    EXPECT_EQ(GameplayScript::gsh->levelNumber, 1);
    EXPECT_EQ(GameplayScript::gsh, live);
}
