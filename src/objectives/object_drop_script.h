#pragma once
// A drop zone: an obstacle (tag "hurdle") falling into it fails the level, once. The zone then
// removes itself; a second hurdle, a later frame or another call changes nothing.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class ObjectDropScript : public engine::Component {
  public:
    engine::Ref<engine::GameObject> objectDrop;

    void onTriggerEnter(engine::Collider& other) override;
    void LevelComplete();

    static void describe(engine::TypeBuilder<ObjectDropScript>& t);

  private:
    // The zone stays until the end of the frame; events and calls until then find it fired.
    bool fired_ = false;
};
