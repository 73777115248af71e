/*
 * Decides which daily reward can be claimed from two stored values, the last day claimed and the
 * time of that claim. dailyStatus() holds the rules and touches neither clock nor settings;
 * status() feeds it both, logs problems and repairs a claim time that lies in the future. claim()
 * goes through status() and then stores the new day and time. The debug offset enters through
 * now(), so storing and comparing use the same shifted clock.
 */
#include "engine/calendar/daily_calendar.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

nlohmann::json FieldCodec<DailyReward>::toJson(const DailyReward& r) {
    return {{"unit", r.unit}, {"amount", r.amount}, {"picture", FieldCodec<Sprite>::toJson(r.picture)}};
}

bool FieldCodec<DailyReward>::fromJson(const nlohmann::json& j, DailyReward& out,
                                       FieldContext& ctx) {
    if (!j.is_object())
        return ctx.error("a daily reward is {\"unit\": \"Coins\", \"amount\": 500, \"picture\": "
                         "\"rewards/coins\"}, found " + jsonTypeName(j)),
               false;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // The codec is called before `&& ok`, so one bad value does not stop later keys from being
        // read and reported. Keys that are absent leave `out` as it was.
        if (k == "unit") ok = FieldCodec<std::string>::fromJson(*it, out.unit, ctx) && ok;
        else if (k == "amount") ok = FieldCodec<int>::fromJson(*it, out.amount, ctx) && ok;
        else if (k == "picture") ok = FieldCodec<Sprite>::fromJson(*it, out.picture, ctx) && ok;
        else {
            ctx.error("unknown key '" + k + "' in a daily reward (unit, amount, picture)");
            ok = false;
        }
    }
    return ok;
}

// The claim opens one day after the last one and lapses after two. With 7 rewards and day 3
// claimed, 30 hours later day 4 is available; at 48 hours the run starts again at day 1.
CalendarStatus dailyStatus(int lastDay, std::string_view lastTime, DateTime now, int days) {
    CalendarStatus s;
    if (days <= 0) {
        s.problem = "the calendar has no rewards";
        return s;
    }
    // For stored data that makes no sense: offers day 1 and keeps the reason for the log.
    auto freshRun = [&](std::string why) {
        s.availableDay = 1;
        s.restarted = true;
        s.problem = std::move(why);
        return s;
    };
    // No claim time and day 0 is a calendar never claimed from, so day 1 is offered without
    // marking a restart.
    if (lastTime.empty()) {
        if (lastDay != 0)
            return freshRun("day " + std::to_string(lastDay) +
                            " is stored as claimed without a claim time");
        s.availableDay = 1;
        return s;
    }
    const std::optional<DateTime> last = parseRoundTrip(lastTime);
    // Only the first 64 characters are quoted, which keeps a damaged value from flooding the log.
    if (!last)
        return freshRun("the claim time \"" + std::string(lastTime.substr(0, 64)) +
                        "\" cannot be read");
    int run = lastDay;
    // Can also happen when the list of rewards has become shorter. The run drops to 0 but the
    // claim time still counts, so the wait is kept and day 1 comes next.
    if (run < 0 || run > days) {
        s.problem = "the stored day " + std::to_string(lastDay) + " is outside days 1 to " +
                    std::to_string(days);
        run = 0;
    }
    const int64_t elapsed = now.ticks - last->ticks;
    const int64_t day = CalendarStatus::kDaySeconds * DateTime::kTicksPerSecond;
    if (elapsed < 0) {
        // The clock went back, or the time was written by hand: the claim counts as made now, so
        // neither a free reward nor a calendar stuck until that date.
        s.claimInFuture = true;
        // Keeps a complaint about the stored day if there already is one.
        if (s.problem.empty())
            s.problem = "the claim time " + std::string(lastTime) + " lies ahead of the clock";
        s.runDay = run;
        s.secondsLeft = CalendarStatus::kDaySeconds;
        return s;
    }
    // A missed day is normal play, so the run restarts without a problem text.
    if (elapsed >= 2 * day) {
        s.availableDay = 1;
        s.restarted = true;
        return s;
    }
    s.runDay = run;
    if (elapsed >= day) {
        // Wraps after the last reward: with 7 days, run 7 gives 7 % 7 + 1 = 1, and run 3 gives 4.
        s.availableDay = run % days + 1;
        return s;
    }
    const int64_t left = day - elapsed;
    // Rounded up, so a single remaining tick still shows as 1 second and the countdown reaches 0
    // only when the claim opens.
    s.secondsLeft = (left + DateTime::kTicksPerSecond - 1) / DateTime::kTicksPerSecond;
    return s;
}

