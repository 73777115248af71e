#pragma once
// A landslide: the bus (a collider tagged "Car") driving into the volume shows the warning, plays
// its sound, shakes the camera and, `fallDelay` seconds later, wakes the rocks under `RockParnet`
// and lets them fall as real bodies; so a volume well before the rocks warns a driver before they
// come down where the driver can see them. The volume then removes itself, so a slide happens
// once. A landslide does not fail the level by itself.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class LandSliding : public engine::Component {
  public:
    // Every rigid body in this hierarchy is held in place until the slide.
    engine::Ref<engine::GameObject> RockParnet;
    engine::Ref<engine::GameObject> Warning;
    // Heard with the warning (an object with an audio source); optional.
    engine::Ref<engine::GameObject> WarningSound;
    // Seconds from the warning to the fall.
    float fallDelay = 0.0f;

    void StartLandSliding();
    void LetRocksFall();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<LandSliding>& t);

  private:
    // The volume stays until the end of the frame; another entry until then finds it slid.
    bool slid_ = false;
    void holdRocks(bool held);
};
