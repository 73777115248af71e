#pragma once
// A coin icon that spins about its own vertical axis, one turn every 1.2 seconds of game time.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class HudRotateCoin : public engine::Component {
  public:
    void update() override;
    static void describe(engine::TypeBuilder<HudRotateCoin>& t);
};
