/*
 * Brings each particle system listed by the scene up to the same game-clock tick; `dt` goes unused
 * because simulate() measures its own elapsed time.
 */
#include "engine/render/particle_simulation.h"

#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"

namespace engine {

void ParticleSimulation::animate(float) {
    auto* scene = world_.findSystem<RenderScene>();
    if (!scene) return;
    int64_t now = world_.time().gameTicks();
    for (ParticleSystem* p : scene->particleSystems()) p->simulate(now);
}

}  // namespace engine
