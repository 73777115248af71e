#pragma once
// A pedestrian's volume: the bus (a collider tagged "Bus") running into it fails the level at
// once. The pedestrian walks its path with the engine's path follower on the same object.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class GameplayScript;

class collideWithHumen : public engine::Component {
  public:
    engine::Ref<GameplayScript> GPScript;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<collideWithHumen>& t);
};
