// One physics step of the bus driving round among 500 static boxes and through 50 trigger
// volumes: the cost of the simulation on a busy level. Each iteration is one engine frame that
// holds exactly one physics step (the controller's step, the wheels, Bullet, the events).
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {

GameObject* box(World& w, const std::string& name, Vec3 at, Vec3 size, bool trigger) {
    GameObject* o = w.createObject(name);
    o->transform().setPosition(at);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return o;
}

void BusAmongStaticBoxes(benchmark::State& state) {
    log::setMinimumLevel(LogLevel::Warning);
    World world;
    box(world, "Ground", {0, -0.5f, 0}, {400, 1, 400}, false);
    // 500 obstacles on a grid outside the bus's circle (radius about 25 m round x = 25).
    int placed = 0;
    for (int i = 0; placed < 500; ++i) {
        float x = -95.0f + float(i % 40) * 5.0f, z = -95.0f + float(i / 40) * 5.0f;
        if (glm::length(Vec2(x - 25, z)) < 40) continue;
        box(world, "Block", {x, 1, z}, {2, 2, 2}, false);
        ++placed;
    }
    // 50 trigger volumes spread round the circle the bus drives.
    for (int i = 0; i < 50; ++i) {
        float a = float(i) * 2 * math::kPi / 50;
        box(world, "Zone", {25 - 25 * std::cos(a), 1.5f, 25 * std::sin(a)}, {4, 3, 4}, true);
    }
    GameObject* bus = world.instantiateTemplate("proving_bus", {0, 0, 0}, Quat(1, 0, 0, 0));
    auto* drive = bus->getComponent<VehicleController>();
    drive->setSteerInput(0.45f);
    for (int i = 0; i < 200; ++i) world.frame(Time::kFixedStepTicks);
    for (auto _ : state) {
        drive->setThrottleInput(std::clamp((6.0f - drive->speed()) * 0.5f, 0.0f, 1.0f));
        world.frame(Time::kFixedStepTicks);
    }
    state.counters["speed_m_s"] = drive->speed();
}
BENCHMARK(BusAmongStaticBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
