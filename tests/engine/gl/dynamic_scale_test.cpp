#include "engine/gl/dynamic_scale.h"

#include <gtest/gtest.h>

namespace engine::gl {
namespace {

constexpr double kTarget = 1.0 / 60;

// Feeds `frames` frames shown `since` seconds apart, `slept` of each asleep; the scale after.
float run(DynamicScale& s, int frames, double since, double slept, float low = 0.5f,
          float high = 1.0f) {
    for (int i = 0; i < frames; ++i) s.frame(since, slept, low, high);
    return s.scale();
}

DynamicScale at(float scale) {
    DynamicScale s;
    s.setTarget(kTarget);
    s.clamp(scale, scale);
    return s;
}

TEST(DynamicScale, MovesByTheFramesWorkNotByTheCapsSleep) {
    struct Case {
        const char* what;
        float start;
        double since, slept;
        int frames;
        float expected;
    } cases[] = {
        // Under the frame cap every picture comes a refresh apart; what the frame did not sleep
        // is its work. Half a refresh of work leaves room: a step up per hold.
        {"capped, half the turn asleep: grows", 0.6f, kTarget, kTarget / 2, 12, 0.65f},
        {"... step by step to the level's own scale", 0.6f, kTarget, kTarget / 2, 200, 1.0f},
        {"capped, a little asleep: holds", 0.7f, kTarget, kTarget * 0.1, 200, 0.7f},
        {"uncapped and quick: grows", 0.6f, kTarget * 0.5, 0, 12, 0.65f},
        {"on target: holds", 0.8f, kTarget, 0, 200, 0.8f},
        // Over the target it falls by the square root of how far over (the pixels' cost), a
        // step at least, and never below the floor.
        {"twice the target: by the pixels' share", 1.0f, kTarget * 2, 0, 12, 0.7f},
        {"just over: a step", 1.0f, kTarget * 1.12, 0, 12, 0.95f},
        {"far over: down to the floor", 1.0f, kTarget * 3, 0, 200, 0.5f},
        {"not before the hold is out", 1.0f, kTarget * 2, 0, 11, 1.0f},
        // A frame of half a second is a load or a stall: it moves nothing.
        {"stalls are left out", 1.0f, 0.8, 0, 200, 1.0f},
    };
    for (const Case& c : cases) {
        DynamicScale s = at(c.start);
        EXPECT_NEAR(run(s, c.frames, c.since, c.slept), c.expected, 1e-4f) << c.what;
    }
}

TEST(DynamicScale, RisesAgainOnceTheLoadPasses) {
    // A heavy stretch brings the scale down; once the frames are cheap again (the cap sleeping
    // most of each turn) it climbs back.
    DynamicScale s = at(1.0f);
    EXPECT_LT(run(s, 120, kTarget * 2, 0), 0.75f);
    EXPECT_FLOAT_EQ(run(s, 400, kTarget, kTarget * 0.6), 1.0f);
}

TEST(DynamicScale, FixedWhenOffOrWithoutRange) {
    DynamicScale off;  // no target: the level's scale
    EXPECT_FLOAT_EQ(run(off, 50, 1.0 / 10, 0, 0.5f, 0.85f), 0.85f);
    DynamicScale fixed = at(0.6f);  // the floor at the level's scale
    EXPECT_FLOAT_EQ(run(fixed, 50, 1.0 / 10, 0, 0.9f, 0.9f), 0.9f);
}

}  // namespace
}  // namespace engine::gl
