#pragma once
// Spins its object at a steady rate, or, with `manual`, turns it with the input axes (a preview
// that the player can look round). Rates are degrees per second, or per second per unit of axis.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class rotater : public engine::Component {
  public:
    float xSpeed = 1;
    float ySpeed = 1;
    float zSpeed = 1;
    bool manual = false;

    void update() override;
    static void describe(engine::TypeBuilder<rotater>& t);
};
