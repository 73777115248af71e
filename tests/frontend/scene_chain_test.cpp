// The start-up chain (splash, health notice, menu), the loading overlay's hand-off and the loading
// screen's bar, stepped through frames on the small build under tests/data/frontend/assets/.
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/native/desktop_native.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/scene/world.h"
#include "frontend/loading_script.h"
#include "frontend/run_animation.h"
#include "publisher/constant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

WorldOptions frontendAssets() {
    WorldOptions o;
    o.assets = std::filesystem::path(BUSLINE_TEST_DATA) / "frontend" / "assets";
    return o;
}

void runTo(World& w, double seconds) {
    while (w.time().gameTicks() < Time::fromSeconds(seconds)) w.frame(kFrame);
}

// A bridge that answers `channel`, kept across scene loads as the game's own is.
void addBridge(World& w, const std::string& channel) {
    GameObject* o = w.createObject("RewardNode");
    auto* c = o->addComponent<Constant>();
    c->isTest = false;
    c->sChannel = channel;
    w.dontDestroyOnLoad(o);
}

int switchLines() {
    const auto& lines = log::captured();
    return int(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("switchLevel") != std::string::npos;
    }));
}

}  // namespace

TEST(SceneChain, HealthNoticeDependsOnTheChannel) {
    struct Case {
        const char* channel;
        bool notice;
        const char* lang;
    };
    for (const Case& c : {Case{"oppo", true, "zh"}, Case{"xiaomi", true, "zh"},
                          Case{"overseas", false, "en"}, Case{"none", false, "zh"},
                          Case{"hwedu", false, "zh"}}) {
        SCOPED_TRACE(c.channel);
        World w(frontendAssets());
        w.prefs().setString("lang", "fr");
        addBridge(w, c.channel);
        ASSERT_TRUE(w.loadSceneNow("health"));
        w.frame(kFrame);
        EXPECT_EQ(w.prefs().getString("lang"), c.lang);
        if (!c.notice) {
            EXPECT_EQ(w.activeSceneName(), "MainMenu");
            continue;
        }
        runTo(w, 2.9);
        EXPECT_EQ(w.activeSceneName(), "health");
        GameObject* notice = w.findIncludingInactive("HealthRoot/Notice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->activeSelf());
        runTo(w, 3.1);
        EXPECT_EQ(w.activeSceneName(), "MainMenu");
    }
}

TEST(SceneChain, BootGoesFromTheSplashThroughHealthToTheMenu) {
    World w(frontendAssets());
    addBridge(w, "none");
    DesktopNativeSettings native;
    native.channel = "overseas";
    DesktopNative::install(w).configure(native);
    w.boot();
    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        w.frame(kFrame);
        if (seen.empty() || seen.back() != w.activeSceneName()) seen.push_back(w.activeSceneName());
    }
    // The splash's own hand-off to build index 1 gives way to the notice.
    EXPECT_EQ(seen, (std::vector<std::string>{"Splash", "health", "MainMenu"}));
    EXPECT_EQ(w.prefs().getString("lang"), "en");
}

// From an empty fill at 60 frames a second, the overlay switches when the fill passes the mark
// and shows the next scene after its hold; it switches only once.
TEST(SceneChain, OverlaySwitchesOnceAndHandsOverAfterItsHold) {
    struct Case {
        const char* scene;
        double switchAt;  // seconds after the overlay starts
        double shownAt;
    };
    for (const Case& c : {Case{"MainMenu", 2.0, 4.5}, Case{"LevelSelection", 5.0, 10.0}}) {
        SCOPED_TRACE(c.scene);
        log::clearCaptured();
        World w(frontendAssets());
        ASSERT_TRUE(w.loadSceneNow(c.scene));
        w.prefs().setString("NextScene", "Target");
        GameObject* overlay = w.createObject("Loading");
        auto* fill = overlay->addComponent<Image>();
        fill->setFillAmount(0);
        auto* anim = overlay->addComponent<runAnimation>();
        anim->fillImage = fill;

        runTo(w, c.switchAt - 0.05);
        EXPECT_LT(fill->fillAmount(), 0.38f);
        EXPECT_EQ(switchLines(), 0);
        runTo(w, c.switchAt + 0.05);
        EXPECT_EQ(switchLines(), 1);
        runTo(w, c.shownAt - 0.1);
        EXPECT_EQ(w.activeSceneName(), c.scene);
        runTo(w, c.shownAt + 0.1);
        EXPECT_EQ(w.activeSceneName(), "Target");
        EXPECT_EQ(switchLines(), 1);
    }
}

