// Keyframe clips and state machines, played through frames: clip ends, wrap modes, tracks on
// descendants, bad clip files, and an Animator reaching states as its parameters change.
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "engine/render/scratch_assets.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace busline_test;

namespace {

// Each test gets its own World with the "DataTest" scene loaded, so parameters and poses do not
// carry over.
struct DataScene : ::testing::Test {
    World world;
    void SetUp() override {
        // Cleared before the load, not after, so that complaints made while loading still count in
        // problems().
        log::clearCaptured();
        ASSERT_TRUE(world.loadSceneNow("DataTest"));
    }
};

// A pivot with one child, animated by clips written for the test.
struct Clips : ::testing::Test {
    // Declared before the world, so the world is destroyed first and the assets it was opened on
    // outlive it.
    ScratchAssets assets;
    std::unique_ptr<World> world;
    GameObject* pivot = nullptr;
    GameObject* child = nullptr;
    Animation* anim = nullptr;
    void SetUp() override {
        // One second: the child slides 0 -> 10 on X; its lamp goes off at 0.5 s.
        std::string tracks = R"("tracks": [
            {"path": "Child", "property": "position", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]},
            {"path": "Child/Lamp", "property": "active", "keys": [[0, true], [0.5, false]]}])";
        // Four clips that differ only in wrapMode, so a different outcome can come from nothing
        // else.
        for (const char* mode : {"once", "loop", "pingPong", "clamp"})
            assets.write(std::string("animations/slide_") + mode + ".json",
                         std::string(R"({"wrapMode": ")") + mode + "\", " + tracks + "}");
        world = std::make_unique<World>(WorldOptions{assets.root});
        log::clearCaptured();
        pivot = world->createObject("Pivot");
        child = world->createObject("Child", pivot);
        world->createObject("Lamp", child);
        anim = pivot->addComponent<Animation>();
        anim->playAutomatically = false;
        // "broken" is listed but has no file yet; the test that plays it writes one.
        anim->clips = {"slide_once", "slide_loop", "slide_pingPong", "slide_clamp", "broken"};
    }
    // The slide covers 10 units in 60 frames, so one frame at normal speed is 1/6 of a unit.
    float x() const { return child->transform().localPosition().x; }
    // The clip switches the lamp off, so the lookup has to reach inactive objects too.
    bool lampOn() const { return world->findIncludingInactive("Pivot/Child/Lamp")->activeSelf(); }
};

}  // namespace

TEST_F(DataScene, AClipEndsAtItsLengthAndIsPlayingJustBefore) {
    auto* barrier = world.find("Barrier")->getComponent<Animation>();
    GameObject* arm = world.find("Barrier/Arm");
    EXPECT_FALSE(barrier->isPlaying());  // playAutomatically is off in the scene
    ASSERT_TRUE(barrier->play());
    EXPECT_FLOAT_EQ(barrier->length(), 1.2f);
    runFrames(world, 36);  // 0.6 s: half way up
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 40.0f, 1e-3);
    runFrames(world, 35);  // 1.183 s
    EXPECT_TRUE(barrier->isPlaying());
    EXPECT_LT(arm->transform().localEulerAngles().z, 80.0f);
    runFrames(world, 1);  // 1.2 s
    EXPECT_FALSE(barrier->isPlaying());
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 80.0f, 1e-3);
    // Another of its clips, by name, through the registered operation.
    EXPECT_TRUE(world.find("Barrier")->sendMessage("PlayClip", std::string("barrier_lower")));
    EXPECT_TRUE(barrier->isPlaying("barrier_lower"));
    // 72 frames at 60 a second are 1.2 s.
    runFrames(world, 72);
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 0.0f, 1e-3);
    // The log was last cleared before the scene loaded, so this covers loading as well as both
    // clips.
    EXPECT_TRUE(problems().empty());
}

TEST_F(Clips, WrapModesDecideWhatHappensPastTheEnd) {
    struct Case {
        const char* clip;
        int frames;
        float x;
        bool playing;
    } cases[] = {
        {"slide_once", 90, 10.0f, false},    // holds the last pose, stopped
        {"slide_loop", 75, 2.5f, true},      // 1.25 s is 0.25 s into the second round
        {"slide_pingPong", 75, 7.5f, true},  // on its way back
        {"slide_clamp", 90, 10.0f, true},    // holds the last pose, still playing
    };
    // 75 frames are 1.25 s. The loop starts over and stands at 0.25 s, x 2.5; pingPong turns at 1
    // s and is back at 0.75 s, x 7.5. At 90 frames "once" and "clamp" show the same pose and
    // differ only in isPlaying().
    for (const auto& c : cases) {
        ASSERT_TRUE(anim->play(c.clip)) << c.clip;
        runFrames(*world, c.frames);
        EXPECT_NEAR(x(), c.x, 1e-3) << c.clip;
        EXPECT_EQ(anim->isPlaying(), c.playing) << c.clip;
    }
}

