#include "camera/snowfollowcam.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace {
constexpr engine::Vec3 kAboveCamera{0, 10, 0};
}

void snowfollowcam::describe(engine::TypeBuilder<snowfollowcam>& t) {
    t.field("MainCamera", &snowfollowcam::MainCamera);
}
BUSLINE_COMPONENT(snowfollowcam);

void snowfollowcam::start() {
    MainCamera = world().find("Main Camera");
    if (!MainCamera)
        engine::log::warn("snowfollowcam on '{}': no active object 'Main Camera' to follow",
                          gameObject().path());
}

void snowfollowcam::update() {
    if (!MainCamera) return;
    transform().setPosition(MainCamera->transform().position() + kAboveCamera);
}
