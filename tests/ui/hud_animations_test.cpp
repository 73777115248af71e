// The self-running HUD pieces, stepped through real frames: the typewriter, the spinners, the
// mini-map's place on the overlay and the frame-rate readout.
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"
#include "engine/scene/world.h"
#include "ui/gui_manager.h"
#include "ui/hc_test.h"
#include "ui/hud_rotate_coin.h"
#include "ui/rotate_it.h"
#include "ui/text_animation.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kTicks = engine::Time::kTicksPerSecond;

struct Hud : ::testing::Test {
    engine::World world;
    void frames(int n, int fps = 50) {
        for (int i = 0; i < n; ++i) world.frame(kTicks / fps);
    }
};

TEST_F(Hud, TypewriterAppendsOneLetterEveryTenthOfASecond) {
    engine::GameObject* o = world.createObject("Ticker");
    auto* text = o->addComponent<engine::Text>();
    text->text = "Dispatch: ";
    auto* click = o->addComponent<engine::AudioSource>();
    click->playOnAwake = false;
    auto* typer = o->addComponent<TextAnimation>();
    typer->MyText = text;
    typer->arr = "Go 站";
    frames(1);  // starts: the first letter at once
    EXPECT_EQ(text->text, "Dispatch: G");
    EXPECT_FLOAT_EQ(click->volume(), 0.1f);
    frames(4);  // 0.1 s after the first letter, not yet
    EXPECT_EQ(text->text, "Dispatch: G");
    frames(1);
    EXPECT_EQ(text->text, "Dispatch: Go");
    // Paused, nothing more is typed.
    world.time().setTimeScale(0);
    frames(50);
    EXPECT_EQ(text->text, "Dispatch: Go");
    world.time().setTimeScale(1);
    frames(20);
    EXPECT_EQ(text->text, "Dispatch: Go 站");  // the Chinese character is one letter
}

TEST_F(Hud, SpinnersTurnAboutTheirOwnVerticalAxis) {
    engine::GameObject* coin = world.createObject("Coin");
    coin->addComponent<HudRotateCoin>();
    struct Case {
        float speed;
        float perFrame;
    };
    const Case cases[] = {{0.1f, 4.5f}, {0, 0}, {-0.2f, -9.0f}};
    std::vector<engine::GameObject*> spinners;
    for (const Case& c : cases) {
        engine::GameObject* s = world.createObject("Spinner");
        s->addComponent<rotateIt>()->speed = c.speed;
        spinners.push_back(s);
    }
    frames(1, 30);
    const float first = engine::math::deltaAngle(0, coin->transform().localEulerAngles().y);
    frames(2, 30);  // two frames of 1/30 s: -20 degrees more for the coin
    EXPECT_NEAR(engine::math::deltaAngle(first, coin->transform().localEulerAngles().y), -20.0f, 1e-3f);
    for (size_t i = 0; i < spinners.size(); ++i)
        EXPECT_NEAR(engine::math::deltaAngle(0, spinners[i]->transform().localEulerAngles().y),
                    3 * cases[i].perFrame, 1e-3f)
            << "speed " << cases[i].speed;
}

TEST_F(Hud, MiniMapSitsInTheBottomRightCornerPastTheEdges) {
    world.system<engine::Input>().setScreenSize(1280, 720);
    engine::GameObject* o = world.createObject("HudExtras");
    auto* map = o->addComponent<GUIManager>();
    map->miniMapRenderTexture.name = "minimap";
    frames(1);
    const auto& drawn = world.system<engine::Overlay>().commands();
    ASSERT_EQ(drawn.size(), 1u);
    // Square 1034..1290 x 474..730 from the top-left; the screen shows 1034..1280 and the rows
    // from 474 down to the bottom edge (0..246 from the bottom).
    EXPECT_FLOAT_EQ(drawn[0].screen.x, 1034);
    EXPECT_FLOAT_EQ(drawn[0].screen.width, 246);
    EXPECT_FLOAT_EQ(drawn[0].screen.y, 0);
    EXPECT_FLOAT_EQ(drawn[0].screen.height, 246);
    EXPECT_EQ(drawn[0].texture.path(), "minimap");
    EXPECT_TRUE(drawn[0].texture.file().empty());
    EXPECT_NEAR(drawn[0].uvMax.x, 246.0f / 256, 1e-5f);
}

TEST_F(Hud, FrameRateReadoutCoversSixtyFramesAndIsKeptOnce) {
    engine::GameObject* o = world.createObject("FrameRate");
    auto* readout = o->addComponent<HCTest>();
    readout->text = o->addComponent<engine::Text>();
    readout->text->text = "FPS: --";
    frames(59, 30);
    EXPECT_EQ(readout->text->text, "FPS: --");
    frames(1, 30);
    EXPECT_EQ(readout->text->text, "FPS: 30");
    EXPECT_EQ(readout->count, 0);
    EXPECT_TRUE(o->isPersistent());
    // A second scene's readout finds this one kept and leaves.
    engine::GameObject* again = world.createObject("FrameRate");
    again->addComponent<HCTest>();
    frames(1, 30);
    EXPECT_EQ(world.findObjectsOfType<HCTest>(true).size(), 1u);
    EXPECT_EQ(world.findObjectsOfType<HCTest>(true)[0], readout);
}

}  // namespace
