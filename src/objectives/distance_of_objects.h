#pragma once
// A sound that fades with distance: every frame the volume of the audio source on this object
// falls linearly from 1 with the two targets together to 0 at 150 units apart and beyond.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class DistanceOfObjects : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target1;
    engine::Ref<engine::GameObject> target2;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<DistanceOfObjects>& t);
};
