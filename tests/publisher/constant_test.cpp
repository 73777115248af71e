// The publisher bridge: its answers in test mode, through a native layer and without one; the
// rewarded-advert callback contract; which bridge is in use across scene loads.
#include "engine/app/player.h"
#include "engine/scenario/child_process.h"
#include "publisher_world.h"

using namespace engine;
using namespace publisher_test;

namespace {

// Stands for whatever asks for an advert and may be gone before it ends. The callback adds to
// rewards through a raw pointer, so the component is also passed to openVideo as the callback's
// owner, which lets the bridge drop the callback once the component has been destroyed.
struct Owner : Component {
    int rewards = 0;
};

}  // namespace

TEST(Bridge, AnswersByWhereTheGameRuns) {
    struct Case {
        const char* name;
        bool test;
        bool standIn;
        std::string channel;
        int age;
        bool reward;
    };
    // The stand-in reports "hw", 12 and no adverts; a new bridge keeps "xiaomi", 8 and true.
    const Case cases[] = {
        {"test mode", true, true, "none", 18, false},
        {"native layer", false, true, "hw", 12, false},
        {"no native layer", false, false, "xiaomi", 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        phoneEdition(w);
        auto* b = w.createObject("RewardNode")->addComponent<Constant>();
        if (c.standIn) {
            auto& standIn = DesktopNative::install(w);
            auto s = standIn.settings();
            s.channel = "hw";
            s.age = 12;
            s.adverts = AdvertOutcome::None;
            standIn.configure(s);
        }
        b->isTest = c.test;
        EXPECT_EQ(b->getChannel(), c.channel);
        EXPECT_EQ(b->getAge(), c.age);
        EXPECT_EQ(b->getReward(), c.reward);
        int calls =
            NativeLayer::attached() ? int(NativeLayer::attached()->calls("getChannel").size()) : 0;
        EXPECT_EQ(calls, c.test || !c.standIn ? 0 : 1);
    }
}

// Asking the layer also updates what the bridge itself holds. After the layer is detached it
// answers "vivo" and 16 from there, not the "xiaomi" and 8 a new bridge starts with. An answer
// that was not asked for while the layer was there would not be remembered this way.
TEST_F(BridgeWorld, KeepsTheLayersAnswersWhenTheLayerGoes) {
    auto& standIn = useStandIn();
    auto s = standIn.settings();
    s.channel = "vivo";
    s.age = 16;
    standIn.configure(s);
    EXPECT_EQ(bridge->getChannel(), "vivo");
    EXPECT_EQ(bridge->getAge(), 16);
    NativeLayer::attach(nullptr);
    EXPECT_EQ(bridge->getChannel(), "vivo");
    EXPECT_EQ(bridge->getAge(), 16);
}

TEST(Bridge, ScenesSetTheBridgesAnswers) {
    World world;
    phoneEdition(world);
    busline_test::ScratchDir dir;
    busline_test::writeText(dir / "Menu.json", R"({"objects": [{"name": "Bridge", "components": [
        {"type": "Constant", "isTest": false, "sChannel": "oppo", "nAge": 16, "bReward": false}]}]})");
    ASSERT_TRUE(world.loadSceneFile(dir / "Menu.json", "Menu"));
    Constant& b = Constant::instance();
    EXPECT_EQ(b.gameObject().name(), "Bridge");
    EXPECT_EQ(b.getChannel(), "oppo");
    EXPECT_EQ(b.getAge(), 16);
    EXPECT_FALSE(b.getReward());
}

// The callback runs inside openVideo, before any frame has passed, so code that asks for an advert
// must be ready to be called back before its own call returns.
TEST_F(BridgeWorld, TestModeRewardsBeforeOpenVideoReturns) {
    auto& standIn = DesktopNative::install(world);  // present, but test mode never calls it
    int granted = 0;
    bridge->openVideo([&] { ++granted; });
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(standIn.advertShowing());
    EXPECT_EQ(standIn.calls("openVideo"), nlohmann::json::array());
    // Nothing stays pending, so a stray answer cannot pay a second time.
    node->sendMessage("RewardSuccess");
    runTo(world, 6);
    EXPECT_EQ(granted, 1);
}

// Same outcome as test mode by another path: test mode is off and no layer is attached, so no
// answer could ever arrive and the callback is run straight away.
TEST_F(BridgeWorld, WithoutALayerAnAdvertCountsAsWatchedAtOnce) {
    bridge->isTest = false;
    int granted = 0;
    bridge->openVideo([&] { ++granted; });
    EXPECT_EQ(granted, 1);
}

TEST(Bridge, EachCallReachesTheLayerUnderItsOwnName) {
    struct Case {
        const char* op;
        void (*call)(Constant&);
        nlohmann::json recorded;
    };
    const Case cases[] = {
        {"changeState",
         [](Constant& c) {
             c.changeState(2);
             c.changeState(3);
         },
         {2, 3}},
        {"showTip",
         [](Constant& c) { c.showTip("You don't have enough cash"); },
         {"You don't have enough cash"}},
        {"clickAge", [](Constant& c) { c.clickAge(); }, {true}},
        {"clickYS", [](Constant& c) { c.clickYS(); }, {true}},
        {"moreGame", [](Constant& c) { c.moreGame(); }, {true}},
        {"getReward", [](Constant& c) { c.getReward(); }, {true}},
    };
    for (bool test : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.op) + (test ? " in test mode" : " through the stand-in"));
            World w;
            phoneEdition(w);
            auto* b = w.createObject("RewardNode")->addComponent<Constant>();
            DesktopNative::install(w);
            b->isTest = test;
            c.call(*b);
            Host h(w);
            EXPECT_EQ(h.probe(std::string("native:") + c.op),
                      test ? nlohmann::json::array() : c.recorded);
        }
    }
}

