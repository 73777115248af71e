#include "vehicle/findcollideparticles.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>

void findcollideparticles::describe(engine::TypeBuilder<findcollideparticles>& t) {
    t.field("burstEnergy", &findcollideparticles::burstEnergy)
        .field("explosionObject", &findcollideparticles::explosionObject)
        .field("particleSystem", &findcollideparticles::particleSystem);
}
BUSLINE_COMPONENT(findcollideparticles);

void findcollideparticles::start() {
    // A system on this object replaces one assigned in the field; without one, the assigned
    // reference stays.
    if (auto* own = getComponent<engine::ParticleSystem>())
        particleSystem = engine::Ref<engine::ParticleSystem>(own);
}

void findcollideparticles::lateUpdate() {
    engine::ParticleSystem* system = particleSystem.get();
    if (!system) {
        // Once per spell without a system, not sixty lines a second.
        if (!reportedMissing_) engine::log::error("Particle system component not found!");
        reportedMissing_ = true;
        return;
    }
    reportedMissing_ = false;

    size_t capacity = size_t(std::max(0, system->maxParticles));
    // The buffer grows but is not shrunk, so a steady system causes no resizing each frame.
    if (particles.size() < capacity) particles.resize(capacity);
    std::vector<engine::Particle>& live = system->particles();
    size_t n = std::min(live.size(), particles.size());
    std::copy_n(live.begin(), n, particles.begin());

    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        engine::Particle& p = particles[i];
        if (p.remainingLifetime > burstEnergy) {
            p.startColor = engine::Color{1, 0.92f, 0.016f, 1};
            if (explosionObject)
                world().instantiate(explosionObject.get(), system->worldPosition(p),
                                    engine::Quat(1, 0, 0, 0));
            continue;
        }
        // kept never exceeds i, so packing in place can't overwrite an unread particle. With
        // burstEnergy 10 and lifetimes 12, 10, 11, only the second stays and moves to slot 0.
        particles[kept++] = p;
    }
    live.assign(particles.begin(), particles.begin() + std::ptrdiff_t(kept));
}
