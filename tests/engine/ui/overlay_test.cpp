// The immediate-mode overlay: what drawers draw each frame, clipped, as the renderer receives it.
#include "engine/ui/overlay.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace ui_test;

namespace {

// A loading bar drawn the immediate-mode way: the empty bar, then the full one clipped to the
// progress by a group.
struct Bar : Component, OverlayDrawer {
    float progress = 0.25f;
    GuiRect where{540, 600, 200, 20};
    Sprite empty = Sprite::load("ui/bar_empty");
    Sprite full = Sprite::load("ui/bar_full");
    void awake() override { world().system<Overlay>().add(*this); }
    void onOverlay(Overlay& o) override {
        o.drawTexture(where, empty);
        o.beginGroup({where.x, where.y, where.width * progress, where.height});
        o.drawTexture({0, 0, where.width, where.height}, full);
        o.endGroup();
    }
};

void expectRect(const ScreenRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

}  // namespace

TEST(UiOverlay, GroupsClipAndRectanglesArriveInScreenPixelsFromTheBottom) {
    World w;
    auto* bar = w.createObject("Loading")->addComponent<Bar>();
    Overlay& overlay = w.system<Overlay>();
    w.frame(kFrame);
    const auto& cmds = overlay.commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].texture.name(), "bar_empty");
    expectRect(cmds[0].screen, 540, 100, 200, 20);  // 720 - (600 + 20)
    EXPECT_EQ(cmds[1].texture.name(), "bar_full");
    expectRect(cmds[1].screen, 540, 100, 50, 20);
    EXPECT_FLOAT_EQ(cmds[1].uvMax.x, 0.25f);  // cut, not squeezed

    // Hanging off the bottom of the screen: only the visible rows, and their part of the picture.
    bar->where = {540, 710, 200, 20};
    bar->progress = 1;
    w.frame(kFrame);
    ASSERT_EQ(cmds.size(), 2u);
    expectRect(cmds[0].screen, 540, 0, 200, 10);
    EXPECT_FLOAT_EQ(cmds[0].uvMin.y, 0.5f);
    EXPECT_FLOAT_EQ(cmds[0].uvMax.y, 1.0f);
}

TEST(UiOverlay, OnlyEnabledActiveDrawersDrawAndEachFrameStartsEmpty) {
    World w;
    GameObject* o = w.createObject("Loading");
    auto* bar = o->addComponent<Bar>();
    Overlay& overlay = w.system<Overlay>();
    w.frame(kFrame);
    EXPECT_EQ(overlay.commands().size(), 2u);
    bar->setEnabled(false);
    w.frame(kFrame);
    EXPECT_TRUE(overlay.commands().empty());
    bar->setEnabled(true);
    o->setActive(false);
    w.frame(kFrame);
    EXPECT_TRUE(overlay.commands().empty());
    o->setActive(true);
    w.destroy(o);
    w.frame(kFrame);  // drawn in its last frame
    w.frame(kFrame);
    EXPECT_TRUE(overlay.commands().empty());
}
