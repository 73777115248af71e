#pragma once
// Keeps the snowfall 10 m above the main camera, each frame, so it always falls into view; only
// the position is copied.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"

class snowfollowcam : public engine::Component {
  public:
    // Found by the name "Main Camera" at start.
    engine::Ref<engine::GameObject> MainCamera;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<snowfollowcam>& t);
};
