#pragma once
// A pedestrian's volume: the bus (a collider tagged "Bus") running into it fails the level at
// once. The pedestrian walks its path with the engine's path follower on the same object; she
// halts before a vehicle across her way (a bus waiting at a stop, its corner over the kerb) and
// walks on once it has gone, so a bus standing still never fails the level.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class GameplayScript;

class collideWithHumen : public engine::Component {
  public:
    engine::Ref<GameplayScript> GPScript;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<collideWithHumen>& t);

    // Whether she is standing for a vehicle in her way.
    bool waiting() const { return waiting_; }

  private:
    bool vehicleAhead() const;
    bool waiting_ = false;
    float walkSpeed_ = 1.0f;
};
