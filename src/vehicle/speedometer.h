#pragma once
// The cockpit speedometer: a number and a needle that follow the bus's forward speed on every
// physics step. The number shows twice the speed in metres per second and stays at 0 while the bus
// stands or rolls backward; the needle rests at -100 degrees and turns 4 degrees clockwise per
// metre per second.
#include "engine/scene/component.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/registry/registry.h"
#include "engine/ui/text.h"

#include <string>

class Speedometer : public engine::Component {
  public:
    engine::Ref<engine::VehicleController> vehicleController;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::GameObject> needle;

    // The number the speedometer shows for a forward speed in metres per second.
    static std::string reading(float metresPerSecond);
    // The needle's local z angle for that speed.
    static float needleAngle(float metresPerSecond) { return -4 * metresPerSecond - 100; }

    void fixedUpdate() override;
    static void describe(engine::TypeBuilder<Speedometer>& t);
};
