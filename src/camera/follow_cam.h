#pragma once
// Keeps its object 50 m above the main camera.
#include "camera/main_camera_follower.h"
#include "engine/registry/registry.h"

class FollowCam : public MainCameraFollower {
  public:
    FollowCam() : MainCameraFollower({0, 50, 0}) {}
    static void describe(engine::TypeBuilder<FollowCam>& t);
};