TEST(Bridge, ExitEndsTheGameOnlyInTestModeOrThroughTheLayer) {
    struct Case {
        const char* name;
        bool test;
        bool standIn;
        bool ends;
    };
    const Case cases[] = {
        {"test mode", true, true, true},
        {"native layer", false, true, true},
        {"no native layer", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        phoneEdition(w);
        auto* b = w.createObject("RewardNode")->addComponent<Constant>();
        DesktopNative* standIn = c.standIn ? &DesktopNative::install(w) : nullptr;
        b->isTest = c.test;
        clearStopRequest();
        b->exit();
        EXPECT_EQ(stopRequested(), c.ends);
        if (standIn) {
            EXPECT_EQ(standIn->calls("exit").size(), c.test ? 0u : 1u);
        }
        clearStopRequest();
    }
}

// Covers the three ways an answer can arrive: with nothing waiting, which is only logged; with one
// callback waiting, which runs it; and repeated, which must not pay again because the callback was
// given up when it ran.
TEST_F(BridgeWorld, RewardSuccessRunsThePendingCallbackOnce) {
    useStandIn(AdvertOutcome::None);  // nothing answers by itself: the test sends the answers
    node->sendMessage("RewardSuccess");
    EXPECT_TRUE(logged("no rewarded advert waiting"));

    int granted = 0;
    bridge->openVideo([&] { ++granted; });
    world.frame(kFrame);
    EXPECT_EQ(granted, 0);
    node->sendMessage("RewardSuccess");
    EXPECT_EQ(granted, 1);
    node->sendMessage("RewardSuccess");
    EXPECT_EQ(granted, 1);
}

TEST_F(BridgeWorld, CallbackOfADestroyedComponentIsDropped) {
    useStandIn();
    GameObject* shop = world.createObject("Shop");
    auto* owner = shop->addComponent<Owner>();
    bridge->openVideo([owner] { ++owner->rewards; }, owner);
    // One second in, the advert is still playing, so the shop is destroyed between the request and
    // the answer.
    runTo(world, 1);
    world.destroy(shop);
    runTo(world, 6);  // the advert ends at 5 s; running the callback would touch freed memory
    EXPECT_TRUE(logged("belongs to a destroyed component"));
}

TEST(Bridge, SceneBindingInRewardEventRunsOnTheReward) {
    World world;
    phoneEdition(world);
    busline_test::ScratchDir dir;
    busline_test::writeText(dir / "Shop.json", R"({"objects": [
        {"id": "n", "name": "RewardNode", "components": [{"type": "RewardNode"},
            {"type": "Constant", "rewardEvent": [{"target": {"ref": "n"}, "component": "Constant",
                                                  "op": "changeState", "arg": 7}]}]}]})");
    DesktopNative& standIn = DesktopNative::install(world);
    ASSERT_TRUE(world.loadSceneFile(dir / "Shop.json", "Shop"));
    Constant::instance().isTest = false;
    world.find("RewardNode")->sendMessage("RewardSuccess");
    EXPECT_EQ(standIn.calls("changeState"), nlohmann::json::array({7}));
}

// Which bridge is in use, and what survives scene loads.
TEST(BridgeScenes, InstanceAndRewardNodeAcrossSceneLoads) {
    busline_test::ScratchDir dir;
    busline_test::writeText(dir / "Level.json", R"({"objects": [
        {"name": "LevelBridge", "components": [{"type": "Constant", "isTest": false, "sChannel": "vivo"}]}]})");
    busline_test::writeText(dir / "Splash.json", R"({"objects": [
        {"name": "RewardNode", "persistent": true, "components": [
            {"type": "Constant", "isTest": false, "sChannel": "oppo"}, {"type": "RewardNode"}]}]})");
    World w;
    phoneEdition(w);
    DesktopNative::install(w);
    auto instanceName = [] {
        return Registry::instance().findStatic("Constant", "instance")->get();
    };

    ASSERT_TRUE(w.loadSceneFile(dir / "Level.json", "Level"));
    EXPECT_EQ(instanceName(), "LevelBridge:Constant");
    // The level's bridge leaves with its scene; the splash's comes into use.
    ASSERT_TRUE(w.loadSceneFile(dir / "Splash.json", "Splash"));
    EXPECT_EQ(instanceName(), "RewardNode:Constant");

    int granted = 0;
    Constant::instance().openVideo([&] { ++granted; });
    runTo(w, 1);
    // A scene with a bridge of its own arrives while the advert plays: the one in use stays, and
    // the answer still finds RewardNode.
    ASSERT_TRUE(w.loadSceneFile(dir / "Level.json", "Level"));
    EXPECT_EQ(instanceName(), "RewardNode:Constant");
    runTo(w, 4.9);
    EXPECT_EQ(granted, 0);
    runTo(w, 5.1);
    EXPECT_EQ(granted, 1);
}

TEST(BridgeScenes, WithoutABridgeInTheSceneAStandByAnswers) {
    World w;
    phoneEdition(w);
    log::clearCaptured();
    int granted = 0;
    Constant::instance().openVideo([&] { ++granted; });
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(Constant::hasInstance());
    EXPECT_EQ(Constant::instance().getChannel(), "none");
    EXPECT_TRUE(logged("no Constant in the scene"));
}
