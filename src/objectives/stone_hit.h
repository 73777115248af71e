#pragma once
// A falling stone or rock: when it touches the bus (a collider tagged "Car") the bus stops dead,
// explodes, and the level fails 2 seconds later. Only the first stone to hit in a level explodes;
// the flag is shared by every stone and cleared whenever one starts.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class StoneHit : public engine::Component {
  public:
    // Copied at the bus; kept inactive in the scene, the copy is shown.
    engine::Ref<engine::GameObject> explosion;

    static inline bool isExplode = false;
    // The bus collider's object that the stone hit.
    static inline engine::Ref<engine::GameObject> Car;

    void MakeExplosion();
    void ShowGameover();

    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    static void describe(engine::TypeBuilder<StoneHit>& t);

  private:
    bool reportedNoSound_ = false;
};
