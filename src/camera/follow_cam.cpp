#include "camera/follow_cam.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace {
constexpr engine::Vec3 kAboveCamera{0, 50, 0};
}

void FollowCam::describe(engine::TypeBuilder<FollowCam>& t) {
    t.field("MainCamera", &FollowCam::MainCamera);
}
BUSLINE_COMPONENT(FollowCam);

void FollowCam::start() {
    MainCamera = world().find("Main Camera");
    if (!MainCamera)
        engine::log::warn("FollowCam on '{}': no active object 'Main Camera' to follow",
                          gameObject().path());
}

void FollowCam::update() {
    if (!MainCamera) return;
    transform().setPosition(MainCamera->transform().position() + kAboveCamera);
}
