#pragma once
// Dust clouds behind the rear wheels, shown only while the bus is moving ("CarSpeed" above 5).
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class CarDustParticle : public engine::Component {
  public:
    engine::Ref<engine::GameObject> p1;
    engine::Ref<engine::GameObject> p2;

    void update() override;
    static void describe(engine::TypeBuilder<CarDustParticle>& t);
};