DateTime DailyRewardCalendar::now() {
    int hours = world().prefs().getInt(kDebugTimeKey, 0);
    if (hours > kMaxDebugHours || hours < -kMaxDebugHours) {
        report("the debug offset of " + std::to_string(hours) + " hours is clamped");
        hours = std::clamp(hours, -kMaxDebugHours, kMaxDebugHours);
    }
    return world().system<WallClock>().now().plusSeconds(int64_t(hours) * 3600);
}

// Not a pure query: when the claim time lies ahead of the clock, it rewrites the stored time.
CalendarStatus DailyRewardCalendar::status() {
    SettingsStore& prefs = world().prefs();
    // Read once, so the rewritten claim time and the second evaluation use the same moment and the
    // wait starts afresh.
    const DateTime at = now();
    CalendarStatus s = dailyStatus(prefs.getInt(kLastRewardKey, 0),
                                   prefs.getString(kLastRewardTimeKey, ""), at, int(rewards.size()));
    if (!s.problem.empty()) report(s.problem);
    if (s.claimInFuture) {
        prefs.setString(kLastRewardTimeKey, formatRoundTrip(at));
        log::warn("DailyRewardCalendar on '{}': the last claim now counts as made at {}",
                  gameObject().path(), formatRoundTrip(at));
        // What the rules make of it once the time is rewritten.
        s = dailyStatus(prefs.getInt(kLastRewardKey, 0), prefs.getString(kLastRewardTimeKey, ""),
                        at, int(rewards.size()));
    }
    return s;
}

// Days count from 1, so day 1 is rewards[0]. The pointer goes into `rewards` and lasts only until
// that vector changes.
const DailyReward* DailyRewardCalendar::reward(int day) const {
    if (day < 1 || day > int(rewards.size())) return nullptr;
    return &rewards[size_t(day - 1)];
}

// Returns the claimed day, or 0 when nothing is due. It records the claim but hands out nothing
// itself; the caller can look the day up with reward().
int DailyRewardCalendar::claim() {
    const CalendarStatus s = status();
    if (s.availableDay == 0) {
        log::info("DailyRewardCalendar on '{}': no reward to claim for {} more seconds",
                  gameObject().path(), s.secondsLeft);
        return 0;
    }
    SettingsStore& prefs = world().prefs();
    prefs.setInt(kLastRewardKey, s.availableDay);
    prefs.setString(kLastRewardTimeKey, formatRoundTrip(now()));
    log::info("DailyRewardCalendar: day {} claimed", s.availableDay);
    return s.availableDay;
}

void DailyRewardCalendar::debugAddHours(int hours) {
    SettingsStore& prefs = world().prefs();
    // Added in 64 bits, so a large step cannot overflow before the clamp.
    const int64_t next = int64_t(prefs.getInt(kDebugTimeKey, 0)) + hours;
    prefs.setInt(kDebugTimeKey, int(std::clamp<int64_t>(next, -kMaxDebugHours, kMaxDebugHours)));
}

// All three keys go together: dropping the offset alone could leave a claim made under it in the
// future. Clearing `reported_` lets old problems be logged again.
void DailyRewardCalendar::debugReset() {
    SettingsStore& prefs = world().prefs();
    prefs.deleteKey(kLastRewardKey);
    prefs.deleteKey(kLastRewardTimeKey);
    prefs.deleteKey(kDebugTimeKey);
    reported_.clear();
}

void DailyRewardCalendar::report(const std::string& problem) {
    // Logs each distinct text once, since status() may be asked again and again.
    if (reported_.insert(problem).second)
        log::warn("DailyRewardCalendar on '{}': {}", gameObject().path(), problem);
}

void DailyRewardCalendar::describe(TypeBuilder<DailyRewardCalendar>& t) {
    t.field("rewards", &DailyRewardCalendar::rewards)
        .op("debugAddHours", &DailyRewardCalendar::debugAddHours)
        .op("debugReset", &DailyRewardCalendar::debugReset);
}
BUSLINE_COMPONENT(DailyRewardCalendar);

}  // namespace engine
