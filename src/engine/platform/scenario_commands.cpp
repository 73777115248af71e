// Scenario commands for the platform services: the wall clock the daily rewards and reminders
// read, and what the reminders did.
#include "engine/platform/platform_services.h"
#include "engine/platform/wall_clock.h"
#include "engine/scenario/extensions.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

namespace engine::scenario {
namespace {

using nlohmann::json;

// Picks a base time, adds `advance` to it and sets the wall clock to the sum. "system" returns
// early, so `advance` has no effect with it.
void clock(Host& host, const Args& args) {
    WallClock& wall = host.world().system<WallClock>();
    const std::string when = args.text("clock");
    if (when == "system") {
        wall.useSystemClock();
        return;
    }
    // Serves as the base for "now": with `advance` 3600 the clock moves one hour on from its
    // current reading.
    DateTime at = wall.now();
    if (when != "now") {
        auto parsed = parseRoundTrip(when);
        // Thrown before the clock is set, so a bad time leaves it as it was.
        if (!parsed)
            throw ScriptError(fmt::format("clock: \"{}\" is no date and time such as "
                                          "2026-12-25T08:00:00+00:00",
                                          when));
        at = *parsed;
    }
    // The cast drops fractions toward zero: 1.9 adds one second and -1.9 takes one away.
    wall.set(at.plusSeconds(int64_t(args.get<double>("advance"))));
}

// The initializer runs during static initialization and registers everything as a side effect; the
// bool only gives it something to initialize.
const bool registered = [] {
    // The limits on `advance` keep its conversion to int64_t in clock() well within range.
    registerCommand(
        {"clock",
         "set the wall clock (daily rewards, reminders) to a time, \"now\" or back to the "
         "\"system\" clock, then move it on by `advance` seconds; a set clock runs on with the "
         "script's frames",
         {required("clock", textType("TIME or \"now\" or \"system\"",
                                     "an ISO 8601 time such as 2026-12-25T08:00:00+00:00, "
                                     "\"now\" or \"system\""),
                   "the time"),
          optional("advance", numberType(-1e10, 1e10, "s", "a number of seconds"),
                   "seconds added to it (negative: back)", 0)}},
        clock);
    registerProbe("clock", [](Host& h, std::string_view) -> json {
        return formatRoundTrip(h.world().system<WallClock>().now());
    });
    // Lists pending reminders in list order, with `due` as text at offset 0 instead of raw
    // seconds. Delivered and cancelled ones are gone from it.
    registerProbe("reminders", [](Host&, std::string_view) -> json {
        json out = json::array();
        for (const platform::Reminder& r : platform::pendingReminders())
            out.push_back({{"id", r.id}, {"title", r.title}, {"body", r.body},
                           {"due", formatRoundTrip(DateTime{r.dueUnixSeconds * DateTime::kTicksPerSecond, 0})}});
        return out;
    });
    // Returns the lines recorded since the program started, with or without a sink.
    registerProbe("notifications", [](Host&, std::string_view) -> json {
        return platform::shownNotifications();
    });
    return true;
}();

}  // namespace
}  // namespace engine::scenario
