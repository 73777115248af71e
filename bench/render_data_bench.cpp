// Per-frame costs of the headless presentation data: what the animate phase pays for particles,
// clips, state machines and tweens, and what the renderer pays to gather a frame's renderers and
// their world bounds. Each figure is one frame at 60 fps.
#include <benchmark/benchmark.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/tween/tween.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

// Emitters kept full: rain over a level is a few of these with a thousand drops each.
void ParticleStep(benchmark::State& state) {
    World w;
    for (int i = 0; i < 4; ++i) {
        auto* p = w.createObject("Rain")->addComponent<ParticleSystem>();
        p->maxParticles = int(state.range(0));
        p->rateOverTime = float(state.range(0));
        p->startLifetime = 1.0f;
        p->gravityModifier = 1;
        p->simulationSpace = SimulationSpace::World;
        p->shape = ParticleShape::Box;
        p->shapeBoxSize = {40, 1, 40};
    }
    for (int i = 0; i < 90; ++i) w.frame(kFrame);
    for (auto _ : state) w.frame(kFrame);
    state.SetItemsProcessed(state.iterations() * 4 * state.range(0));
}
BENCHMARK(ParticleStep)->Arg(250)->Arg(1000);

// Looping clips on many objects (indicator lamps) and doors with state machines.
void AnimationStep(benchmark::State& state) {
    World w;
    log::setMinimumLevel(LogLevel::Error);
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* indicator = w.createObject("Indicator");
        w.createObject("Lamp", indicator);
        auto* a = indicator->addComponent<Animation>();
        a->clip = "indicator_blink";
        a->play();
        GameObject* door = w.createObject("Door");
        w.createObject("Leaf", door);
        door->addComponent<Animator>()->setController("door");
    }
    log::setMinimumLevel(LogLevel::Debug);
    for (auto _ : state) w.frame(kFrame);
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(AnimationStep)->Arg(50)->Arg(500);

// Tweens restarted as they finish, so the count stays level.
void TweenStep(benchmark::State& state) {
    World w;
    std::vector<GameObject*> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(w.createObject("Panel"));
    for (auto _ : state) {
        for (GameObject* o : objects)
            if (!tween::isTweening(*o))
                tween::rotateTo(*o, tween::Axis::Y, o->transform().localEulerAngles().y + 90,
                                0.25f);
        w.frame(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TweenStep)->Arg(100);

// What the renderer asks each frame: the live renderers and their world bounds.
void GatherRenderers(benchmark::State& state) {
    World w;
    MeshPtr box = Mesh::find(w, "box");
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = w.createObject("Prop");
        o->transform().setPosition({float(i % 50) * 3, 0, float(i / 50) * 3});
        o->addComponent<MeshRenderer>()->setMesh(box);
    }
    auto& scene = w.system<RenderScene>();
    for (auto _ : state) {
        Vec3 sum(0);
        for (MeshRenderer* r : scene.renderers()) sum += r->bounds().center;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(GatherRenderers)->Arg(2000);

void PrimitiveSphere(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Mesh::primitive(PrimitiveType::Sphere));
}
BENCHMARK(PrimitiveSphere);

}  // namespace
