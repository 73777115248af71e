// Where rectangles land on screen: anchors, pivots, nesting, the canvas scale at other screen
// sizes, and transforms moved by code.
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace ui_test;

namespace {

void expectNear(Vec3 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

struct Placement {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    // Expected corners: a fraction of the screen plus an offset in canvas units.
    Vec2 bottomLeftOfScreen, bottomLeftOffset, topRightOfScreen, topRightOffset;
};

const Placement kPlacements[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {0.5f, 0.5f},
     {-50, -25},
     {0.5f, 0.5f},
     {50, 25}},
    {"bottom-left",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {0, 0},
     {10, 20},
     {0, 0},
     {110, 70}},
    {"top-right",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {100, 50},
     {1, 1},
     {-110, -60},
     {1, 1},
     {-10, -10}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -20},
     {0, 0},
     {10, 10},
     {1, 1},
     {-10, -10}},
    {"bottom bar, pivot off centre",
     {0.5f, 0},
     {0.5f, 0},
     {0.25f, 0},
     {0, 60},
     {300, 30},
     {0.5f, 0},
     {-75, 60},
     {0.5f, 0},
     {225, 90}},
};

struct Screen {
    int w, h;
    float scale;  // canvas units to pixels
};

const Screen kScreens[] = {
    {1280, 720, 1.0f},
    {1920, 1080, 1.5f},
    // The width says 1, the height 1024/720: the smaller ratio, so the design fits across.
    {1280, 1024, 1.0f},
    {2560, 1080, 1.5f},
};

}  // namespace

TEST(UiLayout, AnchorsAndPivotGiveScreenCornersAtEachScreenSize) {
    for (const Screen& screen : kScreens) {
        World w;
        w.system<Input>().setScreenSize(screen.w, screen.h);
        GameObject* c = canvas(w);
        Vec2 size(float(screen.w), float(screen.h));
        for (const Placement& p : kPlacements) {
            GameObject* o = rect(w, c, p.name, p.position, p.size);
            auto* rt = o->getComponent<RectTransform>();
            rt->anchorMin = p.anchorMin;
            rt->anchorMax = p.anchorMax;
            rt->pivot = p.pivot;
            ScreenCorners k = rt->getWorldCorners();
            std::string what = std::string(p.name) + " at " + std::to_string(screen.w) + "x" +
                               std::to_string(screen.h);
            Vec2 bl = p.bottomLeftOfScreen * size + p.bottomLeftOffset * screen.scale;
            Vec2 tr = p.topRightOfScreen * size + p.topRightOffset * screen.scale;
            expectNear(k[0], bl, (what + ", bottom-left").c_str());
            expectNear(k[1], Vec2(bl.x, tr.y), (what + ", top-left").c_str());
            expectNear(k[2], tr, (what + ", top-right").c_str());
            expectNear(k[3], Vec2(tr.x, bl.y), (what + ", bottom-right").c_str());
        }
    }
}

TEST(UiLayout, EachMatchModeScalesByItsRatio) {
    struct Case {
        ScreenMatchMode mode;
        Vec2 screen;
        float scale;
    };
    const Vec2 reference{1280, 720};
    const Case cases[] = {
        {ScreenMatchMode::Expand, {1024, 768}, 0.8f},   // 4:3: by the width
        {ScreenMatchMode::Expand, {2560, 1080}, 1.5f},  // 21:9: by the height
        {ScreenMatchMode::Expand, {3840, 2160}, 3.0f},
        {ScreenMatchMode::Shrink, {1024, 768}, 768.0f / 720.0f},
        {ScreenMatchMode::Shrink, {2560, 1080}, 2.0f},
        // Halfway in log space between the two ratios.
        {ScreenMatchMode::MatchWidthOrHeight, {1280, 1024}, std::sqrt(1024.0f / 720.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.mode)) + " " + std::to_string(int(c.screen.x)));
        EXPECT_NEAR(Canvas::scaleFor(c.screen, reference, c.mode, 0.5f), c.scale, 1e-5f);
        // Expanded, the canvas holds the whole design in both directions.
        if (c.mode == ScreenMatchMode::Expand) {
            Vec2 units = c.screen / c.scale;
            EXPECT_GE(units.x, reference.x - 1e-3f);
            EXPECT_GE(units.y, reference.y - 1e-3f);
        }
    }
}

