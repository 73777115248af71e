#pragma once
// A warning sign on the road that goes away for good once the vehicle has reached it.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class RemoveWarning : public engine::Component {
  public:
    engine::Ref<engine::GameObject> warning;

    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<RemoveWarning>& t);
};
