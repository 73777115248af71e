#pragma once
// The destination bay: while the bus stands still inside, a bar fills; a full bar on a bay tagged
// "Destination" completes the level once and removes the bay. Bays with other tags only fill.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/image.h"

class ParkingScript : public engine::Component {
  public:
    bool startFilling = false;
    engine::Ref<engine::Image> parkingfill;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void LevelComplete();

    static void describe(engine::TypeBuilder<ParkingScript>& t);
};
