#pragma once
// A water volume: the bus (a collider tagged "Bus" or "Car") driving in splashes, the chase
// camera stops where it is, and the level fails 2 seconds later. Each volume fires once.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class CollisiionDetection : public engine::Component {
  public:
    // Copied where the bus entered; kept inactive in the scene, the copy is shown.
    engine::Ref<engine::GameObject> WaterSplash;
    bool isGameOver = false;

    void ShowGameover();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<CollisiionDetection>& t);
};
