#pragma once
// Tilt steering's sender: every frame it tells the object named "MAIN" how far the device leans
// sideways (the accelerometer's x, in g) with the message "SetSteeringVal". The game's own
// steering does not listen to it; a scene that wants tilt steering puts a receiver on "MAIN".
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class AccelerometerInput : public engine::Component {
  public:
    void update() override;
};