TEST(UiLayout, ChildrenAreLaidOutInTheirParentAndFollowAScreenResize) {
    World w;
    GameObject* c = canvas(w);
    GameObject* panel = rect(w, c, "Panel", {10, 20}, {100, 50}, {0, 0}, {0, 0});
    GameObject* corner = rect(w, panel, "Corner", {0, 0}, {20, 20}, {1, 1}, {1, 1});
    GameObject* plain = w.createObject("Group", panel);  // no RectTransform: fills its parent
    GameObject* inner = rect(w, plain, "Inner", {0, 0}, {0, 0}, {0, 0}, {0, 0});
    inner->getComponent<RectTransform>()->anchorMax = {1, 1};

    ScreenCorners k = corner->getComponent<RectTransform>()->getWorldCorners();
    expectNear(k[0], {90, 50}, "corner child, bottom-left");
    expectNear(k[2], {110, 70}, "corner child, top-right");
    k = inner->getComponent<RectTransform>()->getWorldCorners();
    expectNear(k[0], {10, 20}, "through a plain object, bottom-left");
    expectNear(k[2], {110, 70}, "through a plain object, top-right");

    // The world position of a widget is its pivot in screen pixels, refreshed every frame.
    w.system<Input>().setScreenSize(1920, 1080);
    w.frame(kFrame);
    expectNear(corner->transform().position(), {165, 105}, "pivot after the resize");
}

TEST(UiLayout, TransformRotationAndScaleTurnTheRectangleAboutItsPivot) {
    World w;
    GameObject* c = canvas(w);
    GameObject* o = rect(w, c, "Needle", {0, 0}, {100, 50});
    o->transform().setLocalEulerAngles({0, 0, 90});
    ScreenCorners k = o->getComponent<RectTransform>()->getWorldCorners();
    // A quarter turn counter-clockwise: the bottom-left corner swings to the lower right.
    expectNear(k[0], {665, 310}, "turned bottom-left");
    expectNear(k[2], {615, 410}, "turned top-right");

    o->transform().setLocalEulerAngles({0, 0, 0});
    o->transform().setLocalScale({2, 1, 1});
    k = o->getComponent<RectTransform>()->getWorldCorners();
    expectNear(k[0], {540, 335}, "scaled bottom-left");
}

// Code that moves a widget's transform (a slide to a marker) moves it on screen; the layout keeps
// the move relative to the widget's anchor from then on.
TEST(UiLayout, MovingTheTransformBecomesTheAnchoredPosition) {
    World w;
    GameObject* c = canvas(w);
    GameObject* panel = rect(w, c, "Panel", {10, 20}, {100, 50}, {0, 0}, {0, 0});
    GameObject* marker = rect(w, c, "Marker", {-10, -10}, {10, 10}, {1, 1}, {1, 1});
    w.frame(kFrame);
    panel->transform().setPosition(marker->transform().position());
    w.frame(kFrame);
    ScreenCorners k = panel->getComponent<RectTransform>()->getWorldCorners();
    expectNear(k[0], {1270, 710}, "moved onto the marker");
    // A copy made at a screen position starts there.
    GameObject* copy = w.instantiate(panel, {300, 200, 0}, Quat(1, 0, 0, 0), c);
    expectNear(copy->getComponent<RectTransform>()->getWorldCorners()[0], {300, 200}, "the copy");

    w.system<Input>().setScreenSize(1920, 1080);
    w.frame(kFrame);
    k = panel->getComponent<RectTransform>()->getWorldCorners();
    expectNear(k[0], {1905, 1065}, "kept relative to its own anchor after a resize");
    expectNear(copy->getComponent<RectTransform>()->getWorldCorners()[0], {450, 300},
               "the copy after the resize");
}
