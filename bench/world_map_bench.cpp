// What the shared world costs: loading the preview scene (the whole map, the 25 level groups and
// the free-drive spawn points), and one frame of the bus driving through it with every static
// collider of the map in the physics world.
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void LoadWorldPreview(benchmark::State& state) {
    log::setMinimumLevel(LogLevel::Warning);
    size_t objects = 0;
    for (auto _ : state) {
        World world;
        if (!world.loadSceneNow("WorldPreview")) {
            state.SkipWithError("WorldPreview did not load");
            break;
        }
        objects = world.allObjects().size();
    }
    state.counters["objects"] = double(objects);
    log::setMinimumLevel(LogLevel::Debug);
}
BENCHMARK(LoadWorldPreview)->Unit(benchmark::kMillisecond);

void DriveThroughTheMap(benchmark::State& state) {
    log::setMinimumLevel(LogLevel::Warning);
    World world;
    if (!world.loadSceneNow("WorldPreview")) {
        state.SkipWithError("WorldPreview did not load");
        return;
    }
    GameObject* bus = world.find("Bus");
    auto* drive = bus ? bus->getComponent<VehicleController>() : nullptr;
    if (!drive) {
        state.SkipWithError("no drivable Bus in WorldPreview");
        return;
    }
    // Along the depot yard and out: the bus keeps moving for the whole measurement.
    drive->setThrottleInput(1);
    world.frameSeconds(1.0 / 60);
    for (auto _ : state) world.frameSeconds(1.0 / 60);
    log::setMinimumLevel(LogLevel::Debug);
}
BENCHMARK(DriveThroughTheMap)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
