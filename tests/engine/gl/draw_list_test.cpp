/*
 * Checks the decisions taken from a draw list's plain data: which views a later one wipes, whether
 * the scene or the UI differs from before, and how many pixels a moved mesh may have shifted. The
 * lists are built in memory and handed to free functions, so no picture is drawn. Signatures are
 * only compared with each other, never with a fixed number, so the way they are computed may
 * change freely.
 */
#include "engine/gl/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine::gl {
namespace {

// The target defaults to null, so views made without one all go to the same picture.
ViewDraw view(glm::vec4 viewport, Clear clear, RenderTarget* target = nullptr) {
    ViewDraw v;
    v.viewport = viewport;
    v.clear = clear;
    v.target = target;
    return v;
}

TEST(HiddenByLaterView, OnlyAViewWipedAllOverInTheSamePictureIsLeftOut) {
    const glm::vec4 full{0, 0, 1, 1}, left{0, 0, 0.5f, 1}, inset{0.7f, 0.7f, 0.25f, 0.25f};
    // An address with no object behind it: it only has to differ from null, and nothing may read
    // through it.
    auto* map = reinterpret_cast<RenderTarget*>(0x10);
    // Viewports are x, y, width, height as fractions of the picture, so the inset runs from 0.7 to
    // 0.95 each way and lies wholly inside the full view.
    struct Case {
        const char* what;
        ViewDraw under, over;
        bool hidden;
    } cases[] = {
        {"a full-screen camera under another clearing to its sky", view(full, Clear::Sky), view(full, Clear::Sky), true},
        {"... or to a colour", view(full, Clear::Sky), view(full, Clear::Color), true},
        {"a corner view under a full-screen one", view(inset, Clear::Color), view(full, Clear::Sky), true},
        {"a later view that clears only depth draws over it", view(full, Clear::Sky), view(full, Clear::Depth), false},
        {"... or clears nothing", view(full, Clear::Sky), view(full, Clear::Nothing), false},
        {"a later view covering half of it", view(full, Clear::Sky), view(left, Clear::Sky), false},
        {"a later inset (a mirror) over the main view", view(full, Clear::Sky), view(inset, Clear::Color), false},
        {"the same viewport in another picture", view(full, Clear::Sky), view(full, Clear::Sky, map), false},
    };
    for (const Case& c : cases) {
        std::vector<ViewDraw> views{c.under, c.over};
        // The list is in drawing order: index 0 is the view underneath, index 1 the one drawn
        // after it.
        EXPECT_EQ(hiddenByLaterView(views, 0), c.hidden) << c.what;
        EXPECT_FALSE(hiddenByLaterView(views, 1)) << c.what << ": the last view always draws";
    }
    // What wipes it may come after views that do not.
    std::vector<ViewDraw> three{view(full, Clear::Sky), view(inset, Clear::Depth), view(full, Clear::Sky)};
    // The inset at index 1 clears only depth and does not end the search: the full view at index 2
    // still hides both views before it.
    EXPECT_TRUE(hiddenByLaterView(three, 0));
    EXPECT_TRUE(hiddenByLaterView(three, 1));
}

}  // namespace
}  // namespace engine::gl

