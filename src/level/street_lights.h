#pragma once
// The town's street lamps: the object's children (the lamps' lights and the glow of their heads)
// are on while the scene has no sun, that is at night, and off by day. It follows the sun every
// frame, so whatever switches the sun (the weather of a level, a preset applied later) switches
// the lamps with it.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class StreetLights : public engine::Component {
  public:
    // Whether the lamps are lit this frame ("lit", read-only).
    bool isLit() const { return lit_; }

    void start() override { follow(); }
    void lateUpdate() override { follow(); }

    static void describe(engine::TypeBuilder<StreetLights>& t);

  private:
    void follow();
    bool lit_ = false;
};
