/*
 * Registers the follower together with the camera field it inherits.
 */
#include "camera/snowfollowcam.h"

void snowfollowcam::describe(engine::TypeBuilder<snowfollowcam>& t) {
    t.field("MainCamera", &snowfollowcam::MainCamera);
}
BUSLINE_COMPONENT(snowfollowcam);
