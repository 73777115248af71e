// Pointer events delivered through frames as a finger would: what is on top takes the touch, a
// drag follows the pressed widget, a click needs press and release on the same control.
#include "ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace ui_test;

namespace {

// Each test starts with a fresh world holding one empty canvas at sort order 0. `ui` is built from
// `w`, so `w` must stay declared before it. `centre` is the middle of a 1280x720 screen, and
// images are anchored there, so an image placed at {50, 0} has its middle at `centre + Vec2(50,
// 0)`.
struct UiTouch : ::testing::Test {
    World w;
    Journal journal;
    GameObject* ui = canvas(w);
    const Vec2 centre{640, 360};
};

}  // namespace

// Level spans x 540 to 740 and Lock spans 640 to 740. The tap at x 700 lies in both and reaches
// only the cover, while the one at 580 lies in Level alone.
TEST_F(UiTouch, ACoveredButtonCannotBeClickedButItsUncoveredPartCan) {
    GameObject* button = image(w, ui, "Level", {0, 0}, {200, 100});
    journal.watchClicks(button);
    image(w, ui, "Lock", {50, 0}, {100, 100});  // a later sibling over the right half
    tap(w, centre + Vec2(60, 0));
    EXPECT_TRUE(journal.lines.empty());
    tap(w, centre + Vec2(-60, 0));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Level.click"}));

    // Covers that do not take touches leave the button reachable.
    journal.lines.clear();
    w.find("Lock")->getComponent<Image>()->raycastTarget = false;
    tap(w, centre + Vec2(60, 0));
    // Taking touches again leaves the inactive object as the only reason the next tap gets
    // through.
    w.find("Lock")->getComponent<Image>()->raycastTarget = true;
    w.find("Lock")->setActive(false);
    tap(w, centre + Vec2(60, 0));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Level.click", "Level.click"}));
}

// All the images overlap at the centre, so only the sort orders, 5 against 1, can decide who gets
// the tap.
TEST_F(UiTouch, AHigherCanvasCoversALowerOneWhateverTheHierarchyOrder) {
    GameObject* popup = canvas(w, "Popup", 5);
    GameObject* hud = canvas(w, "Hud", 1);  // created later, drawn below the popup
    journal.watchClicks(image(w, hud, "Pause", {0, 0}, {100, 100}));
    journal.watchClicks(image(w, popup, "Dialog", {0, 0}, {300, 300}));
    tap(w, centre);
    // Only the Canvas component is switched off and the popup object stays active; that alone must
    // let the same tap through to Pause.
    popup->getComponent<Canvas>()->setEnabled(false);
    tap(w, centre);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Dialog.click", "Pause.click"}));
}

TEST_F(UiTouch, ANonInteractableButtonDoesNothingAndStillBlocksWhatIsBehind) {
    GameObject* behind = image(w, ui, "Behind", {0, 0}, {400, 400});
    journal.watchClicks(behind);
    GameObject* grey = image(w, ui, "Grey", {0, 0}, {100, 100});
    journal.watchClicks(grey);
    grey->getComponent<Button>()->interactable = false;
    tap(w, centre);
    // An empty journal proves two things at once: Grey did not click, and the touch did not fall
    // through to Behind, which would have logged its own line.
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(grey->getComponent<Button>()->isPressed());

    grey->getComponent<Button>()->interactable = true;
    tap(w, centre);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Grey.click"}));
}

// The press lands on Label, which has no handler, so it must climb to the parent Play. Down and up
// go in separate frames so that the pressed state can be read in between.
TEST_F(UiTouch, APressGoesToTheNearestHandlerAndClicksOnlyWhenReleasedOverIt) {
    GameObject* button = image(w, ui, "Play", {0, 0}, {200, 100});
    journal.watchClicks(button);
    image(w, button, "Label", {0, 0}, {150, 50});  // a child graphic without a handler
    pointer(w, 0, PointerPhase::Down, centre);
    w.frame(kFrame);
    EXPECT_TRUE(button->getComponent<Button>()->isPressed());
    EXPECT_TRUE(journal.lines.empty());  // no click on the press
    // Ten pixels along is still inside Play, which spans x 540 to 740, so a small slip keeps the
    // click.
    pointer(w, 0, PointerPhase::Up, centre + Vec2(10, 0));
    w.frame(kFrame);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Play.click"}));
    EXPECT_FALSE(button->getComponent<Button>()->isPressed());

    // Slid off before lifting: no click.
    journal.lines.clear();
    pointer(w, 1, PointerPhase::Down, centre);
    w.frame(kFrame);
    // x 940 is 200 pixels past Play's right edge. The move and the release arrive in the same
    // frame, so the click must be judged by where the finger lifts.
    pointer(w, 1, PointerPhase::Move, centre + Vec2(300, 0));
    pointer(w, 1, PointerPhase::Up, centre + Vec2(300, 0));
    w.frame(kFrame);
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(UiTouch, ADragDeliversItsPathInOrderToThePressedWidgetWhereverItGoes) {
    GameObject* wheel = image(w, ui, "Wheel", {0, 0}, {200, 200});
    journal.watch(wheel);
    GameObject* other = image(w, ui, "Other", {300, 0}, {100, 100});
    journal.watch(other);
    // The first three points lie on Wheel, which spans x 540 to 740. The last is the middle of
    // Other, which is watched too, so a drag or release handed to it would show up in the journal.
    const Vec2 path[] = {{640, 360}, {660, 360}, {680, 380}, {940, 360}};
    pointer(w, 0, PointerPhase::Down, path[0]);
    w.frame(kFrame);
    for (int i = 1; i < 4; ++i) {
        pointer(w, 0, PointerPhase::Move, path[i]);
        w.frame(kFrame);
    }
    pointer(w, 0, PointerPhase::Move, path[3]);  // no movement: no drag
    pointer(w, 0, PointerPhase::Up, path[3]);
    w.frame(kFrame);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Wheel.down@640,360", "Wheel.drag@660,360",
                                                       "Wheel.drag@680,380", "Wheel.drag@940,360",
                                                       "Wheel.up@940,360"}));
}

