/*
 * Registers the component with its camera field and its Next operation.
 */
#include "camera/camera_changer.h"

void CameraChanger::describe(engine::TypeBuilder<CameraChanger>& t) {
    t.field("mainCam", &CameraChanger::mainCam).op("Next", &CameraChanger::Next);
}
BUSLINE_COMPONENT(CameraChanger);