namespace engine::gl {
namespace {

// What decides whether the last 3D picture can be shown again: the scene's fingerprint with and
// without the meshes' places, and how far a moved mesh went on screen.
TEST(KeptPicture, TheFingerprintFollowsWhatTheSceneDrawsAndNotTheUi) {
    // One view, one mesh and one light, so that every change in the table below has something to
    // alter.
    DrawList base;
    base.views.push_back(ViewDraw{});
    base.views[0].proj = glm::perspective(glm::radians(50.0f), 16.0f / 9.0f, 0.3f, 400.0f);
    MeshDraw bus;
    bus.boundsCentre = {0, 1, 10};
    bus.boundsRadius = 6;
    bus.model = glm::translate(glm::mat4(1), {0, 1, 10});
    base.meshes.push_back(bus);
    base.lights.push_back(LightDraw{});
    // The second value leaves out the meshes' model matrices, so it stays the same while meshes
    // only move.
    const uint64_t all = sceneSignature(base), shape = sceneSignature(base, false);

    DrawList moved = base;
    moved.meshes[0].model = glm::rotate(bus.model, 0.01f, glm::vec3(0, 1, 0));
    EXPECT_NE(sceneSignature(moved), all);
    EXPECT_EQ(sceneSignature(moved, false), shape) << "a place alone is not a new scene";

    struct Case {
        const char* what;
        void (*change)(DrawList&);
    } cases[] = {
        {"the camera moved", [](DrawList& l) { l.views[0].eye.x += 0.1f; }},
        {"a light changed", [](DrawList& l) { l.lights[0].color.r = 0.5f; }},
        {"a mesh recoloured", [](DrawList& l) { l.meshes[0].color.g = 0.2f; }},
        {"a mesh left", [](DrawList& l) { l.meshes.clear(); }},
        {"a particle", [](DrawList& l) { l.particles.push_back({}); }},
        {"the fog", [](DrawList& l) { l.fogDensity *= 2; }},
        {"another scale", [](DrawList& l) { l.renderScale = 0.5f; }},
    };
    // These compare the looser signature, the one without places, so each change must show up even
    // there.
    for (const Case& c : cases) {
        DrawList l = base;
        c.change(l);
        EXPECT_NE(sceneSignature(l, false), shape) << c.what;
    }
    DrawList withUi = base;
    withUi.ui.push_back(UiItem{});
    EXPECT_EQ(sceneSignature(withUi), all) << "the UI is drawn over the kept picture";
    EXPECT_NE(uiSignature(withUi.ui), uiSignature(base.ui));
    // The kind is switched to Text before the string is set, so the last two lists differ in
    // nothing but their words.
    DrawList retitled = withUi;
    retitled.ui[0].kind = UiItem::Kind::Text;
    DrawList renamed = retitled;
    renamed.ui[0].text.text = "PLAY";
    EXPECT_NE(uiSignature(retitled.ui), uiSignature(renamed.ui));
}

// The result is an upper bound, not an exact distance: it may not fall below the true shift, and
// the test also limits how far above it may go.
TEST(KeptPicture, MovedPixelsBoundsATurningMeshOnScreen) {
    ViewDraw view;
    view.proj = glm::perspective(glm::radians(50.0f), 16.0f / 9.0f, 0.3f, 400.0f);
    MeshDraw then;
    then.boundsCentre = {0, 1, 20};
    then.boundsRadius = 6;
    then.model = glm::translate(glm::mat4(1), then.boundsCentre);
    EXPECT_EQ(movedPixels(then, then, view, 720), 0);
    // A turn of a sixtieth of 5 degrees about its own middle: its ends move 6 m x 0.00145 rad.
    MeshDraw now = then;
    now.model = glm::rotate(then.model, glm::radians(5.0f / 60), glm::vec3(0, 1, 0));
    // Pixels that one metre covers at a distance of one metre: about 2.14 x 360 = 772, so about
    // 38.6 at 20 m. The turn moves the ends 0.0087 m, which is about 0.34 pixels, and the bound
    // may reach about 0.84.
    const float perMetre = std::abs(view.proj[1][1]) * 0.5f * 720;
    const float truth = 6 * glm::radians(5.0f / 60) * perMetre / 20;  // at its distance
    const float bound = movedPixels(then, now, view, 720);
    EXPECT_GE(bound, truth);
    EXPECT_LE(bound, truth * 2.5f);
    // Twice as far, half the pixels; a slide moves it by the slide.
    view.eye = {0, 0, -20};
    // With the eye at z = -20 the mesh is about 40 m away instead of 20, so the same turn must
    // give a clearly smaller bound.
    EXPECT_LT(movedPixels(then, now, view, 720), bound * 0.75f);
    // Back to the first eye position, since the distance worked out below is measured from the
    // origin.
    view.eye = {0, 0, 0};
    now.model = glm::translate(then.model, {0.1f, 0, 0});
    // The nearest the mesh can come to the eye: 20.02 to its centre, less the radius of 6 and the
    // slide of 0.1, gives about 13.9 m. There a slide of 0.1 m covers about 5.5 pixels.
    const float near = glm::length(then.boundsCentre) - 6 - 0.1f;
    EXPECT_NEAR(movedPixels(then, now, view, 720), 0.1f * perMetre / near, 1e-3f);
}

}  // namespace
}  // namespace engine::gl