TEST_F(UiTouch, TwoFingersHoldTwoControlsAtOnce) {
    journal.watch(image(w, ui, "Throttle", {300, 0}, {100, 100}));
    journal.watch(image(w, ui, "Left", {-300, 0}, {100, 100}));
    // Both presses are queued for one frame and only the pointer ids keep them apart. Lifting
    // finger 1 must leave finger 0 holding Throttle.
    pointer(w, 0, PointerPhase::Down, centre + Vec2(300, 0));
    pointer(w, 1, PointerPhase::Down, centre + Vec2(-300, 0));
    w.frame(kFrame);
    pointer(w, 1, PointerPhase::Up, centre + Vec2(-300, 0));
    w.frame(kFrame);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Throttle.down@940,360", "Left.down@340,360",
                                                       "Left.up@340,360"}));
    EXPECT_TRUE(w.system<EventSystem>().isPointerDown(0));
}

TEST_F(UiTouch, EventsQueuedBetweenFramesArriveAtTheNextFramesInputPoint) {
    struct Watcher : Component {
        std::vector<std::string>* seen = nullptr;
        // Writes into the same list as the clicks, so the journal shows which of the two came
        // first within a frame.
        void update() override { seen->push_back("update"); }
    };
    GameObject* button = image(w, ui, "Play", {0, 0}, {200, 100});
    journal.watchClicks(button);
    w.createObject("Watcher")->addComponent<Watcher>()->seen = &journal.lines;
    // Lets the new objects run one frame first; the clear then drops the "update" line it logged.
    w.frame(kFrame);
    journal.lines.clear();
    pointer(w, 0, PointerPhase::Down, centre);
    pointer(w, 0, PointerPhase::Up, centre);
    EXPECT_TRUE(journal.lines.empty());
    w.frame(kFrame);
    // The click stands before "update", so game code sees the result of a touch in the same frame.
    // A press and release queued together still make a full click.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Play.click", "update"}));
}

// The mouse lights the button a click at its place would reach, and only that one: not what a
// cover hides, not a grey button, not what a touch slides over, and not after it has left.
TEST_F(UiTouch, TheMouseHighlightsTheButtonAClickThereWouldReach) {
    GameObject* play = image(w, ui, "Play", {0, 0}, {200, 100});
    journal.watchClicks(play);
    image(w, play, "Label", {0, 0}, {150, 50});
    GameObject* quit = image(w, ui, "Quit", {300, 0}, {200, 100});
    journal.watchClicks(quit);
    Button* playButton = play->getComponent<Button>();
    Button* quitButton = quit->getComponent<Button>();
    const int mouse = EventSystem::kMousePointer;
    auto tintOf = [&](GameObject* o) {
        for (const UiDrawItem& item : w.system<EventSystem>().drawList())
            if (item.graphic->gameObject().name() == o->name()) return item.color;
        return Color{0, 0, 0, 0};
    };

    pointer(w, mouse, PointerPhase::Move, centre + Vec2(10, 5));  // over the label
    w.frame(kFrame);
    EXPECT_TRUE(playButton->isHighlighted());
    EXPECT_EQ(tintOf(play), playButton->highlightedColor);
    EXPECT_EQ(tintOf(quit), quitButton->normalColor);

    pointer(w, mouse, PointerPhase::Move, centre + Vec2(300, 0));
    w.frame(kFrame);
    EXPECT_FALSE(playButton->isHighlighted());
    EXPECT_TRUE(quitButton->isHighlighted());

    // A dialog's shade opens over the still mouse: nothing under it is lit.
    GameObject* shade = image(w, ui, "Shade", {0, 0}, {1280, 720});
    w.frame(kFrame);
    EXPECT_FALSE(quitButton->isHighlighted());
    shade->setActive(false);
    w.frame(kFrame);
    EXPECT_TRUE(quitButton->isHighlighted());

    quitButton->interactable = false;
    w.frame(kFrame);
    EXPECT_FALSE(quitButton->isHighlighted());
    EXPECT_EQ(tintOf(quit), quitButton->disabledColor);
    quitButton->interactable = true;

    // Held down on Quit and dragged over Play: Play does not light, Quit shows pressed.
    pointer(w, mouse, PointerPhase::Down, centre + Vec2(300, 0));
    pointer(w, mouse, PointerPhase::Move, centre);
    w.frame(kFrame);
    EXPECT_FALSE(playButton->isHighlighted());
    EXPECT_EQ(tintOf(quit), quitButton->pressedColor);
    pointer(w, mouse, PointerPhase::Up, centre);
    w.frame(kFrame);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(playButton->isHighlighted());  // released over it, the mouse stays there

    // Off the window: nothing lit. A finger sliding over a button does not light it.
    pointer(w, mouse, PointerPhase::Move, Vec2(-1, -1));
    pointer(w, 0, PointerPhase::Down, centre + Vec2(-400, 0));
    pointer(w, 0, PointerPhase::Move, centre);
    w.frame(kFrame);
    EXPECT_FALSE(playButton->isHighlighted());
    EXPECT_FALSE(quitButton->isHighlighted());
}
