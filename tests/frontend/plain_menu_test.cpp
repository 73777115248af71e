// The plain main menu stepped through frames on a small scene built in code: the locks follow the
// stored progress, leaving writes the hand-off keys and raises the overlay, refused choices
// change nothing, and the one-shot level-panel request, the back key, the click sound and the
// two languages behave. The real scene is played through the UI by tests/scenarios/frontend.
#include "frontend/plain_menu.h"
#include "core/number_format.h"
#include "core/player_pref_tags.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;
constexpr int kLevels = 25;

bool logHas(const std::string& part) {
    const auto& lines = log::captured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The menu with every field it uses: three panels, 25 level buttons with their locks, the cash
// label, a click sound and an inactive stand-in for the loading overlay (activating it is what
// the menu owes; the real overlay's loading is tested with the scene chain).
struct MenuScene {
    World world;
    PlainMenu* menu = nullptr;
    GameObject *home = nullptr, *levels = nullptr, *weathers = nullptr, *loading = nullptr;
    std::vector<Button*> buttons;
    std::vector<GameObject*> locks;
    Text* cash = nullptr;
    AudioSource* click = nullptr;

    explicit MenuScene(SettingsStore* prefs = nullptr) : world(options(prefs)) {}

    static WorldOptions options(SettingsStore* prefs) {
        WorldOptions o;
        o.prefs = prefs;
        return o;
    }

    SettingsStore& prefs() { return world.prefs(); }

    // Builds the menu from what is stored now and runs its first frame.
    void open() {
        GameObject* root = world.createObject("Menu");
        home = world.createObject("Home", root);
        levels = world.createObject("Levels", root);
        weathers = world.createObject("Weathers", root);
        levels->setActive(false);
        weathers->setActive(false);
        cash = world.createObject("Cash", home)->addComponent<Text>();
        for (int n = 1; n <= kLevels; ++n) {
            GameObject* b = world.createObject("Level" + std::to_string(n), levels);
            buttons.push_back(b->addComponent<Button>());
            locks.push_back(world.createObject("Lock", b));
        }
        loading = world.createObject("Loading");
        loading->setActive(false);
        GameObject* sound = world.createObject("ClickSound");
        click = sound->addComponent<AudioSource>();
        click->playOnAwake = false;
        click->setClip(AudioClip::find(world, "button_click"));

        menu = root->addComponent<PlainMenu>();
        menu->homePanel = home;
        menu->levelPanel = levels;
        menu->weatherPanel = weathers;
        menu->cashText = cash;
        for (Button* b : buttons) menu->levelButtons.emplace_back(b);
        for (GameObject* l : locks) menu->locks.emplace_back(l);
        menu->loading = loading;
        menu->buttonClickSound = sound;
        frame();
    }

    void frame() { world.frame(kFrame); }

    std::optional<int> storedInt(const char* key) {
        auto v = prefs().get(key);
        if (!v) return std::nullopt;
        return std::get<int32_t>(*v);
    }

    // How many level buttons are open, after checking that exactly levels 1..n are, each with
    // its lock hidden, and every other one is closed under its lock.
    int openLevels() {
        int open = 0;
        while (open < kLevels && buttons[size_t(open)]->interactable) ++open;
        for (int i = 0; i < kLevels; ++i) {
            EXPECT_EQ(buttons[size_t(i)]->interactable, i < open) << "level " << i + 1;
            EXPECT_EQ(locks[size_t(i)]->activeSelf(), i >= open) << "lock of level " << i + 1;
        }
        return open;
    }
};

struct PlainMenuTest : ::testing::Test {
    void SetUp() override {
        log::clearCaptured();
        PlayerPrefTags::isSoundOn = true;
    }
    void TearDown() override { PlayerPrefTags::isSoundOn = true; }
};

}  // namespace

TEST(NumberFormat, N0GroupsThousandsAndKeepsTheSign) {
    struct Case {
        long long value;
        const char* shown;
    };
    for (const Case& c :
         {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{12500, "12,500"},
          Case{1234567, "1,234,567"}, Case{-1500, "-1,500"}, Case{-999, "-999"},
          Case{-100000, "-100,000"}, Case{LLONG_MIN, "-9,223,372,036,854,775,808"}}) {
        EXPECT_EQ(formatN0(c.value), c.shown) << c.value;
    }
}

