#pragma once
// The wall clock: the date and time of day, for what has to follow the calendar rather than the
// game's own time (a reward a day, a reminder due tomorrow). It reads the system clock, unless it
// is set: `--clock TIME` on the command line, the scenario command `clock`, or a test calling
// set(). A set clock then runs on with the world's real time, so a script that runs 10 seconds
// sees the clock move 10 seconds, frame for frame, whatever the machine's speed.
//
// Instants are counted in 100-nanosecond ticks since 1970-01-01T00:00:00Z and carry the UTC
// offset they were read in, so the round-trip text ("O") keeps both:
// "2026-12-23T11:42:21.1234567+00:00".
#include "engine/scene/world.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;

    int64_t ticks = 0;       // since the Unix epoch, UTC
    int offsetMinutes = 0;   // local time = UTC + offset

    DateTime plusSeconds(int64_t seconds) const;
    bool operator==(const DateTime&) const = default;
};

// "O": ISO 8601 with seven fractional digits and the offset, "2026-12-23T11:42:21.1234567+00:00".
std::string formatRoundTrip(DateTime t);
// Reads "O" and the shorter ISO 8601 forms ("2026-12-23T11:42:21Z", fewer fraction digits, an
// offset of "+01:00" or "Z"), years 0001 to 9999. Null for anything else.
std::optional<DateTime> parseRoundTrip(std::string_view text);
// Local time for people: "2026-12-23 12:42:21".
std::string formatLocal(DateTime t);

class WallClock : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kDevice;
    // Starts at `--clock TIME` when the command line gives one.
    explicit WallClock(World& world);

    DateTime now() const;
    // From now on the clock reads `at`, running on with the world's real time.
    void set(DateTime at);
    // Back to the system clock.
    void useSystemClock();
    bool isSet() const { return base_.has_value(); }

    // The system clock, with the machine's local offset.
    static DateTime systemNow();

private:
    World& world_;
    std::optional<DateTime> base_;
    int64_t setAtRealTicks_ = 0;  // the world's real ticks when the clock was set
};

}  // namespace engine
