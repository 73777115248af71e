#pragma once
// Forces the health notice at application start: once the first scene has loaded, "health" is
// loaded unless it is already the active scene. The hook registers itself from a static
// initialiser and acts only in a build that lists "health"; StartupHealth is the one-frame
// carrier it leaves in the first scene.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <string>

namespace engine {
class World;
}

inline constexpr const char* kHealthScene = "health";

// Loads the health notice from its start, which runs after the start of the first scene's own
// components; the first scene's own hand-off (the splash loading build index 1) is thereby
// overridden, and the notice always comes first.
class StartupHealth : public engine::Component {
  public:
    void start() override;
    static void describe(engine::TypeBuilder<StartupHealth>& t);
};

// What the hook does; callable directly so that tests need no boot.
void runStartupHook(engine::World& world);
