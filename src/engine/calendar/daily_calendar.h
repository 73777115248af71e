#pragma once
// The daily-reward calendar: a list of rewards, one per day, of which the next can be claimed
// once a day on the wall clock (platform/wall_clock.h).
//
//   - On a fresh store the day-1 reward is available.
//   - A claim is possible at most once per 24 hours: from 24 hours after the last claim the next
//     day's reward is available, and after the last day the list starts again at day 1.
//   - When 48 hours or more have passed since the last claim, the run restarts at day 1.
//   - While no reward is available the calendar says how long until the next one.
//
// Its state lives in the settings store: "LastReward" (the day last claimed, 1-based),
// "LastRewardTime" (the claim's wall-clock time in the round-trip form "O") and "DebugTime" (an
// hour offset on the clock that only debug tools write). Odd stored values never give a reward
// loop: a claim time that cannot be read, or a day outside the list, starts the run again at
// day 1 once; a claim time in the future (the clock was moved back) counts as a claim made now.
// Each is logged once.
#include "engine/scene/component.h"
#include "engine/platform/wall_clock.h"
#include "engine/registry/registry.h"
#include "engine/ui/sprite.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One day's reward: what it is ("Coins", "Vehicle", "Level", or anything the game shows), how
// much, and its picture.
struct DailyReward {
    std::string unit;
    int amount = 0;
    Sprite picture;
};

template <>
struct FieldCodec<DailyReward> : PlainCodec<DailyReward> {
    static nlohmann::json toJson(const DailyReward& r);
    static bool fromJson(const nlohmann::json& j, DailyReward& out, FieldContext& ctx);
};

// What the rules make of the stored state at a moment.
struct CalendarStatus {
    static constexpr int64_t kDaySeconds = 24 * 3600;

    int availableDay = 0;     // 1-based; 0 when none is available
    int64_t secondsLeft = 0;  // until the next reward, while none is available (rounded up)
    bool restarted = false;   // the run starts again at day 1 (48 hours without a claim)
    int runDay = 0;           // the day last claimed in the run that goes on (0: a new run)
    // The stored claim time lies ahead of the clock: the caller should treat it as `now`.
    bool claimInFuture = false;
    // An odd stored value that was set aside, for the log; empty when all was well.
    std::string problem;
};

// The rules, on stored values as read: `lastDay` ("LastReward"), `lastTime` ("LastRewardTime"),
// the clock's `now` and the number of rewards in the list.
CalendarStatus dailyStatus(int lastDay, std::string_view lastTime, DateTime now, int days);

class DailyRewardCalendar : public Component {
public:
    static constexpr const char* kLastRewardKey = "LastReward";
    static constexpr const char* kLastRewardTimeKey = "LastRewardTime";
    static constexpr const char* kDebugTimeKey = "DebugTime";
    // Debug offsets beyond ten years are clamped: they only ever come from a damaged store.
    static constexpr int kMaxDebugHours = 24 * 366 * 10;

    std::vector<DailyReward> rewards;

    // The state now (also rewrites a claim time found in the future, see above).
    CalendarStatus status();
    // The reward of `day` (1-based), or null.
    const DailyReward* reward(int day) const;
    // Claims the available reward: stores its day and the time, and returns the day (1-based);
    // 0, and nothing stored, when none is available.
    int claim();
    // The clock the rules read: the wall clock plus "DebugTime" hours.
    DateTime now();

    // Debug tools: move the calendar's clock by `hours`; forget every claim.
    void debugAddHours(int hours);
    void debugReset();

    static void describe(TypeBuilder<DailyRewardCalendar>& t);

private:
    void report(const std::string& problem);
    std::set<std::string> reported_;
};

}  // namespace engine
