#pragma once
// A traffic car on a waypoint route: it waits while the bus is within 50 m and drives on once
// the bus is further away, so the player is never run into from behind or ahead. The route, its
// speed and looping belong to the PathFollower on the same object; this only pauses and resumes
// it, every frame.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

namespace engine {
class PathFollower;
}

class StopMovingCars : public engine::Component {
  public:
    engine::Ref<engine::GameObject> bus;
    float distance = 0.0f;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<StopMovingCars>& t);

  private:
    engine::Ref<engine::PathFollower> follower_;
};
