#pragma once
// The roll guard on the bus body: every frame, a roll more than 30 degrees from level is taken
// back to level at once, keeping pitch and heading, so a hard turn never tips the bus over.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class safeTurn : public engine::Component {
  public:
    // The roll (local Euler Z, 0..360 degrees) read in the last frame.
    float zAxis = 0;

    void update() override;
    static void describe(engine::TypeBuilder<safeTurn>& t);
};
