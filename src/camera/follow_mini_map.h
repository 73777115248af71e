#pragma once
// Keeps the mini-map camera 350 m above its target, after all movement of the frame; only the
// position is copied, so the map keeps its own (north-up) rotation.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class followMiniMap : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;

    void lateUpdate() override;
    static void describe(engine::TypeBuilder<followMiniMap>& t);
};