// The game's own overlay: the bar moves a little every frame, is full only once the scene is
// prepared, and the scene comes in as soon as it is full, long before the fixed 4.5 s hand-over.
TEST(SceneChain, AnOverlayThatFollowsTheLoadMovesEveryFrameAndEndsWhenTheSceneIsReady) {
    World w(frontendAssets());
    ASSERT_TRUE(w.loadSceneNow("MainMenu"));
    w.prefs().setString("NextScene", "Target");
    GameObject* overlay = w.createObject("Loading");
    auto* fill = overlay->addComponent<Image>();
    fill->setFillAmount(0);
    auto* anim = overlay->addComponent<runAnimation>();
    anim->fillImage = fill;
    anim->followLoad = true;
    log::clearCaptured();
    // The overlay goes with the old scene: keep what the checks after the hand-over need.
    const float followSpeed = anim->followSpeed;
    const float perFrame = followSpeed / 60.0f;
    float last = 0;
    int frames = 0;
    while (w.activeSceneName() == "MainMenu" && frames < 600) {
        w.frame(kFrame);
        ++frames;
        if (w.activeSceneName() != "MainMenu") break;
        const float now = fill->fillAmount();
        // From the frame after the load began: no standing still, no steps.
        if (frames > 1) {
            EXPECT_GT(now, last) << "frame " << frames;
        }
        EXPECT_LE(now - last, perFrame + 1e-4f) << "frame " << frames;
        last = now;
    }
    // It came in in the frame the bar became full.
    EXPECT_EQ(w.activeSceneName(), "Target");
    EXPECT_GE(last, 1 - perFrame - 1e-4f);
    // The bar's own travel (a third of a second) and a frame or two for the hand-over.
    EXPECT_LE(frames, 60 / int(followSpeed) + 4);
    EXPECT_EQ(switchLines(), 0);
}

TEST(SceneChain, OverlayFillsByFrameTimeAndSpeed) {
    World w(frontendAssets());
    ASSERT_TRUE(w.loadSceneNow("MainMenu"));
    w.prefs().setString("NextScene", "Target");
    GameObject* overlay = w.createObject("Loading");
    auto* fill = overlay->addComponent<Image>();
    fill->setFillAmount(0);
    overlay->addComponent<runAnimation>()->fillImage = fill;
    runTo(w, 0.95);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0);
    runTo(w, 1.05);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    // After the switch the calls keep filling up to full.
    runTo(w, 3.05);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
}

TEST(SceneChain, OverlayWithoutAFillImageWarnsAndStaysPut) {
    log::clearCaptured();
    World w(frontendAssets());
    ASSERT_TRUE(w.loadSceneNow("MainMenu"));
    w.prefs().setString("NextScene", "Target");
    w.createObject("Loading")->addComponent<runAnimation>();
    runTo(w, 6);
    EXPECT_EQ(w.activeSceneName(), "MainMenu");
    const auto& lines = log::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("fillImage") != std::string::npos;
    }));
}

// The bar is laid out on a 960 x 640 screen and scaled to the real one; the full bar is clipped
// to the part loaded so far.
TEST(SceneChain, LoadingScreenDrawsBothBarsScaledToTheScreen) {
    World w(frontendAssets());
    w.system<Input>().setScreenSize(1920, 1280);
    ASSERT_TRUE(w.loadSceneNow("Hub"));
    w.prefs().setString("NextScene", "Target");
    auto* screen = w.createObject("Loader")->addComponent<LoadingScript>();
    screen->x = 480;
    screen->y = 320;
    screen->width = 400;
    screen->height = 40;
    const Sprite empty = Sprite::load("bar_empty", &w), full = Sprite::load("bar_full", &w);
    screen->emptyProgressBar = empty;
    screen->fullProgressBar = full;
    w.frame(kFrame);  // starts the load, which is prepared at the end of this frame
    EXPECT_EQ(w.activeSceneName(), "Hub");
    w.frame(kFrame);  // draws at the prepared progress, then shows the scene
    const auto& cmds = w.system<Overlay>().commands();
    ASSERT_EQ(cmds.size(), 2u);
    // Centre (960, 640), 800 x 80; in screen pixels from the bottom-left corner.
    EXPECT_EQ(cmds[0].texture, empty);
    EXPECT_EQ(cmds[1].texture, full);
    EXPECT_FLOAT_EQ(cmds[0].screen.x, 560);
    EXPECT_FLOAT_EQ(cmds[0].screen.y, 600);
    EXPECT_FLOAT_EQ(cmds[0].screen.width, 800);
    EXPECT_FLOAT_EQ(cmds[0].screen.height, 80);
    EXPECT_FLOAT_EQ(cmds[1].screen.x, 560);
    EXPECT_FLOAT_EQ(cmds[1].screen.y, 600);
    EXPECT_FLOAT_EQ(cmds[1].screen.width, 800 * 0.9f);
    EXPECT_FLOAT_EQ(cmds[1].screen.height, 80);
    EXPECT_EQ(w.activeSceneName(), "Target");
}
