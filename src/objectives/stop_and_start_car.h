#pragma once
// A car standing in the level that must not roll or be knocked about before the player has
// confirmed the objective: its body is held kinematic until the level controller reports the
// level started, then handed to physics for good.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class GameplayScript;
namespace engine {
class Rigidbody;
}

class StopAndStartCar : public engine::Component {
  public:
    engine::Ref<engine::GameObject> car;
    bool gameStarted = false;

    void StartCar();

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<StopAndStartCar>& t);

  private:
    engine::Rigidbody* body() const;
    engine::Ref<GameplayScript> level_;
};
