#pragma once
// The cab's own dials: needles that turn about their pivot's local z. The speed needle follows
// the vehicle's forward speed (km/h, 0 while rolling backward) from `restAngle` to `restAngle` +
// `sweep` at `fullScaleSpeed`; the rev needle follows the same speed over the engine's range; the
// fuel needle follows the fill of the level's fuel gauge; the vehicle is the nearest vehicle
// controller up from the cab
// from `emptyAngle` to `fullAngle`. Any needle may be missing.
#include "engine/physics/vehicle_controller.h"
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

class DashNeedles : public engine::Component {
  public:
    engine::Ref<engine::GameObject> speedNeedle;
    engine::Ref<engine::GameObject> revNeedle;
    engine::Ref<engine::GameObject> fuelNeedle;
    // The level's fuel gauge, found at the start; full when there is none.
    engine::Ref<engine::Image> fuelGauge;
    float restAngle = 135;
    float sweep = -270;
    float fullScaleSpeed = 100;  // km/h at the end of the scale
    float emptyAngle = 60;
    float fullAngle = -60;

    // The speed needle's angle for a forward speed in metres per second.
    float speedAngle(float metresPerSecond) const;
    float fuelAngle(float fill) const;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<DashNeedles>& t);

  private:
    const engine::VehicleController* controller() const;
};
