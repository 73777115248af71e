/*
 * Keeps a calendar clock that either follows the machine or is pinned to a chosen instant, and
 * converts instants to and from ISO 8601 text. An instant is a UTC tick count plus an offset:
 * formatting adds the offset before splitting the ticks into days and time of day, and parsing
 * subtracts it after putting them together. Day counts go through a pair of inverse calendar
 * functions that work in years starting on 1 March. A pinned clock stores its base instant and the
 * world's real tick count at that moment, and now() adds what has elapsed since.
 */
#include "engine/platform/wall_clock.h"

#include "engine/app/app_options.h"
#include "engine/base/log.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;
// 0001-01-01 and 9999-12-31T23:59:59.9999999, the range the text form can hold.
constexpr int64_t kMinDays = -719162;
constexpr int64_t kMaxDays = 2932896;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // at the end and keeps the month formula free of leap cases. 1970-01-01 becomes year 1969, day
    // 306, in era 4: 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

struct Civil {
    int64_t year;
    unsigned month, day;
};

Civil civilFromDays(int64_t z) {
    z += 719468;
    // Eras are 400-year blocks of 146097 days. Division truncates towards zero, so a negative z is
    // shifted first to round down and keep doe in 0..146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// Rounds down where / truncates: one tick before the epoch gives day -1, so the time of day comes
// out as 23:59:59.9999999 instead of negative.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

struct Fields {
    Civil date;
    int hour, minute, second;
    int64_t fraction;  // ticks within the second
};

Fields localFields(DateTime t) {
    const int64_t local = t.ticks + int64_t(t.offsetMinutes) * 60 * DateTime::kTicksPerSecond;
    const int64_t days = floorDiv(local, kTicksPerDay);
    const int64_t inDay = local - days * kTicksPerDay;
    const int64_t secs = inDay / DateTime::kTicksPerSecond;
    return {civilFromDays(days), int(secs / 3600), int(secs / 60 % 60), int(secs % 60),
            inDay % DateTime::kTicksPerSecond};
}

bool digits(std::string_view s, size_t at, size_t n, int64_t& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

bool leapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

const bool declared = declareOption(
    {.name = "clock",
     .value = "TIME",
     .help = "start the wall clock (daily rewards, reminders) at TIME, ISO 8601 such as "
             "2026-12-25T08:00:00+00:00, instead of the system's; it runs on from there",
     .check = [](std::string_view v) -> std::string {
         return parseRoundTrip(v) ? "" : "expected a date and time such as 2026-12-25T08:00:00+00:00";
     }});

}  // namespace

DateTime DateTime::plusSeconds(int64_t seconds) const {
    DateTime t = *this;
    t.ticks += seconds * kTicksPerSecond;
    return t;
}

std::string formatRoundTrip(DateTime t) {
    const Fields f = localFields(t);
    const int offset = t.offsetMinutes;
    // The sign is printed apart, so hours and minutes must be non-negative: -90 gives '-', 01 and
    // 30.
    const int a = offset < 0 ? -offset : offset;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}{:02}:{:02}", f.date.year,
                       f.date.month, f.date.day, f.hour, f.minute, f.second, f.fraction,
                       offset < 0 ? '-' : '+', a / 60, a % 60);
}

std::string formatLocal(DateTime t) {
    const Fields f = localFields(t);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", f.date.year, f.date.month,
                       f.date.day, f.hour, f.minute, f.second);
}

std::optional<DateTime> parseRoundTrip(std::string_view s) {
    int64_t y, mo, d, h, mi, sec;
    // The first four digits and the length are checked before s[4] is read; || stops at the first
    // failure, so the later indexing stays within 19 characters.
    if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mo) ||
        s[7] != '-' || !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != ' ') ||
        !digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' ||
        !digits(s, 17, 2, sec))
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, unsigned(mo)) || h > 23 ||
        mi > 59 || sec > 59)
        return std::nullopt;
    size_t at = 19;
    int64_t fraction = 0;
    if (at < s.size() && s[at] == '.') {
        ++at;
        int n = 0;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
            // Digits past the seventh are read but dropped, not rounded; shorter fractions are
            // padded below, so ".5" becomes 5000000 ticks.
            if (n < 7) fraction = fraction * 10 + (s[at] - '0');
            ++n, ++at;
        }
        if (n == 0) return std::nullopt;
        for (; n < 7; ++n) fraction *= 10;
    }
    int offset = 0;
    if (at < s.size() && s[at] == 'Z') {
        ++at;
    } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        int64_t oh, om;
        if (!digits(s, at + 1, 2, oh) || at + 3 >= s.size() || s[at + 3] != ':' ||
            !digits(s, at + 4, 2, om) || oh > 14 || om > 59)
            return std::nullopt;
        offset = int(oh * 60 + om) * (s[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;  // a time without its offset is ambiguous
    }
    if (at != s.size()) return std::nullopt;
    const int64_t days = daysFromCivil(y, unsigned(mo), unsigned(d));
    if (days < kMinDays || days > kMaxDays) return std::nullopt;
    DateTime t;
    t.offsetMinutes = offset;
    // The fields read are local time, so the offset comes off to reach UTC: 12:42:21+01:00 is
    // stored as 11:42:21 with offset 60.
    t.ticks = days * kTicksPerDay + ((h * 60 + mi) * 60 + sec) * DateTime::kTicksPerSecond +
              fraction - int64_t(offset) * 60 * DateTime::kTicksPerSecond;
    return t;
}

WallClock::WallClock(World& world) : world_(world) {
    if (auto text = options().get("clock")) {
        if (auto at = parseRoundTrip(*text)) set(*at);
    }
}

DateTime WallClock::systemNow() {
    using namespace std::chrono;
    const int64_t ticks =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
    const std::time_t secs = std::time_t(floorDiv(ticks, DateTime::kTicksPerSecond));
    std::tm local{};
    localtime_r(&secs, &local);
    // tm_gmtoff is in seconds east of UTC and includes daylight saving at this instant.
    return {ticks, int(local.tm_gmtoff / 60)};
}

DateTime WallClock::now() const {
    if (!base_) return systemNow();
    // The world's real time is counted in engine ticks; turn the difference into clock ticks.
    const int64_t ran = world_.time().realTicks() - setAtRealTicks_;
    DateTime t = *base_;
    // The division comes first, so time advances in whole milliseconds and the remainder is
    // dropped. As it starts from the total since set(), the loss does not add up from call to
    // call. 10 seconds are 10000 ms, or 100000000 ticks.
    t.ticks += ran / (Time::kTicksPerSecond / 1000) * (DateTime::kTicksPerSecond / 1000);
    return t;
}

void WallClock::set(DateTime at) {
    base_ = at;
    // Must be taken together with base_, since now() measures from here; a second set() restarts
    // the count.
    setAtRealTicks_ = world_.time().realTicks();
    log::info("wall clock set to {}", formatRoundTrip(at));
}

void WallClock::useSystemClock() {
    base_.reset();
    log::info("wall clock follows the system clock");
}

}  // namespace engine
