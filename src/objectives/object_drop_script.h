#pragma once
// A drop zone: an obstacle (tag "hurdle") falling into it fails the level, once.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"

class ObjectDropScript : public engine::Component {
  public:
    engine::Ref<engine::GameObject> objectDrop;

    void onTriggerEnter(engine::Collider& other) override;
    void LevelComplete();

    static void describe(engine::TypeBuilder<ObjectDropScript>& t);
};
