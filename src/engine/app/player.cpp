/*
 * Holds the one windowed player and a process-wide stop flag, and drives a world without a window.
 * The loop boots the world, hands each frame the real time since the previous one, in ticks, and
 * sleeps to a fixed schedule so that small delays do not add up. The stop flag stays set until it
 * is cleared explicitly.
 */
#include "engine/app/player.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/world.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace engine {

namespace {
// A function-local static is built on first use, so a static initialiser elsewhere can register
// before this file's own statics exist.
std::optional<Player>& windowed() {
    static std::optional<Player> p;
    return p;
}
std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from signal handlers");
}  // namespace

bool registerPlayer(Player player) {
    if (windowed()) log::warn("a second windowed player registered; it replaces the first");
    windowed() = std::move(player);
    return true;
}

const Player* windowedPlayer() {
    return windowed() ? &*windowed() : nullptr;
}

void requestStop() {
    gStop.store(true, std::memory_order_relaxed);
}
bool stopRequested() {
    return gStop.load(std::memory_order_relaxed);
}
void clearStopRequest() {
    gStop.store(false, std::memory_order_relaxed);
}

int runHeadless(World& world, int fps, int64_t maxFrames) {
    using Clock = std::chrono::steady_clock;
    if (fps < 1) fps = 60;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / fps);
    world.boot();
    if (world.bootError()) return 1;
    auto last = Clock::now();
    auto next = last + period;
    for (int64_t n = 0; (maxFrames == 0 || n < maxFrames) && !stopRequested(); ++n) {
        auto now = Clock::now();
        auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last);
        last = now;
        // The first frame has no predecessor; give it one period rather than zero time.
        static_assert(Time::kTicksPerSecond * 2500 == 9 * 1'000'000'000LL);
        // At 60 fps the first frame gets 3,600,000 / 60 = 60,000 ticks; a later one measured at
        // 16,666,666 ns gets 59,999.
        int64_t ticks = n == 0 ? Time::kTicksPerSecond / fps : elapsed.count() * 9 / 2500;
        world.frame(ticks);
        if (world.bootError()) return 1;
        std::this_thread::sleep_until(next);
        next += period;
        // After a stall (a debugger, a suspended laptop) start the schedule again from now.
        if (Clock::now() > next + period * 10) next = Clock::now() + period;
    }
    return 0;
}

}  // namespace engine
