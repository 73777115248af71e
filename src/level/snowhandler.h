#pragma once
// A snow zone: each time the bus's snow sensor enters it, the snowfall toggles (on, suspending the
// rain; off, bringing it back). Two zones around a stretch of road make a snowy stretch.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class GameplayScript;

class snowhandler : public engine::Component {
  public:
    bool isSnow = false;  // the next crossing stops the snow (true) or starts it (false)
    engine::Ref<GameplayScript> gameplay;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<snowhandler>& t);
};
