#pragma once
// Keeps the snowfall 10 m above the main camera, so it always falls into view.
#include "camera/main_camera_follower.h"
#include "engine/registry/registry.h"

class snowfollowcam : public MainCameraFollower {
  public:
    snowfollowcam() : MainCameraFollower({0, 10, 0}) {}
    static void describe(engine::TypeBuilder<snowfollowcam>& t);
};
