#pragma once
// A bump sound: the body carrying this (the bus) touching an obstacle (a collider tagged "hurdle")
// plays the sound of the object named "Colliding".
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class Colliding : public engine::Component {
  public:
    void onCollisionEnter(const engine::Collision& collision) override;
    static void describe(engine::TypeBuilder<Colliding>& t);

  private:
    bool reportedNoSound_ = false;
};