TEST_F(Clips, SpeedScalesTimeAndActiveTracksStep) {
    anim->speed = 2.0f;
    anim->play("slide_clamp");
    // The lamp's key is at 0.5 s. An active track holds its last key's value until the next one is
    // reached, so at 0.467 s the lamp is still on.
    runFrames(*world, 14);  // 0.233 s of clip 0.467 s in
    EXPECT_TRUE(lampOn());
    EXPECT_NEAR(x(), 14 * 2 * 10 / 60.0, 1e-3);
    // 15 frames at double speed are exactly 0.5 s, and a key counts from its own time on.
    runFrames(*world, 1);  // 0.5 s in
    EXPECT_FALSE(lampOn());
    anim->stop();
    runFrames(*world, 30);
    EXPECT_NEAR(x(), 5.0f, 1e-3);  // stopping keeps the pose
}

TEST_F(Clips, ANegativeSpeedPlaysBackFromTheEnd) {
    struct Case {
        const char* clip;
        int frames;
        float x;
        bool playing;
    } cases[] = {
        {"slide_once", 30, 5.0f, true},       // half way back
        {"slide_once", 59, 10 / 60.0f, true}, // a frame short of the start
        {"slide_once", 60, 0.0f, false},      // stops on its first pose
        {"slide_clamp", 90, 0.0f, true},      // holds the first pose, still playing
        {"slide_loop", 75, 7.5f, true},       // comes round from the end again
    };
    anim->speed = -1.0f;
    for (const auto& c : cases) {
        ASSERT_TRUE(anim->play(c.clip)) << c.clip;
        // Placed at the end by hand, so each case starts from 1 s whatever the case before left.
        // 30 frames back is 0.5 s, x 5; 59 frames leave 1/60 s, x 10/60; the loop passes 0 by 0.25
        // s and comes in again at 0.75 s, x 7.5.
        anim->setTime(anim->length());
        runFrames(*world, c.frames);
        EXPECT_NEAR(x(), c.x, 1e-3) << c.clip << " after " << c.frames;
        EXPECT_EQ(anim->isPlaying(), c.playing) << c.clip << " after " << c.frames;
    }
}

TEST_F(Clips, BadClipsAreReportedAndPlayNothing) {
    // Written after SetUp listed the clip, so the clip cannot have been read before this point.
    assets.write("animations/broken.json", R"({"wrapMode": "sometimes", "tracks": [
        {"path": "Child", "property": "colour", "keys": [[0, [1, 1, 1]]]},
        {"path": "Nowhere", "property": "position", "keys": [[0, [1, 1, 1]]]},
        {"path": "Child", "property": "scale", "keys": [[0, [2, 2, 2]], [1, "big"]]}]})");
    // True although no track is usable: a listed clip with bad parts still starts, while a name
    // that is not listed returns false below.
    EXPECT_TRUE(anim->play("broken"));
    EXPECT_TRUE(logged({"broken.json", "wrapMode"}));
    EXPECT_TRUE(logged({"broken.json: track 0", "property"}));
    EXPECT_TRUE(logged({"broken", "Pivot", "Nowhere"}));
    EXPECT_TRUE(logged({"broken.json: track 2", "[x, y, z]"}));
    EXPECT_FALSE(anim->play("not_listed"));
    EXPECT_TRUE(logged({"Animation", "Pivot", "not_listed"}));
    runFrames(*world, 5);
    // Track 2 has a good first key of [2, 2, 2], yet the scale stays 1: one bad key drops the
    // whole track.
    EXPECT_EQ(child->transform().localScale(), Vec3(1));
}

// Two models each carry a clip their scripts play as "Take 001", kept in a folder per model.
TEST_F(Clips, ClipsInFoldersPlayByTheirOwnName) {
    // One-second clips that differ only in how far the child goes, so the final position tells
    // which file was read.
    const auto slideTo = [](int x) {
        return R"({"tracks": [{"path": "Child", "property": "position", "keys": )"
               R"([[0, [0, 0, 0]], [1, [)" +
               std::to_string(x) + ", 0, 0]]]}]}";
    };
    assets.write("animations/left/Take 001.json", slideTo(4));
    assets.write("animations/right/Take 001.json", slideTo(-6));
    GameObject* other = world->createObject("Other");
    GameObject* otherChild = world->createObject("Child", other);
    auto* second = other->addComponent<Animation>();
    second->playAutomatically = false;
    // One component gets its clip through the `clips` list and the other through `clip`. Both give
    // the folder in the path, but the clip then goes by the last part alone.
    anim->clips = {"left/Take 001"};
    second->clip = "right/Take 001";

    ASSERT_TRUE(anim->play("Take 001"));
    ASSERT_TRUE(second->play());
    EXPECT_TRUE(anim->isPlaying("Take 001"));
    EXPECT_TRUE(second->isPlaying("Take 001"));
    EXPECT_EQ(second->currentClip(), "Take 001");
    EXPECT_FLOAT_EQ(anim->length(), 1.0f);
    runFrames(*world, 30);
    // Half way through, 4 gives 2 and -6 gives -3, so two clips of the same name in one world are
    // kept apart.
    EXPECT_NEAR(x(), 2.0f, 1e-3);
    EXPECT_NEAR(otherChild->transform().localPosition().x, -3.0f, 1e-3);
    EXPECT_FALSE(anim->play("Take 002"));
}

