/*
 * Builds the conditions that routines suspend on and logs exceptions that escape a routine. The
 * timed and frame waits read the current world's clock when called and store an absolute tick or
 * frame, so a delay counts from the call; with no current world the clock reads 0.
 */
#include "engine/scene/routine.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/world.h"

#include <cmath>
#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the active exception to sort it by type. Nothing leaves this handler, so a
        // waiting parent resumes as after a normal end.
        throw;
    } catch (const std::exception& e) {
        log::error("a routine stopped with an exception: {}", e.what());
    } catch (...) {
        log::error("a routine stopped with an exception");
    }
}

int64_t Time::fromSeconds(double s) {
    // Positive infinity gives a quarter of the range, leaving room to add the current ticks; NaN
    // and negative infinity give 0.
    if (!std::isfinite(s)) return s > 0 ? INT64_MAX / 4 : 0;
    return int64_t(std::llround(s * double(kTicksPerSecond)));
}

namespace detail {
int64_t routineGameTicks() { return World::current() ? World::current()->time().gameTicks() : 0; }
int64_t routineRealTicks() { return World::current() ? World::current()->time().realTicks() : 0; }
int64_t routineFrame() { return World::current() ? World::current()->time().frameCount() : 0; }
int64_t secondsToTicks(double s) { return Time::fromSeconds(s); }
}  // namespace detail

WaitAwaiter waitSeconds(float seconds) {
    return {{RoutineWait::Kind::GameTicks, detail::routineGameTicks() + detail::secondsToTicks(seconds), {}}};
}
WaitAwaiter waitRealSeconds(float seconds) {
    return {{RoutineWait::Kind::RealTicks, detail::routineRealTicks() + detail::secondsToTicks(seconds), {}}};
}
WaitAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, detail::routineFrame() + 1, {}}}; }
WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Condition, 0, std::move(condition)}};
}

}  // namespace engine
