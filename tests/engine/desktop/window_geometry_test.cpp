/*
 * Checks what a window gets back from its stored settings and where the pointer lands in it. The
 * restore cases write integers under named keys, read them back against two fixed screens, and
 * expect the default size or no place where a value can't be used. Another test stores a windowed
 * and then a fullscreen geometry in one store, so the order of those calls is part of what it
 * checks. The pointer cases need neither a store nor screens.
 */
#include "engine/desktop/window_geometry.h"

#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Each is x, y, width, height. The second screen starts where the first ends and reaches x = 3200,
// so a window at x = 2000 is on it and one at x = 4000 is on neither.
const std::vector<DisplayRect> kTwoScreens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

// Only the keys listed in stored are set; the others stay missing, which is how the defaults come
// to show. An empty x or y means no place is expected back.
struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> stored;
    int width, height;
    std::optional<int> x, y;
    bool fullscreen;
};

}  // namespace

// Width and height stand or fall together: -800 with a good 600 gives 1280 x 720, not 1280 x 600.
// The same goes for x and y, so a lone x of 10 gives no place. Of the switch values tried, 1 means
// fullscreen and 7 reads as off.
TEST(WindowGeometry, StoredValuesAreCheckedAgainstTheDisplaysThereAreNow) {
    const Case cases[] = {
        {"nothing stored", {}, 1280, 720, std::nullopt, std::nullopt, false},
        {"a window on the second screen", {{"WindowWidth", 1000}, {"WindowHeight", 700}, {"WindowX", 2000}, {"WindowY", 40}},
         1000, 700, 2000, 40, false},
        {"a place only an unplugged screen showed",
         {{"WindowWidth", 1000}, {"WindowHeight", 700}, {"WindowX", 4000}, {"WindowY", 40}}, 1000, 700,
         std::nullopt, std::nullopt, false},
        {"a window hanging off the top", {{"WindowX", 100}, {"WindowY", -500}}, 1280, 720, std::nullopt,
         std::nullopt, false},
        {"a size no window has", {{"WindowWidth", 0}, {"WindowHeight", 99999}}, 1280, 720, std::nullopt,
         std::nullopt, false},
        {"a negative size", {{"WindowWidth", -800}, {"WindowHeight", 600}}, 1280, 720, std::nullopt,
         std::nullopt, false},
        {"only an x", {{"WindowX", 10}}, 1280, 720, std::nullopt, std::nullopt, false},
        {"fullscreen", {{"Fullscreen", 1}}, 1280, 720, std::nullopt, std::nullopt, true},
        {"an odd switch value", {{"Fullscreen", 7}}, 1280, 720, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // A new store for each case, or keys set by one case would still be there for the next.
        SettingsStore store("");
        for (const auto& [key, value] : c.stored) store.setInt(key, value);
        const WindowGeometry g = restoreWindowGeometry(store, kTwoScreens);
        EXPECT_EQ(g.width, c.width) << c.what;
        EXPECT_EQ(g.height, c.height) << c.what;
        EXPECT_EQ(g.x, c.x) << c.what;
        EXPECT_EQ(g.y, c.y) << c.what;
        EXPECT_EQ(g.fullscreen, c.fullscreen) << c.what;
    }
}

TEST(WindowGeometry, AFullscreenWindowKeepsTheWindowedSizeForLater) {
    SettingsStore store("");
    // The windowed geometry has to be stored first: it is what the fullscreen call must leave
    // alone. After the second call the size is still 1100 x 650, not 1920 x 1080.
    storeWindowGeometry(store, {1100, 650, 30, 60, false});
    storeWindowGeometry(store, {1920, 1080, 0, 0, true});
    WindowGeometry g = restoreWindowGeometry(store, kTwoScreens);
    EXPECT_TRUE(g.fullscreen);
    EXPECT_EQ(g.width, 1100);
    EXPECT_EQ(g.height, 650);
    EXPECT_EQ(g.x, 30);
    // Leaving fullscreen stores the restored size with the flag off, and that alone must clear the
    // stored switch.
    storeWindowGeometry(store, {g.width, g.height, g.x, g.y, false});
    EXPECT_FALSE(restoreWindowGeometry(store, kTwoScreens).fullscreen);
}

// The pointer lands on the pixel under it whatever the screen's scale: on a HiDPI screen the
// window system counts window units and the drawable (where the picture and the UI are) has
// more pixels, twice as many each way at a scale of 2.
TEST(WindowGeometry, PointerPlacesAreDrawablePixelsAtEveryScale) {
    // Window points count down from the top, drawable pixels up from the bottom, so y is scaled
    // and then taken from the drawable's height. At scale 1.5 the point (100, 100) gives x = 150
    // and y = 1080 - 150 = 930.
    struct Case {
        glm::ivec2 window, drawable;
        glm::vec2 point, pixel;
    } cases[] = {
        {{1280, 720}, {1280, 720}, {0, 0}, {0, 720}},  // scale 1: only y turns over
        {{1280, 720}, {1280, 720}, {1280, 720}, {1280, 0}},
        {{640, 360}, {1280, 720}, {0, 0}, {0, 720}},          // scale 2: the top-left corner
        {{640, 360}, {1280, 720}, {320, 180}, {640, 360}},    // the centre
        {{640, 360}, {1280, 720}, {639, 359}, {1278, 2}},     // the last unit
        {{1280, 720}, {1920, 1080}, {100, 100}, {150, 930}},  // scale 1.5
        {{0, 0}, {1280, 720}, {10, 10}, {10, 710}},           // no size yet: one to one
    };
    for (const Case& c : cases) {
        const glm::vec2 p = windowPointToDrawable(c.point, c.window, c.drawable);
        EXPECT_FLOAT_EQ(p.x, c.pixel.x) << c.window.x << "x" << c.window.y << " at " << c.point.x;
        EXPECT_FLOAT_EQ(p.y, c.pixel.y) << c.window.x << "x" << c.window.y << " at " << c.point.y;
    }
}
