#include "objectives/hazard_failure.h"

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

namespace {

// The failure one hazard has committed to, for the level of one controller. A new scene brings a
// new controller, and a hazard destroyed before its delay ran out fails nothing, so the pending
// failure counts only while both are alive.
class PendingFailure : public engine::WorldSystem {
  public:
    static constexpr int kOrder = engine::system_order::kGame;
    explicit PendingFailure(engine::World&) {}

    engine::Ref<GameplayScript> level;
    engine::Ref<const engine::Component> by;

    bool pendingFor(const GameplayScript& controller) const {
        return level.get() == &controller && by;
    }
};

}  // namespace

namespace hazard {

GameplayScript* openLevel(const engine::Component& hazard, GameplayScript* controller) {
    engine::World& world = hazard.world();
    if (!controller) controller = world.findObjectOfType<GameplayScript>();
    if (!controller || controller->isGameComplete) return nullptr;
    if (auto* pending = world.findSystem<PendingFailure>();
        pending && pending->pendingFor(*controller))
        return nullptr;
    return controller;
}

void commit(GameplayScript& controller, const engine::Component& hazard) {
    auto& pending = hazard.world().system<PendingFailure>();
    pending.level = &controller;
    pending.by = &hazard;
    struck(hazard);
}

void struck(const engine::Component& hazard) {
    // The driver feels the hazard strike: a full, longer buzz of the controller.
    if (auto* input = hazard.world().findSystem<engine::Input>()) input->rumble(1.0f, 0.6f);
}

void requireController(const engine::Component& hazard, const char* type) {
    if (!hazard.world().findObjectOfType<GameplayScript>())
        engine::log::error("{} on '{}': no GameplayScript in the scene; meeting it fails nothing",
                           type, hazard.gameObject().path());
}

void fail(const engine::Component& hazard, const char* type, const std::string& reasonKey) {
    if (auto* controller = hazard.world().findObjectOfType<GameplayScript>()) {
        controller->failBecause(reasonKey);
    } else {
        engine::log::error("{} on '{}': no GameplayScript in the scene to fail", type,
                           hazard.gameObject().path());
    }
}

}  // namespace hazard
