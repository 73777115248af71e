#pragma once
// The cab's steering wheel, turned by the bus's steering: `ratio` degrees of the wheel per
// degree of the road wheels, about its own z axis, clockwise (as the driver sees it) for a
// right turn.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

namespace engine {
class VehicleController;
}

class CabSteeringWheel : public engine::Component {
  public:
    engine::Ref<engine::VehicleController> vehicle;
    float ratio = 9;

    void awake() override;
    void lateUpdate() override;
    static void describe(engine::TypeBuilder<CabSteeringWheel>& t);

  private:
    engine::Quat rest_{1, 0, 0, 0};
};
