#include "engine/desktop/display_options.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The frames per second a played game is held to, for every cap, with and without vertical sync,
// on a 60 Hz and a 144 Hz display and on one that does not say (read as 60).
TEST(DisplayOptions, FramesAreHeldToTheCapAndWithVerticalSyncToTheDisplay) {
    struct Case {
        FrameCap cap;
        bool vsync;
        int display, held;
    } cases[] = {
        {FrameCap::Fps30, false, 60, 30},     {FrameCap::Fps30, true, 60, 30},
        {FrameCap::Fps120, false, 60, 120},   {FrameCap::Fps120, true, 60, 60},
        {FrameCap::Fps120, true, 144, 120},   {FrameCap::Display, false, 144, 144},
        {FrameCap::Display, true, 144, 144},  {FrameCap::Display, false, 0, 60},
        {FrameCap::Unlimited, false, 144, 0}, {FrameCap::Unlimited, true, 144, 144},
        {FrameCap::Unlimited, true, 0, 60},   {FrameCap::Fps60, false, 144, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayOptions::heldRate(c.cap, c.vsync, c.display), c.held)
            << DisplayOptions::capName(c.cap) << (c.vsync ? " with" : " without")
            << " vertical sync at " << c.display << " Hz";
}

TEST(DisplayOptions, EveryCapReadsBackFromItsStoredName) {
    for (FrameCap c : DisplayOptions::kCaps)
        EXPECT_EQ(DisplayOptions::parseCap(DisplayOptions::capName(c)), c);
    for (const char* bad : {"", "banana", "Display", "7", "60 "})
        EXPECT_FALSE(DisplayOptions::parseCap(bad)) << bad;
}

}  // namespace