TEST_F(PlainMenuTest, LocksFollowTheUnlockedLevels) {
    struct Case {
        std::optional<int> stored;
        int open;
    };
    // Nothing stored, or a value below 1, still leaves level 1 open; more than 25 opens all.
    for (const Case& c :
         {Case{std::nullopt, 1}, Case{1, 1}, Case{5, 5}, Case{26, 25}, Case{0, 1}, Case{-3, 1}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        MenuScene s;
        if (c.stored) s.prefs().setInt("TotalLevelsUnlocked", *c.stored);
        s.open();
        EXPECT_EQ(s.openLevels(), c.open);
    }
}

TEST_F(PlainMenuTest, LocksAreRefreshedWhenTheLevelPanelOpens) {
    MenuScene s;
    s.prefs().setInt("TotalLevelsUnlocked", 2);
    s.open();
    EXPECT_EQ(s.openLevels(), 2);
    s.prefs().setInt("TotalLevelsUnlocked", 7);
    s.frame();
    EXPECT_EQ(s.openLevels(), 2);
    s.menu->ShowLevels();
    s.frame();
    EXPECT_TRUE(s.levels->activeInHierarchy());
    EXPECT_EQ(s.openLevels(), 7);
}

TEST_F(PlainMenuTest, PlayingALevelStoresItAndRaisesTheOverlay) {
    MenuScene s;
    s.prefs().setInt("TotalLevelsUnlocked", 5);
    s.prefs().setInt("FreeMode", 1);
    s.open();
    s.menu->ShowLevels();
    s.frame();
    s.menu->PlayLevel(5);
    s.frame();
    EXPECT_EQ(s.storedInt("FreeMode"), 0);
    EXPECT_EQ(s.storedInt("CurrentLevel"), 5);
    EXPECT_EQ(s.prefs().getString("NextScene"), "GamePlay");
    EXPECT_TRUE(s.loading->activeInHierarchy());

    // Once the overlay is up the choice is made: a second one is ignored.
    s.menu->PlayLevel(2);
    s.menu->FreeDrive(1);
    s.frame();
    EXPECT_EQ(s.storedInt("CurrentLevel"), 5);
    EXPECT_EQ(s.storedInt("FreeMode"), 0);
    EXPECT_EQ(s.storedInt("Weather"), std::nullopt);
}

TEST_F(PlainMenuTest, LockedAndMissingLevelsAreRefused) {
    for (int level : {6, 25, 0, -1, 26}) {
        SCOPED_TRACE(level);
        log::clearCaptured();
        MenuScene s;
        s.prefs().setInt("TotalLevelsUnlocked", 5);
        s.open();
        s.menu->ShowLevels();
        s.frame();
        s.menu->PlayLevel(level);
        s.frame();
        EXPECT_EQ(s.storedInt("CurrentLevel"), std::nullopt);
        EXPECT_FALSE(s.prefs().hasKey("NextScene"));
        EXPECT_FALSE(s.loading->activeSelf());
        EXPECT_TRUE(s.levels->activeInHierarchy());
        EXPECT_TRUE(logHas(level >= 1 && level <= kLevels ? "is locked" : "there is no level"));
    }
}

TEST_F(PlainMenuTest, FreeDriveStoresTheWeatherAndRefusesOthers) {
    for (int weather = 0; weather < 4; ++weather) {
        SCOPED_TRACE(weather);
        MenuScene s;
        s.open();
        s.menu->ShowWeathers();
        s.frame();
        s.menu->FreeDrive(weather);
        s.frame();
        EXPECT_EQ(s.storedInt("Weather"), weather);
        EXPECT_EQ(s.storedInt("FreeMode"), 1);
        EXPECT_EQ(s.prefs().getString("NextScene"), "GamePlay");
        EXPECT_TRUE(s.loading->activeInHierarchy());
    }
    for (int weather : {-1, 4}) {
        SCOPED_TRACE(weather);
        MenuScene s;
        s.open();
        s.menu->FreeDrive(weather);
        s.frame();
        EXPECT_EQ(s.storedInt("Weather"), std::nullopt);
        EXPECT_EQ(s.storedInt("FreeMode"), 0);
        EXPECT_FALSE(s.prefs().hasKey("NextScene"));
        EXPECT_FALSE(s.loading->activeSelf());
        EXPECT_TRUE(logHas("there is no weather"));
    }
}

// The result dialog's Next asks for the level panel once; the following visit opens at home.
TEST_F(PlainMenuTest, LevelPanelRequestIsOneShot) {
    SettingsStore store("");
    store.setInt("LevelSelection", 1);
    {
        MenuScene s(&store);
        s.open();
        EXPECT_TRUE(s.levels->activeInHierarchy());
        EXPECT_FALSE(s.home->activeInHierarchy());
        EXPECT_FALSE(s.weathers->activeInHierarchy());
        EXPECT_EQ(s.storedInt("LevelSelection"), 0);
    }
    MenuScene again(&store);
    again.open();
    EXPECT_TRUE(again.home->activeInHierarchy());
    EXPECT_FALSE(again.levels->activeInHierarchy());
}

TEST_F(PlainMenuTest, BackKeyReturnsHomeFromEitherPanel) {
    MenuScene s;
    s.prefs().setInt("XP", 12500);
    s.open();
    EXPECT_EQ(s.cash->text, "$ 12,500");
    Input& input = s.world.system<Input>();
    for (bool levels : {true, false}) {
        SCOPED_TRACE(levels ? "levels" : "weathers");
        GameObject* panel = levels ? s.levels : s.weathers;
        if (levels)
            s.menu->ShowLevels();
        else
            s.menu->ShowWeathers();
        s.frame();
        s.frame();
        EXPECT_TRUE(panel->activeInHierarchy());
        EXPECT_FALSE(s.home->activeInHierarchy());
        input.keyEvent("Escape", true);
        s.frame();
        EXPECT_TRUE(s.home->activeInHierarchy());
        EXPECT_FALSE(panel->activeInHierarchy());
        input.keyEvent("Escape", false);
        s.frame();
    }
    // Cash earned meanwhile shows when home is shown again.
    s.prefs().setInt("XP", 1234567);
    s.menu->ShowLevels();
    s.frame();
    s.menu->ShowHome();
    s.frame();
    EXPECT_EQ(s.cash->text, "$ 1,234,567");
}

TEST_F(PlainMenuTest, ClickSoundOnlyWhileSoundIsOn) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "on" : "off");
        PlayerPrefTags::isSoundOn = soundOn;
        MenuScene s;
        s.open();
        EXPECT_FALSE(s.click->isPlaying());  // opening the menu is no click
        s.menu->ShowWeathers();
        s.frame();
        EXPECT_EQ(s.click->isPlaying(), soundOn);
    }
}
