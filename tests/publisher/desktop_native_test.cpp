// The desktop's stand-in for the phone's publisher layer, driven through the bridge: a rewarded
// advert pays only when it is watched to the end, and tips stay up for a few seconds.
#include "engine/input/input.h"
#include "publisher_world.h"

using namespace engine;
using namespace publisher_test;

TEST(DesktopNative, AdvertPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        AdvertOutcome adverts;
        const char* key;   // pressed by the player at 1 s, or none
        double grantedAt;  // game seconds; negative: never
    };
    const Case cases[] = {
        {"left alone, it ends watched", AdvertOutcome::Complete, nullptr, 5.0},
        {"left alone, it is closed early", AdvertOutcome::Close, nullptr, -1},
        {"no advert available", AdvertOutcome::None, nullptr, -1},
        {"the player watches it to the end", AdvertOutcome::Close, "End", 1.0},
        {"the player closes it", AdvertOutcome::Complete, "Backspace", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        phoneEdition(w);
        w.createObject("RewardNode")->addComponent<RewardNode>();
        auto* bridge = w.createObject("Bridge")->addComponent<Constant>();
        bridge->isTest = false;
        auto& standIn = DesktopNative::install(w);
        auto s = standIn.settings();
        s.adverts = c.adverts;
        standIn.configure(s);

        int granted = 0;
        double grantedAt = -1;
        bridge->openVideo([&] {
            ++granted;
            grantedAt = w.time().time();
        });
        EXPECT_EQ(granted, 0);
        EXPECT_EQ(standIn.advertShowing(), c.adverts != AdvertOutcome::None);
        EXPECT_FLOAT_EQ(standIn.advertSecondsLeft(), c.adverts == AdvertOutcome::Complete ? 5.0f
                                                     : c.adverts == AdvertOutcome::Close  ? 2.0f
                                                                                          : 0.0f);
        while (w.time().time() < 10.0) {
            // A key fed between frames belongs to the next one.
            bool press = c.key && w.time().gameTicks() == Time::fromSeconds(1.0) - kFrame;
            if (press) w.system<Input>().keyEvent(c.key, true);
            w.frame(kFrame);
            if (press) w.system<Input>().keyEvent(c.key, false);
        }
        EXPECT_EQ(granted, c.grantedAt < 0 ? 0 : 1);
        EXPECT_NEAR(grantedAt, c.grantedAt, 1e-9);
        EXPECT_FALSE(standIn.advertShowing());
    }
}

TEST_F(BridgeWorld, SecondRequestJoinsTheAdvertOnScreen) {
    auto& standIn = useStandIn();
    int first = 0, second = 0;
    bridge->openVideo([&] { ++first; });
    runTo(world, 3);
    bridge->openVideo([&] { ++second; });
    EXPECT_EQ(standIn.calls("openVideo").size(), 2u);
    runTo(world, 4.98);
    EXPECT_EQ(second, 0);
    runTo(world, 5.0);
    EXPECT_EQ(second, 1);
    runTo(world, 20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(BridgeWorld, RewardIsLostLoudlyWithoutItsReceiver) {
    useStandIn();
    node->setActive(false);  // the native side addresses an object that is not there
    int granted = 0;
    bridge->openVideo([&] { ++granted; });
    runTo(world, 6);
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(logged("no active object 'RewardNode'"));
}

TEST_F(BridgeWorld, TipStaysUpForThreeSeconds) {
    auto& standIn = useStandIn();
    bridge->showTip("你没有足够的现金");
    EXPECT_TRUE(logged("tip: 你没有足够的现金"));
    runTo(world, 2.95);
    EXPECT_EQ(standIn.toasts(), std::vector<std::string>{"你没有足够的现金"});
    runTo(world, 3.0);
    EXPECT_TRUE(standIn.toasts().empty());
}
