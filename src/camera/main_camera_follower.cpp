/*
 * Looks up the main camera once at start, then sets its own position to the camera's plus an
 * offset on each update, or stays put without one.
 */
#include "camera/main_camera_follower.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

void MainCameraFollower::start() {
    MainCamera = world().find("Main Camera");
    if (!MainCamera)
        engine::log::warn("{} on '{}': no active object 'Main Camera' to follow", typeName(),
                          gameObject().path());
}

void MainCameraFollower::update() {
    if (!MainCamera) return;
    transform().setPosition(MainCamera->transform().position() + offset_);
}
