#pragma once
// Shakes its object (the camera, when a landslide starts) around the pose it had when the shake
// began. The intensity falls by `shake_decay` every frame, not every second, so a shake is a fixed
// number of frames long. It moves the object in the ordinary update step; a view that places the
// camera in the late step therefore wins over it.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class CameraShake : public engine::Component {
  public:
    engine::Vec3 originPosition{0};
    engine::Quat originRotation{1, 0, 0, 0};
    float shake_decay = 0;
    float shake_intensity = 0;

    void Shake();

    void update() override;
    static void describe(engine::TypeBuilder<CameraShake>& t);
};
