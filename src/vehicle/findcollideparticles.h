#pragma once
// A particle burst: after all movement of a frame, every particle of the system on this object
// that still has more than burstEnergy seconds to live bursts, that is it is taken out (and a copy
// of explosionObject, if set, appears where it was); the others stay, in their order.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/render/particle_system.h"

#include <vector>

class findcollideparticles : public engine::Component {
  public:
    float burstEnergy = 10;
    engine::Ref<engine::GameObject> explosionObject;
    engine::Ref<engine::ParticleSystem> particleSystem;
    std::vector<engine::Particle> particles;

    void start() override;
    void lateUpdate() override;
    static void describe(engine::TypeBuilder<findcollideparticles>& t);

  private:
    bool reportedMissing_ = false;
};
