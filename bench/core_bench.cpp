// What the engine core costs per frame and per scene load: the step of many small components,
// and building a large scene from its file (parse, build, resolve references, activate).
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// The smallest useful step: reads its own state and the frame's delta, writes its state.
struct Odometer : Component {
    float distance = 0;
    float speed = 1;
    // At the default speed of 1 and a 1/60 s frame, distance grows by about 0.0167 each step.
    void update() override { distance += speed * world().time().deltaTime(); }
    static void describe(TypeBuilder<Odometer>& t) {
        t.field("distance", &Odometer::distance).field("speed", &Odometer::speed);
    }
};
BUSLINE_COMPONENT(Odometer);

// Carries an integer, a string, a vector and an object reference, so loading it covers both
// parsing of values and resolving of references.
struct Waypoint : Component {
    int order = 0;
    std::string label;
    Vec3 offset{0};
    Ref<GameObject> next;
    // These names must match the keys writeTown puts in each component.
    static void describe(TypeBuilder<Waypoint>& t) {
        t.field("order", &Waypoint::order)
            .field("label", &Waypoint::label)
            .field("offset", &Waypoint::offset)
            .field("next", &Waypoint::next);
    }
};
BUSLINE_COMPONENT(Waypoint);

// Owns a temporary folder for one benchmark. Declare it before the store and world that use the
// folder: locals are destroyed in reverse, so the folder goes last.
class Scratch {
  public:
    Scratch() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "busline-bench-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so tmpl holds the real folder name afterwards; on
        // failure path stays empty.
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~Scratch() {
        // With an error code remove_all reports filesystem errors without throwing, which in a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

void BM_FrameWithSteppedComponents(benchmark::State& state) {
    const int count = int(state.range(0));
    log::setEcho(false);
    Scratch scratch;
    SettingsStore prefs(scratch.path / "prefs.json");
    World world(WorldOptions{scratch.path, &prefs});
    // Ten components on each object, as busy scenes have several per object.
    for (int i = 0; i < count / 10; ++i) {
        GameObject* o = world.createObject("Car" + std::to_string(i));
        for (int k = 0; k < 10; ++k) o->addComponent<Odometer>();
    }
    world.frame(kFrame);  // start runs here, outside the measurement
    for (auto _ : state) world.frame(kFrame);
    // Rate times iterations, then inverted, gives seconds per component step: a 50 µs frame over
    // 10000 components shows as 5 ns.
    state.counters["per_step"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    log::setEcho(true);
}
BENCHMARK(BM_FrameWithSteppedComponents)->Arg(10000);

// A town of `count` objects: streets of stops with waypoints that refer forward along the street.
void writeTown(const std::filesystem::path& assets, int count) {
    std::filesystem::create_directories(assets / "scenes");
    nlohmann::json streets = nlohmann::json::array();
    const int perStreet = 50;
    // Each street uses up 50 ids: one for itself and 49 for its stops. Streets and stops therefore
    // add up to exactly `count`: 120 gives 3 streets with 49, 49 and 19 stops.
    for (int s = 0; s * perStreet < count; ++s) {
        // An explicit array, so a street without stops (the second when count is 51) still writes
        // [] and not null.
        nlohmann::json stops = nlohmann::json::array();
        for (int i = 1; i < perStreet && s * perStreet + i < count; ++i) {
            int id = s * perStreet + i;
            nlohmann::json waypoint = {{"type", "Waypoint"},
                                       {"order", i},
                                       {"label", "stop " + std::to_string(id)},
                                       {"offset", {0.5, 0, 1}}};
            // The last stop of a street gets no reference: after o49 comes id 50, which is the
            // next street's slot and is never written as an id.
            if (i + 1 < perStreet && id + 1 < count)
                waypoint["next"] = {{"ref", "o" + std::to_string(id + 1)}};
            stops.push_back({{"id", "o" + std::to_string(id)},
                             {"name", "Stop" + std::to_string(i)},
                             {"position", {i * 4.0, 0, s * 30.0}},
                             {"rotation", {0, i * 7.0, 0}},
                             {"components", {waypoint}}});
        }
        streets.push_back({{"name", "Street" + std::to_string(s)}, {"children", stops}});
    }
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // load.
    std::ofstream(assets / "scenes" / "Town.json") << nlohmann::json{{"objects", streets}}.dump(1);
}

void BM_LoadSceneFile(benchmark::State& state) {
    const int count = int(state.range(0));
    log::setEcho(false);
    Scratch scratch;
    writeTown(scratch.path, count);
    SettingsStore prefs(scratch.path / "prefs.json");
    for (auto _ : state) {
        // Only loadSceneNow is timed; building the world, checking the result and tearing down are
        // kept out.
        state.PauseTiming();
        auto world = std::make_unique<World>(WorldOptions{scratch.path, &prefs});
        state.ResumeTiming();
        bool ok = world->loadSceneNow("Town");
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!ok || world->allObjects().size() != size_t(count))
            state.SkipWithError("the town did not load whole");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(count);
    log::setEcho(true);
}
BENCHMARK(BM_LoadSceneFile)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
