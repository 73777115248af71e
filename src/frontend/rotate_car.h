#pragma once
// Turns a showroom model slowly about its own vertical axis.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class RotateCar : public engine::Component {
  public:
    float degreesPerSecond = 5;

    void update() override;
    static void describe(engine::TypeBuilder<RotateCar>& t);
};
