// Cash arithmetic at its edges: it saturates instead of wrapping, and never goes below zero.
#include "core/cash.h"
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
}  // namespace

TEST(Cash, AddsSaturatesAndNeverGoesNegative) {
    struct Case {
        int32_t stored, amount, expected;
    };
    // A negative stored amount counts as 0 before the sum: -300 and 500 give 500, not 200, and
    // kMin and kMax give kMax, where the plain sum of -1 would end as 0. kMax - 100 + 500 does not
    // fit 32 bits and stops at kMax.
    const Case cases[] = {
        {1200, 500, 1700},  {1000, -100, 900}, {100, -100, 0},   {kMax - 100, 500, kMax},
        {kMax, kMax, kMax}, {100, -400, 0},    {-300, 500, 500}, {kMin, kMin, 0},
        {kMin, kMax, kMax}, {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addCash(c.stored, c.amount), c.expected) << c.stored << " + " << c.amount;
}

TEST(Cash, ChangeReadsAndWritesTheStoredCash) {
    engine::SettingsStore prefs{""};
    EXPECT_EQ(changeCash(prefs, 400), 400);  // missing key reads as 0
    EXPECT_EQ(prefs.getInt("XP"), 400);
    // The stored -50 counts as 0, so 10 is left.
    prefs.setInt("XP", -50);
    EXPECT_EQ(changeCash(prefs, 10), 10);
    EXPECT_EQ(prefs.getInt("XP"), 10);
    prefs.setInt("XP", kMax - 1);
    EXPECT_EQ(changeCash(prefs, 1500), kMax);
    EXPECT_EQ(prefs.getInt("XP"), kMax);
}
