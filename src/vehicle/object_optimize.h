#pragma once
// Placed on a camera, trims what every mesh costs: each time it is enabled it switches off
// shadow casting, shadow receiving and reflection probes for every mesh renderer in the scene and
// turns on instanced drawing for every material of every renderer (the renderers' own copies);
// every frame it keeps its camera's far plane at 250 m with multisample anti-aliasing off.
// Renderers that appear later keep their own settings until it is enabled again.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class Object_Optimize : public engine::Component {
  public:
    static constexpr float kFarPlane = 250.0f;

    void onEnable() override;
    void update() override;
    static void describe(engine::TypeBuilder<Object_Optimize>& t);
};
