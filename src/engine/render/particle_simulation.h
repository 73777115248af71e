#pragma once
// Steps every enabled particle system (as listed by RenderScene) in the frame's animate phase.
#include "engine/scene/world.h"

namespace engine {

class ParticleSimulation : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kParticles;
    explicit ParticleSimulation(World& world) : world_(world) {}
    void animate(float dt) override;

private:
    World& world_;
};

}  // namespace engine
