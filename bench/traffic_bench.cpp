// One frame of 30 traffic cars from the generated templates driving their lanes on a headless
// world: each car's halt check and path step, its kinematic body carried through Bullet, and the
// bus standing beside a few lanes so some cars wait. Each iteration is one engine frame holding
// exactly one physics step.
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/path/path_follower.h"
#include "engine/path/waypoint_path.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "objectives/stop_moving_cars.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

const char* const kTemplates[] = {
    "traffic_hatchback_red", "traffic_hatchback_yellow", "traffic_hatchback_white",
    "traffic_saloon_blue",   "traffic_saloon_silver",    "traffic_saloon_black",
    "traffic_van_white",     "traffic_van_silver",       "traffic_van_blue",
    "traffic_pickup_red",    "traffic_pickup_green",     "traffic_pickup_white",
};

void ThirtyTrafficCars(benchmark::State& state) {
    log::setMinimumLevel(LogLevel::Warning);
    World world;
    GameObject* ground = world.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({800, 1, 800});
    GameObject* bus = world.createObject("Bus");
    bus->transform().setPosition({0, 1.5f, 0});
    bus->addComponent<BoxCollider>()->setSize({2.5f, 3, 11});
    bus->addComponent<Rigidbody>()->setMass(12000);

    // Lanes 12 m apart, alternately east- and westbound on the right of their road.
    std::vector<PathFollower*> cars;
    for (int i = 0; i < 30; ++i) {
        GameObject* route =
            world.instantiateTemplate(kTemplates[i % 12], {0, 0, 0}, Quat(1, 0, 0, 0));
        const float z = -180.0f + float(i) * 12.0f;
        const float from = i % 2 ? 300.0f : -300.0f;
        route->getComponent<WaypointPath>()->points = {{from, 0, z}, {-from, 0, z}};
        GameObject* car = route->transform().child(0);
        car->getComponent<StopMovingCars>()->bus = bus;
        cars.push_back(car->getComponent<PathFollower>());
    }
    for (int i = 0; i < 100; ++i) world.frame(Time::kFixedStepTicks);
    for (auto _ : state) world.frame(Time::kFixedStepTicks);
    int halted = 0;
    for (PathFollower* f : cars) halted += f->isPaused();
    state.counters["cars"] = double(cars.size());
    state.counters["halted"] = halted;
}
BENCHMARK(ThirtyTrafficCars)->Unit(benchmark::kMicrosecond);

}  // namespace
