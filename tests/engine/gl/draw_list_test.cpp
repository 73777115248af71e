#include "engine/gl/draw_list.h"

#include <gtest/gtest.h>

namespace engine::gl {
namespace {

ViewDraw view(glm::vec4 viewport, Clear clear, RenderTarget* target = nullptr) {
    ViewDraw v;
    v.viewport = viewport;
    v.clear = clear;
    v.target = target;
    return v;
}

TEST(HiddenByLaterView, OnlyAViewWipedAllOverInTheSamePictureIsLeftOut) {
    const glm::vec4 full{0, 0, 1, 1}, left{0, 0, 0.5f, 1}, inset{0.7f, 0.7f, 0.25f, 0.25f};
    auto* map = reinterpret_cast<RenderTarget*>(0x10);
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
        EXPECT_EQ(hiddenByLaterView(views, 0), c.hidden) << c.what;
        EXPECT_FALSE(hiddenByLaterView(views, 1)) << c.what << ": the last view always draws";
    }
    // What wipes it may come after views that do not.
    std::vector<ViewDraw> three{view(full, Clear::Sky), view(inset, Clear::Depth), view(full, Clear::Sky)};
    EXPECT_TRUE(hiddenByLaterView(three, 0));
    EXPECT_TRUE(hiddenByLaterView(three, 1));
}

}  // namespace
}  // namespace engine::gl
