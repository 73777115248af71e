// Keys bound to on-screen controls drive them as a finger would, frame by frame.
#include "engine/ui/key_control.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace ui_test;

namespace {

// Adds key-driven controls to a world with one canvas. `ui` and `in` are both taken from `w`, so
// `w` has to be declared first.
struct UiKeys : ::testing::Test {
    World w;
    Journal journal;
    GameObject* ui = canvas(w);
    Input& in = w.system<Input>();

    // Makes a 100x100 image whose KeyControl answers to any of `keys`. It adds no Button or hooks,
    // so a test must call `watch` or `watchClicks` before it has anything to observe.
    GameObject* control(const char* name, std::vector<std::string> keys, KeyMode mode, Vec2 at) {
        GameObject* o = image(w, ui, name, at, {100, 100});
        auto* k = o->addComponent<KeyControl>();
        k->keys = std::move(keys);
        k->mode = mode;
        return o;
    }
    // Queues one key change and runs a frame to deliver it. To put two changes into the same
    // frame, send the first through `in.keyEvent` directly.
    void key(const char* name, bool down) {
        in.keyEvent(name, down);
        w.frame(kFrame);
    }
};

}  // namespace

TEST_F(UiKeys, HoldPressesOnKeyDownAndReleasesWhenTheLastKeyGoesUp) {
    GameObject* pedal = control("Pedal", {"Up", "W"}, KeyMode::Hold, {300, 0});
    journal.watch(pedal);
    image(w, ui, "Cover", {300, 0}, {200, 200});  // covers do not matter to keys
    key("Up", true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Pedal.down@940,360"}));
    // W joins while Up already holds the pedal, so no second press is logged, and letting go of Up
    // hands the hold over to W.
    key("W", true);
    key("Up", false);
    w.frame(kFrame);
    EXPECT_EQ(journal.lines.size(), 1u);  // still held by W
    key("W", false);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Pedal.down@940,360", "Pedal.up@940,360"}));
    // A tap shorter than a frame still presses and releases.
    journal.lines.clear();
    // Sent without a frame, so W's press and release both reach the pedal in the single frame run
    // by the next line.
    in.keyEvent("W", true);
    key("W", false);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Pedal.down@940,360", "Pedal.up@940,360"}));
}

// Horn clicks as soon as its key goes down, and its key-up adds nothing. Start acts like a finger:
// the key-down only presses it, and the click waits for the key-up.
TEST_F(UiKeys, HoldOnAButtonClicksOnReleaseAndClickModeClicksOnKeyDown) {
    GameObject* horn = control("Horn", {"H"}, KeyMode::Click, {0, 0});
    journal.watchClicks(horn);
    GameObject* start = control("Start", {"Return"}, KeyMode::Hold, {-300, 0});
    journal.watchClicks(start);
    key("H", true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Horn.click"}));
    key("H", false);
    key("Return", true);
    EXPECT_TRUE(start->getComponent<Button>()->isPressed());
    EXPECT_EQ(journal.lines.size(), 1u);
    key("Return", false);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Horn.click", "Start.click"}));
}

// Both controls listen to the same key, so one press checks the two reasons for staying silent: an
// inactive object and a button that is not interactable.
TEST_F(UiKeys, InactiveOrNonInteractableControlsIgnoreTheirKeys) {
    GameObject* hidden = control("Hidden", {"Space"}, KeyMode::Click, {0, 0});
    journal.watchClicks(hidden);
    GameObject* grey = control("Grey", {"Space"}, KeyMode::Click, {300, 0});
    journal.watchClicks(grey);
    hidden->setActive(false);
    grey->getComponent<Button>()->interactable = false;
    key("Space", true);
    key("Space", false);
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(UiKeys, AControlHiddenWhileHeldIsLetGoWithoutAClick) {
    GameObject* pedal = control("Pedal", {"Up"}, KeyMode::Hold, {0, 0});
    journal.watch(pedal);
    journal.watchClicks(pedal);
    key("Up", true);
    // Disables the KeyControl alone and leaves the pedal on screen, so the release has to come
    // from the control being switched off while its key is still down.
    pedal->getComponent<KeyControl>()->setEnabled(false);
    w.frame(kFrame);
    // The real key-up comes after the pedal was let go and must not log a second "up" or a click.
    key("Up", false);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Pedal.down@640,360", "Pedal.up@640,360"}));
}

// The two buttons of a switch share a key: the one shown takes the press, and showing the other
// in its click does not let the same key-down click that one too, whichever comes first.
TEST_F(UiKeys, AKeyClicksOnlyTheControlsShownWhenItWentDown) {
    // First is created before Second in both passes, so swapping which one is shown covers both
    // orders in which the controls could be visited.
    for (bool onFirst : {true, false}) {
        journal.lines.clear();
        GameObject* first = control("First", {"L"}, KeyMode::Click, {-300, 0});
        GameObject* second = control("Second", {"L"}, KeyMode::Click, {300, 0});
        GameObject* on = onFirst ? first : second;
        GameObject* off = onFirst ? second : first;
        off->setActive(false);
        // This also adds the Button that the listener below is attached to, so it has to come
        // before `addListener`.
        journal.watchClicks(on);
        journal.watchClicks(off);
        on->getComponent<Button>()->addListener([on, off] {
            on->setActive(false);
            off->setActive(true);
        });
        key("L", true);
        key("L", false);
        EXPECT_EQ(journal.lines, (std::vector<std::string>{on->name() + ".click"})) << onFirst;
        EXPECT_TRUE(off->activeSelf());
        // Both are hidden because the next pass makes new controls on the same key, and a leftover
        // from this pass would click along with them.
        first->setActive(false);
        second->setActive(false);
    }
}
