// The touch controls hidden by the "OnScreenControls" setting, through real frames on a small
// canvas: a pedal over a button, driven by a key and by the pointer.
#include "ui/on_screen_controls.h"
#include "engine/desktop/display_options.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/key_control.h"
#include "engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace ui_test;

namespace {

struct HiddenControls : ::testing::Test {
    World w;
    Journal journal;
    GameObject* ui = canvas(w);
    const Vec2 centre{640, 360};
    GameObject* under = nullptr;
    GameObject* pedal = nullptr;
    GameObject* face = nullptr;
    OnScreenControls* setting = nullptr;

    void SetUp() override {
        under = image(w, ui, "Under", {0, 0}, {300, 300});
        journal.watchClicks(under);
        pedal = image(w, ui, "Pedal", {0, 0}, {100, 100});  // over the button's middle
        face = image(w, pedal, "Face", {0, 0}, {80, 80});
        journal.watch(pedal);
        pedal->setActive(false);  // its key is set before it wakes
        pedal->addComponent<KeyControl>()->keys = {"W"};
        pedal->setActive(true);
        setting = w.createObject("OnScreenControls")->addComponent<OnScreenControls>();
        setting->controls = {Ref<GameObject>(pedal)};
        w.frame(kFrame);
    }
    void key(bool down) {
        w.system<Input>().keyEvent("W", down);
        w.frame(kFrame);
    }
    bool drawn() const {
        return pedal->getComponent<Image>()->enabled() && face->getComponent<Image>()->enabled();
    }
};

}  // namespace

TEST_F(HiddenControls, KeysHideThePedalAndAClickReachesWhatTheHiddenPedalCovered) {
    ASSERT_TRUE(drawn());
    key(true);
    EXPECT_FALSE(drawn());
    EXPECT_TRUE(pedal->activeInHierarchy());
    key(false);
    // The key pressed the pedal as a finger would, hidden or not.
    ASSERT_EQ(journal.lines.size(), 2u);
    EXPECT_EQ(journal.lines[0].rfind("Pedal.down", 0), 0u);
    EXPECT_EQ(journal.lines[1].rfind("Pedal.up", 0), 0u);

    // The first tap goes to the button the player sees there, and brings the pedal back.
    journal.lines.clear();
    tap(w, centre);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Under.click"}));
    EXPECT_TRUE(drawn());
    // The next one presses the pedal.
    journal.lines.clear();
    tap(w, centre);
    ASSERT_FALSE(journal.lines.empty());
    EXPECT_EQ(journal.lines[0].rfind("Pedal.down", 0), 0u);
}

TEST_F(HiddenControls, TheStoredSettingDecidesEveryFrame) {
    struct Case {
        const char* stored;
        bool afterKeys, afterTap;
    };
    const Case cases[] = {{"Auto", false, true},
                          {"Always", true, true},
                          {"Never", false, false},
                          {"auto", false, true}};
    for (const Case& c : cases) {
        w.prefs().setString(engine::DisplayOptions::kOnScreenControlsKey, c.stored);
        key(true);
        key(false);
        EXPECT_EQ(drawn(), c.afterKeys) << c.stored << " after keys";
        tap(w, centre + Vec2(120, 0));
        EXPECT_EQ(drawn(), c.afterTap) << c.stored << " after a tap";
    }
    // A picture something switched on while hidden goes off again, and all come back together.
    w.prefs().setString(engine::DisplayOptions::kOnScreenControlsKey, "Never");
    w.frame(kFrame);
    face->getComponent<Image>()->setEnabled(true);
    w.frame(kFrame);
    EXPECT_FALSE(face->getComponent<Image>()->enabled());
    w.prefs().setString(engine::DisplayOptions::kOnScreenControlsKey, "Always");
    w.frame(kFrame);
    EXPECT_TRUE(drawn());
}
