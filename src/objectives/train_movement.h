#pragma once
// A level crossing. When the bus's snow sensor reaches the crossing's volume the train is shown
// passing; 12 seconds after that entry the train goes and both barriers play their default
// (opening) clip. Every entry shows the train again and schedules one more opening: the crossing
// keeps no memory of earlier visits. The train's own run (a clip or a path) is its scene data.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class TrainMovement : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Train;
    engine::Ref<engine::GameObject> Barrier1;
    engine::Ref<engine::GameObject> Barrier2;

    void OpenBarrier();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<TrainMovement>& t);

  private:
    void open(const engine::Ref<engine::GameObject>& barrier);
};
