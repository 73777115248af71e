/*
 * Registers the follower together with the camera field it inherits.
 */
#include "camera/follow_cam.h"

void FollowCam::describe(engine::TypeBuilder<FollowCam>& t) {
    t.field("MainCamera", &FollowCam::MainCamera);
}
BUSLINE_COMPONENT(FollowCam);
