// The menu scene as a desktop player meets it, clicked through the UI's own event handling.
#include "engine/app/player.h"
#include "engine/input/input.h"
#include "engine/native/desktop_native.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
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

namespace {

// What the window would show in each frame: the brightest graphic of the drawn canvases, and
// the scene it belonged to.
struct Brightest : WorldSystem {
    static constexpr int kOrder = system_order::kPresenter;
    explicit Brightest(World& world) : world_(world) {}
    void draw() override {
        float most = 0;
        for (const UiDrawItem& item : world_.system<EventSystem>().drawList())
            if (item.color.a > 0.5f)
                most = std::max(most, std::min({item.color.r, item.color.g, item.color.b}));
        frames.push_back({world_.activeSceneName(), most});
    }
    World& world_;
    std::vector<std::pair<std::string, float>> frames;
};

float brightestIn(const Brightest& b, const std::string& scene) {
    float most = 0;
    for (const auto& [name, v] : b.frames)
        if (name == scene) most = std::max(most, v);
    return most;
}

}  // namespace

// From the dark splash to the menu no white screen flashes by: the health scene is dark where it
// shows no notice, and only the notice itself (on a channel that wants it) is a white page.
TEST(StartUp, NoWhiteFrameBetweenTheSplashAndTheMenu) {
    for (const char* channel : {"overseas", "none", "oppo"}) {
        SCOPED_TRACE(channel);
        World w;
        auto& standIn = DesktopNative::install(w);
        auto s = standIn.settings();
        s.channel = channel;
        standIn.configure(s);
        w.prefs().setInt("ConsentValue", 2);
        auto& seen = w.system<Brightest>();
        w.boot();
        for (int i = 0; i < 400 && w.activeSceneName() != "MainMenu"; ++i) w.frame(kFrame);
        ASSERT_EQ(w.activeSceneName(), "MainMenu");
        ASSERT_TRUE(std::any_of(seen.frames.begin(), seen.frames.end(),
                                [](const auto& f) { return f.first == "health"; }));
        if (std::string(channel) == "oppo")
            EXPECT_GT(brightestIn(seen, "health"), 0.9f);  // the notice's page
        else
            EXPECT_LT(brightestIn(seen, "health"), 0.5f);
        EXPECT_LT(brightestIn(seen, "Splash"), 0.5f);
    }
}
