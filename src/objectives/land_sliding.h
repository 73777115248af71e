#pragma once
// A landslide: the bus (a collider tagged "Car") driving into the volume shows the warning, shakes
// the camera and lets the rocks under `RockParnet` fall as real bodies. The volume then removes
// itself, so a slide happens once. A landslide does not fail the level by itself.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class LandSliding : public engine::Component {
  public:
    // Every rigid body in this hierarchy is held in place until the slide.
    engine::Ref<engine::GameObject> RockParnet;
    engine::Ref<engine::GameObject> Warning;

    void StartLandSliding();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<LandSliding>& t);

  private:
    // The volume stays until the end of the frame; another entry until then finds it slid.
    bool slid_ = false;
    void holdRocks(bool held);
};
