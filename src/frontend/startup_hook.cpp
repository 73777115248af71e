#include "frontend/startup_hook.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"

void StartupHealth::start() { world().loadScene(kHealthScene); }

void StartupHealth::describe(engine::TypeBuilder<StartupHealth>&) {}

BUSLINE_COMPONENT(StartupHealth);

void runStartupHook(engine::World& world) {
    // A build without the notice (tools, test builds) starts where it starts.
    if (world.activeSceneName() == kHealthScene || world.buildIndexOf(kHealthScene) < 0) return;
    world.createObject("StartupHealth")->addComponent<StartupHealth>();
}

namespace {
const bool kRegistered = [] {
    engine::World::addBootHook([](engine::World& w) { runStartupHook(w); });
    // The start-up chain (splash, health notice) ends in the menu; a link of it that does not
    // load leaves the player with nothing, so it fails the start instead.
    engine::World::setBootEnd("MainMenu");
    return true;
}();
}  // namespace
