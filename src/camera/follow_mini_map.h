#pragma once
// Keeps the mini-map camera 350 m above its target, after all movement of the frame; only the
// position is copied, so the map keeps its own (north-up) rotation.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"

class followMiniMap : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;

    void start() override;
    void lateUpdate() override;
    static void describe(engine::TypeBuilder<followMiniMap>& t);
};
