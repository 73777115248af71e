// A waterfall with a real trigger volume, its splash overlay fading through the generated state
// machine in assets/animations, and a headless audio source for the roar.
#include "engine/anim/animator.h"
#include "level/water_fall_splash.h"
#include "level/zone_fixture.h"

namespace {

struct Waterfall : level_test::ZoneScene {
    engine::Vec3 under{300, 0, 0};
    waterFallSplash* fall = nullptr;
    engine::GameObject* splash = nullptr;

    void SetUp() override {
        ZoneScene::SetUp();
        splash = obj("Splash", false);
        splash->addComponent<engine::Image>();
        auto* fade = splash->addComponent<engine::Animator>();
        fade->setController("splash_fade");
        // Off at first, so the overlay stays opaque until the waterfall switches the fade on;
        // fading() reads this same flag.
        fade->setEnabled(false);
        fall = volume("Waterfall", under)->addComponent<waterFallSplash>();
        fall->Splash = splash;
        fall->Waterfallsound = sound("WaterfallSound")->getComponent<engine::AudioSource>();
        // One frame starts the scene before the bus is moved off to a place outside the water.
        frames(1);
        moveBus(away);
    }
    bool shown() const { return splash->activeSelf(); }
    bool roaring() const { return fall->Waterfallsound->isPlaying(); }
    bool fading() const { return splash->getComponent<engine::Animator>()->enabled(); }
    float alpha() const { return splash->getComponent<engine::Image>()->color.a; }
};

}  // namespace

// Counted from the exit: the hide comes at 1 second, the overlay is half transparent at 1.5, clear
// by 2.5, and the reset comes at 6, five seconds after the hide.
TEST_F(Waterfall, SplashAndRoarUnderTheWaterFadeASecondAfterLeavingAndResetFiveLater) {
    moveBus(under);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(roaring());
    wait(3);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(roaring());
    EXPECT_FALSE(fading());

    // The time of the physics step that saw the exit. The checks below use absolute times from it,
    // so frame rounding does not add up from one wait to the next.
    const double left = moveBus(away);
    runTo(left + 0.9);
    EXPECT_TRUE(roaring());
    EXPECT_FALSE(fading());
    EXPECT_EQ(alpha(), 1.0f);
    runTo(left + 1.0);  // the hide: silence, and the fade starts from opaque
    EXPECT_FALSE(roaring());
    EXPECT_TRUE(fading());
    EXPECT_TRUE(shown());
    runTo(left + 1.5);
    // Halfway through the fade. At this pace one frame changes alpha by about 0.017, so the
    // tolerance covers a few frames.
    EXPECT_NEAR(alpha(), 0.5f, 0.05f);
    runTo(left + 2.5);
    EXPECT_EQ(alpha(), 0.0f);

    runTo(left + 5.9);
    EXPECT_TRUE(shown());
    runTo(left + 6.0);  // the reset: opaque white, no fade, hidden
    EXPECT_FALSE(shown());
    EXPECT_FALSE(fading());
    // The colour has to be restored here, or the next splash would appear with the alpha of 0 left
    // by the fade.
    EXPECT_EQ(splash->getComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1}));
}

// The return at 0.5 seconds comes before the hide due at 1. Running on to 3 shows that the hide
// was dropped and not just delayed a little.
TEST_F(Waterfall, ComingBackBeforeTheHideCancelsIt) {
    moveBus(under);
    const double left = moveBus(away);
    runTo(left + 0.5);
    moveBus(under);
    runTo(left + 3);
    EXPECT_TRUE(roaring());
    EXPECT_FALSE(fading());
    EXPECT_EQ(alpha(), 1.0f);
}

// At 2 seconds the hide has already happened, so returning cannot cancel the reset: it hides the
// splash at 6 even with the bus inside. The bus has not left, so it is the stay, not a new entry,
// that shows the splash again.
TEST_F(Waterfall, AResetAlreadyDueStillRunsAndTheStayBringsTheSplashBack) {
    moveBus(under);
    const double left = moveBus(away);
    runTo(left + 2);  // hidden and fading; the reset is due at left + 6
    moveBus(under);
    EXPECT_TRUE(roaring());
    runTo(left + 6);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(fading());
    moveBus(under);  // the next physics step with the bus inside
    EXPECT_TRUE(shown());
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_TRUE(roaring());
}

TEST_F(Waterfall, WithSoundsOffTheWaterfallIsSilent) {
    // Set before the bus arrives, because the entry is what would start the roar.
    PlayerPrefTags::isSoundOn = false;
    moveBus(under);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(roaring());
}

// BareFall has no references at all, while HalfFall has an overlay that lacks both components.
// Each missing piece must be logged once, and the overlay must still be shown and hidden.
TEST_F(Waterfall, MissingReferencesAreReportedOnceAndNothingCrashes) {
    engine::GameObject* group = obj("Level9");
    volume("BareFall", {400, 0, 0}, group)->addComponent<waterFallSplash>();
    engine::GameObject* plain = obj("PlainOverlay", false);  // neither image nor state machine
    volume("HalfFall", {500, 0, 0}, group)->addComponent<waterFallSplash>()->Splash = plain;
    moveBus({400, 0, 0});
    moveBus(away);
    // Longer than the 6 seconds from exit to reset, so both delayed steps run with the references
    // missing.
    wait(7);
    moveBus({500, 0, 0});
    EXPECT_TRUE(plain->activeSelf());
    moveBus(away);
    wait(7);
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_EQ(logCount("'Level9/BareFall'", "'Splash'"), 1);
    EXPECT_EQ(logCount("'Level9/BareFall'", "'Waterfallsound'"), 1);
    EXPECT_EQ(logCount("'Level9/HalfFall'", "has no Image"), 1);
    EXPECT_EQ(logCount("'Level9/HalfFall'", "has no Animator"), 1);
}
