#pragma once
// The scene's lighting environment: ambient colour, the sky behind cameras without a Skybox of
// their own, and fog. Game code reads and writes it at any time (the weather changes the ambient
// colour); a scene sets its starting values with a SceneRenderSettings component. Every scene load
// resets it to the defaults below before the new scene's objects wake.
//
// For the renderer: ambient light is added flat to lit materials; with fog on, colours fade to
// fogColor by exp2(-(fogDensity * distance)^2).
#include "engine/base/math.h"
#include "engine/render/material.h"
#include "engine/scene/world.h"

namespace engine {

struct RenderEnvironment {
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    MaterialPtr skybox;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
};

class RenderSettings : public WorldSystem, public RenderEnvironment {
public:
    static constexpr int kOrder = system_order::kRenderSettings;
    explicit RenderSettings(World&) {}
    void reset() { static_cast<RenderEnvironment&>(*this) = RenderEnvironment{}; }
    void sceneChanged() override { reset(); }
};

}  // namespace engine
