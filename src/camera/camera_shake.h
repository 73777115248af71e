#pragma once
// Shakes its object (the camera, when a landslide starts) around the pose it had when the shake
// began. The intensity falls by `shake_decay` every frame, not every second, so a shake is a fixed
// number of frames long.
//
// It shakes in the late step, after the views: the chase and mounted views place the camera in
// their own late step, and sit before this on the camera's object, so the jitter is what is drawn.
// A view that moved the camera this frame gives the pose to shake around (the camera keeps
// following a moving bus); where nothing moved it, the pose the shake began from does.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/registry/registry.h"

class CameraShake : public engine::Component {
  public:
    engine::Vec3 originPosition{0};
    engine::Quat originRotation{1, 0, 0, 0};
    float shake_decay = 0;
    float shake_intensity = 0;

    void Shake();

    void lateUpdate() override;
    static void describe(engine::TypeBuilder<CameraShake>& t);

  private:
    // The pose this wrote last frame: still in place, nothing else has moved the object since.
    engine::Vec3 wrotePosition_{0};
    engine::Quat wroteRotation_{1, 0, 0, 0};
    bool wrote_ = false;
};
