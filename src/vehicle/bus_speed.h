#pragma once
// Publishes how fast the bus goes under "CarSpeed", every frame, for the stops, bays and effects
// that tell a standing bus from a moving one.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class busSpeed : public engine::Component {
  public:
    void awake() override;
    void update() override;
};
