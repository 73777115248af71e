// The menu's motion ends where it should whatever the frame time: the buttons' entry pop reaches
// full size after a long first frame or at 3 frames a second.
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace engine;

TEST(MenuMotion, TheEntryPopEndsAtFullSizeWhateverTheFrameTime) {
    struct Case {
        const char* name;
        int64_t firstFrame, frame;  // ticks
    };
    const Case cases[] = {
        {"60 fps", Time::kTicksPerSecond / 60, Time::kTicksPerSecond / 60},
        {"a long first frame", 2 * Time::kTicksPerSecond, Time::kTicksPerSecond / 60},
        {"3 fps", Time::kTicksPerSecond / 3, Time::kTicksPerSecond / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.prefs().setInt("ConsentValue", 2);
        ASSERT_TRUE(w.loadSceneNow("MainMenu"));
        w.frame(c.firstFrame);
        for (int i = 0; i < 30; ++i) w.frame(c.frame);
        for (const char* path : {"MainMenu/MainPanel/PlayButton", "MainMenu/MainPanel/rate"}) {
            GameObject* o = w.find(path);
            ASSERT_NE(o, nullptr) << path;
            EXPECT_NEAR(o->transform().localScale().x, 1.0f, 1e-4f) << path;
            EXPECT_NEAR(o->transform().localScale().y, 1.0f, 1e-4f) << path;
        }
    }
}

// A panel that the switcher brings in settles from a little smaller in a moment; one already
// shown stays as it is.
TEST(MenuMotion, APanelComesInWithAShortSettle) {
    World w;
    w.prefs().setInt("ConsentValue", 2);
    ASSERT_TRUE(w.loadSceneNow("MainMenu"));
    for (int i = 0; i < 30; ++i) w.frame(Time::kTicksPerSecond / 60);
    GameObject* mode = w.findIncludingInactive("MainMenu/ModePanel");
    ASSERT_NE(mode, nullptr);
    w.findIncludingInactive("MainMenu")->sendMessage("ModeSelectionClicked");
    EXPECT_TRUE(mode->activeInHierarchy());
    EXPECT_NEAR(mode->transform().localScale().x, 0.96f, 1e-4f);
    for (int i = 0; i < 6; ++i) w.frame(Time::kTicksPerSecond / 60);
    EXPECT_GT(mode->transform().localScale().x, 0.96f);
    EXPECT_LT(mode->transform().localScale().x, 1.0f);
    for (int i = 0; i < 6; ++i) w.frame(Time::kTicksPerSecond / 60);
    EXPECT_NEAR(mode->transform().localScale().x, 1.0f, 1e-4f);
}

// The showroom's buses turn on their turntables at 5 degrees a second.
TEST(MenuMotion, TheShowroomBusesTurnAtFiveDegreesASecond) {
    World w;
    w.prefs().setInt("ConsentValue", 2);
    ASSERT_TRUE(w.loadSceneNow("MainMenu"));
    w.frame(Time::kTicksPerSecond / 60);
    for (int n = 1; n <= 6; ++n) {
        GameObject* spin = w.find(fmt::format("Stage/Carousel/Bus{}/Spin", n));
        ASSERT_NE(spin, nullptr) << n;
    }
    GameObject* spin = w.find("Stage/Carousel/Bus3/Spin");
    const float before = spin->transform().localEulerAngles().y;
    for (int i = 0; i < 120; ++i) w.frame(Time::kTicksPerSecond / 60);
    float turned = spin->transform().localEulerAngles().y - before;
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 10.0f, 0.01f);
}
