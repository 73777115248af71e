// The menu scene as a desktop player meets it, clicked through the UI's own event handling.
#include "engine/app/player.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "publisher/constant.h"
#include "publisher/reward_node.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

struct MenuManners : ::testing::Test {
    World w;

    void SetUp() override {
        clearStopRequest();
        GameObject* node = w.createObject("RewardNode");
        node->addComponent<Constant>();  // test mode: exit ends the game at once
        node->addComponent<RewardNode>();
        w.prefs().setInt("ConsentValue", 2);
        ASSERT_TRUE(w.loadSceneNow("MainMenu"));
        frames(6);
    }
    void TearDown() override { clearStopRequest(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) w.frame(kFrame);
    }
    bool active(const char* path) {
        GameObject* o = w.findIncludingInactive(path);
        return o && o->activeInHierarchy();
    }
    // A finger on the widget's centre, as a player would press it.
    void click(const char* path) {
        GameObject* o = w.findIncludingInactive(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        auto rect = ui::layOut(*o);
        ASSERT_TRUE(rect) << path;
        const Vec2 at = ui::center(ui::corners(*o, *rect));
        ASSERT_EQ(w.system<EventSystem>().handlerAt(at), o) << path << " is covered";
        w.system<Input>().pointerEvent(0, PointerPhase::Down, at);
        w.system<Input>().pointerEvent(0, PointerPhase::Up, at);
        frames(1);
    }
};

}  // namespace

TEST_F(MenuManners, ExitAsksFirstCancelKeepsPlayingQuitEndsTheGame) {
    click("MainMenu/MainPanel/Publisher/Exit");
    EXPECT_TRUE(active("MainMenu/ExitDialog"));
    EXPECT_FALSE(stopRequested());
    click("MainMenu/ExitDialog/Panel/Cancel");
    EXPECT_FALSE(active("MainMenu/ExitDialog"));
    EXPECT_FALSE(stopRequested());

    click("MainMenu/MainPanel/Publisher/Exit");
    click("MainMenu/ExitDialog/Panel/Quit");
    EXPECT_TRUE(stopRequested());
}
