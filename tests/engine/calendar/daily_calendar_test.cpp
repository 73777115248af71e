// The daily-reward calendar's clock arithmetic and what it makes of odd stored values, on the
// rules alone and through the component with a real settings store.
#include "engine/calendar/daily_calendar.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::DateTime;
using engine::dailyStatus;

// Checks the daily reward rules twice: through the text functions and dailyStatus alone, then
// through DailyRewardCalendar in a World with a settings store and a WallClock set by hand. Times
// are counted from the fixed kClaim, so results do not hang on the real date. claim() works from
// what earlier claims left in LastReward and LastRewardTime, so in the component tests the order
// of clock changes and claims matters.
constexpr int64_t kHour = 3600;
const DateTime kClaim = *engine::parseRoundTrip("2026-12-20T10:00:00.0000000+00:00");

TEST(DailyCalendarClock, RoundTripTextKeepsTheInstantAndOffset) {
    struct Case {
        const char* text;
        const char* formatted;  // null: refused
    };
    // Accepted text comes back in one form: seven decimals, Z written as +00:00, and any other
    // offset kept as it was. A point must have digits after it, and nothing may follow the offset.
    const Case cases[] = {
        {"2026-12-23T11:42:21.1234567+00:00", "2026-12-23T11:42:21.1234567+00:00"},
        {"2026-12-23T11:42:21Z", "2026-12-23T11:42:21.0000000+00:00"},
        {"2028-02-29T23:59:59.5-05:30", "2028-02-29T23:59:59.5000000-05:30"},
        {"0001-01-01T00:00:00+00:00", "0001-01-01T00:00:00.0000000+00:00"},
        {"2027-02-29T10:00:00+00:00", nullptr},  // not a leap year
        {"2026-12-23T11:42:21", nullptr},        // no offset
        {"2026-12-23T24:00:00Z", nullptr},
        {"2026-13-01T00:00:00Z", nullptr},
        {"-2026-12-23T11:42:21Z", nullptr},
        {"2026-12-23T11:42:21.Z", nullptr},
        {"2026-12-23T11:42:21Z trailing", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto t = engine::parseRoundTrip(c.text);
        if (!c.formatted) {
            EXPECT_FALSE(t) << c.text;
            continue;
        }
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(engine::formatRoundTrip(*t), c.formatted) << c.text;
    }
    // The same instant written in two offsets is the same instant.
    EXPECT_EQ(engine::parseRoundTrip("2026-12-23T12:00:00+02:00")->ticks,
              engine::parseRoundTrip("2026-12-23T10:00:00Z")->ticks);
}

TEST(DailyCalendarClock, OneRewardADayAndARestartAfterTwoDays) {
    const std::string claim = engine::formatRoundTrip(kClaim);
    struct Case {
        const char* what;
        int lastDay;
        int64_t after;  // seconds since the claim
        int available;
        int64_t left;
        bool restarted;
    };
    // The edges belong to the later state: at exactly 24 hours the next day opens, and at exactly
    // 48 the run starts over. Day 7 is followed by day 1 as well, but 30 hours is within the
    // window, so that is not marked as a restart.
    const Case cases[] = {
        {"just claimed", 2, 0, 0, 24 * kHour, false},
        {"one second short of a day", 2, 24 * kHour - 1, 0, 1, false},
        {"a day later, the next day", 2, 24 * kHour, 3, 0, false},
        {"just under two days, still the next day", 2, 48 * kHour - 1, 3, 0, false},
        {"two days later, back to day 1", 2, 48 * kHour, 1, 0, true},
        {"a year later, back to day 1", 5, 365 * 24 * kHour, 1, 0, true},
        {"after the last day, day 1 again", 7, 30 * kHour, 1, 0, false},
    };
    for (const Case& c : cases) {
        auto s = dailyStatus(c.lastDay, claim, kClaim.plusSeconds(c.after), 7);
        EXPECT_EQ(s.availableDay, c.available) << c.what;
        EXPECT_EQ(s.secondsLeft, c.left) << c.what;
        EXPECT_EQ(s.restarted, c.restarted) << c.what;
        EXPECT_TRUE(s.problem.empty()) << c.what << ": " << s.problem;
    }
    // A fresh store offers day 1 at once.
    EXPECT_EQ(dailyStatus(0, "", kClaim, 7).availableDay, 1);
}

TEST(DailyCalendarClock, OddStoredValuesNeverPayTwice) {
    const std::string claim = engine::formatRoundTrip(kClaim);
    struct Case {
        const char* what;
        int lastDay;
        std::string time;
        int64_t after;
        int available;
    };
    // A bad day number does not lift the wait: day 40 gives nothing after 2 hours and day 1 after
    // 25. Without a readable time there is no wait to measure, so a new run starts at day 1.
    const Case cases[] = {
        {"claim time in the future", 3, claim, -5 * kHour, 0},
        {"day beyond the list, within the day", 40, claim, 2 * kHour, 0},
        {"day beyond the list, a day later: day 1", 40, claim, 25 * kHour, 1},
        {"negative day, a day later: day 1", -3, claim, 25 * kHour, 1},
        {"unreadable time: a new run", 4, "yesterday", 0, 1},
        {"a number for a time: a new run", 4, "-86400", 0, 1},
        {"a day without a time: a new run", 4, "", 0, 1},
    };
    for (const Case& c : cases) {
        auto s = dailyStatus(c.lastDay, c.time, kClaim.plusSeconds(c.after), 7);
        EXPECT_EQ(s.availableDay, c.available) << c.what;
        // Unlike the ordinary cases above, each of these must also say what was odd.
        EXPECT_FALSE(s.problem.empty()) << c.what;
    }
    EXPECT_TRUE(dailyStatus(3, claim, kClaim.plusSeconds(-kHour), 7).claimInFuture);
    EXPECT_EQ(dailyStatus(0, "", kClaim, 0).availableDay, 0);  // an empty list gives nothing
}

// Names the store's file after the running test, so that tests in this fixture do not see each
// other's claims.
struct CalendarWorld : ::testing::Test {
    std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("calendar_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    // Removes files left by a run that broke off before its TearDown, the .bak copy included, so
    // that the store starts empty.
    void SetUp() override { TearDown(); }
    void TearDown() override {
        std::filesystem::remove(file);
        std::filesystem::remove(file.string() + ".bak");
    }

    // Only three rewards, so going round to day 1 comes after day 3. The world's object holds the
    // component, so the pointer lasts no longer than the world.
    static engine::DailyRewardCalendar* make(engine::World& w) {
        auto* c = w.createObject("Calendar")->addComponent<engine::DailyRewardCalendar>();
        c->rewards.resize(3);
        return c;
    }
};

TEST_F(CalendarWorld, ClaimsOnceADayAcrossRestarts) {
    {
        // This store and world end with the block, so the claim can reach the second pair only
        // through the file.
        engine::SettingsStore store(file);
        engine::World w({.prefs = &store});
        w.system<engine::WallClock>().set(kClaim);
        auto* cal = make(w);
        EXPECT_EQ(cal->claim(), 1);
        EXPECT_EQ(cal->claim(), 0);  // the same day again: refused, nothing stored
        EXPECT_EQ(store.getInt("LastReward"), 1);
        EXPECT_EQ(store.getString("LastRewardTime"), engine::formatRoundTrip(kClaim));
        // Has to come before the block ends, since the store opened next reads the same file.
        ASSERT_TRUE(store.save());
    }
    engine::SettingsStore store(file);
    engine::World w({.prefs = &store});
    auto& clock = w.system<engine::WallClock>();
    // The wait goes on across the restart: 23 hours after the claim is still an hour short.
    clock.set(kClaim.plusSeconds(23 * kHour));
    auto* cal = make(w);
    EXPECT_EQ(cal->claim(), 0);
    clock.set(kClaim.plusSeconds(24 * kHour));
    // Each claim moves the stored time to now, which is why the steps below go on by 24 hours at a
    // time.
    EXPECT_EQ(cal->claim(), 2);
    clock.set(kClaim.plusSeconds(48 * kHour));
    EXPECT_EQ(cal->claim(), 3);
    clock.set(kClaim.plusSeconds(72 * kHour));
    EXPECT_EQ(cal->claim(), 1);  // after the last day, day 1
    // The set clock runs on with the world's frames.
    for (int i = 0; i < 60; ++i) w.frameSeconds(1.0 / 60);
    // Sixty frames of a sixtieth are one second; the tolerance leaves about one frame either way.
    EXPECT_NEAR(double(clock.now().ticks - kClaim.plusSeconds(72 * kHour).ticks) / DateTime::kTicksPerSecond, 1.0, 0.02);
}

TEST_F(CalendarWorld, MovingTheClockBackGivesNoFreeReward) {
    engine::SettingsStore store(file);
    engine::World w({.prefs = &store});
    auto& clock = w.system<engine::WallClock>();
    auto* cal = make(w);
    // Ten days ahead, so that going back to kClaim below puts the stored claim in the future.
    clock.set(kClaim.plusSeconds(240 * kHour));
    EXPECT_EQ(cal->claim(), 1);
    // Back ten days: the claim counts as made now, and the next comes a day after that.
    clock.set(kClaim);
    // Refused, but not without effect: the stored time is moved back to now. Left in the future,
    // it would keep the player waiting for ten days and more.
    EXPECT_EQ(cal->claim(), 0);
    EXPECT_EQ(store.getString("LastRewardTime"), engine::formatRoundTrip(kClaim));
    clock.set(kClaim.plusSeconds(23 * kHour));
    EXPECT_EQ(cal->claim(), 0);
    clock.set(kClaim.plusSeconds(24 * kHour));
    // 24 hours after the moved time the run goes on with day 2, since only the time was changed
    // and not the last day.
    EXPECT_EQ(cal->claim(), 2);
    // A debug offset far out of range is clamped, not overflowed.
    store.setInt("DebugTime", 2'000'000'000);
    EXPECT_EQ(cal->now().ticks,
              clock.now().plusSeconds(int64_t(engine::DailyRewardCalendar::kMaxDebugHours) * kHour).ticks);
}

}  // namespace
