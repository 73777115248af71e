// One frame of the busiest hazard level on a headless world: level 25 of the shipped gameplay
// scene, with its pedestrians walking, traffic driving and halting, held cars, the waterfall,
// river, stones, landslide, snow zone and drop zone all live, the countdown running and the bus
// standing at its spawn. Each iteration is one 1/60 s frame, the way the game steps.
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace engine;

namespace {

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

void BusiestHazardLevel(benchmark::State& state) {
    log::setMinimumLevel(LogLevel::Warning);
    SettingsStore prefs{std::filesystem::path()};
    prefs.setInt(PrefKeys::FreeMode, 0);
    prefs.setInt(PrefKeys::CurrentLevel, 25);
    World world(WorldOptions{{}, &prefs});
    if (!world.loadSceneNow("GamePlay")) {
        state.SkipWithError("the gameplay scene did not load");
        return;
    }
    world.frame(kFrame);
    auto* level = world.findObjectOfType<GameplayScript>();
    if (!level) {
        state.SkipWithError("no level controller");
        return;
    }
    level->okButtonClicked();
    for (int i = 0; i < 60; ++i) world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
    state.counters["objects"] = double(world.allObjects().size());
    state.counters["ended"] = level->isGameComplete ? 1 : 0;
}
// 50 s of play: well inside the level's time, so the countdown never ends the level mid-run.
BENCHMARK(BusiestHazardLevel)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
