#pragma once
// Every engine sound of a scene, silenced at once when a level is lost.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <vector>

class AllEngineSounds : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> engineSounds;

    // Deactivates every object of engineSounds, in order; nothing turns them on again.
    void DisableAllSounds();
    static void describe(engine::TypeBuilder<AllEngineSounds>& t);
};
