#pragma once
// Keeps its object 50 m above the main camera, each frame; only the position is copied.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"

class FollowCam : public engine::Component {
  public:
    // Found by the name "Main Camera" at start.
    engine::Ref<engine::GameObject> MainCamera;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<FollowCam>& t);
};