TEST_F(DataScene, TheStateMachineReachesItsStatesAsTheBoolChanges) {
    auto* door = world.find("Door")->getComponent<Animator>();
    GameObject* leaf = world.find("Door/Leaf");
    EXPECT_EQ(door->currentStateName(), "Closed");
    runFrames(world, 30);
    EXPECT_EQ(door->currentStateName(), "Closed");
    door->setBool("Open", true);
    EXPECT_EQ(door->currentStateName(), "Closed");  // transitions are taken in the animate phase
    runFrames(world, 1);
    EXPECT_EQ(door->currentStateName(), "Opening");
    // The frame that entered "Opening" adds no clip time: 35 more frames are 0.583 s. The next one
    // reaches 0.6 s, and the machine moves on to "Opened" without a parameter changing.
    runFrames(world, 35);  // the opening clip lasts 0.6 s
    EXPECT_EQ(door->currentStateName(), "Opening");
    runFrames(world, 1);
    EXPECT_EQ(door->currentStateName(), "Opened");
    EXPECT_NEAR(glm::distance(leaf->transform().localPosition(), Vec3(0, 1, 0.9f)), 0.0f, 1e-4);

    // Through the registered operation, as a scene binding would.
    EXPECT_TRUE(world.find("Door")->sendMessage("SetFalse", std::string("Open")));
    runFrames(world, 1);
    EXPECT_EQ(door->currentStateName(), "Closing");
    // More frames than needed, since only the end state and the resting pose matter here.
    runFrames(world, 40);
    EXPECT_EQ(door->currentStateName(), "Closed");
    EXPECT_NEAR(glm::distance(leaf->transform().localPosition(), Vec3(0, 1, 0)), 0.0f, 1e-4);
}

TEST_F(DataScene, ADisabledAnimatorHoldsAndRestartsFromTheDefaultState) {
    auto* door = world.find("Door")->getComponent<Animator>();
    // Set and then disabled before a frame runs, so the change is never acted on, and enabling
    // again discards it.
    door->setBool("Open", true);
    door->setEnabled(false);
    runFrames(world, 10);
    EXPECT_EQ(door->currentStateName(), "Closed");
    door->setEnabled(true);  // starts again: parameters back to their declared values
    // The reset happens inside setEnabled(true): no frame has run yet.
    EXPECT_FALSE(door->getBool("Open"));
    runFrames(world, 10);
    EXPECT_EQ(door->currentStateName(), "Closed");
    // A name the controller does not declare is reported and not added, so it still reads false.
    door->setBool("Ajar", true);
    EXPECT_TRUE(logged({"Animator", "Door", "Ajar"}));
    EXPECT_FALSE(door->getBool("Ajar"));
}

TEST(AnimatorControllers, BadControllersAreReportedAndLeaveNoState) {
    ScratchAssets assets;
    assets.write("animations/empty.controller.json", R"({"states": []})");
    assets.write("animations/odd.controller.json", R"({"defaultState": "Nope",
        "states": [{"name": "A"}, {"name": "B", "speed": "fast"}],
        "transitions": [{"from": "A", "to": "C"},
                        {"from": "A", "to": "B", "when": {"Go": true}}]})");
    World w(WorldOptions{assets.root});
    log::clearCaptured();
    GameObject* o = w.createObject("Thing");
    auto* a = o->addComponent<Animator>();
    a->setController("empty");
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_TRUE(logged({"empty.controller.json", "states"}));
    a->setController("missing");
    EXPECT_TRUE(logged({"missing.controller.json"}));
    // Frames must also pass without trouble while the Animator has no controller to run.
    runFrames(w, 2);
    a->setController("odd");
    EXPECT_TRUE(logged({"odd.controller.json", "defaultState"}));
    EXPECT_TRUE(logged({"odd.controller.json", "speed"}));
    EXPECT_TRUE(logged({"odd.controller.json: transition 0", "unknown state"}));
    EXPECT_TRUE(logged({"odd.controller.json: transition 1", "Go", "not declared"}));
    // The named default state does not exist, so the first state in the list takes its place.
    EXPECT_EQ(a->currentStateName(), "A");
    // "Go" is not declared, but a transition uses it. That is reported, yet the parameter works,
    // unlike one that nothing mentions. "B" also stays reachable despite its bad speed.
    a->setBool("Go", true);
    runFrames(w, 1);
    EXPECT_EQ(a->currentStateName(), "B");
}
