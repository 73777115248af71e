#include "camera/camera_shake.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace {
constexpr float kDecayPerFrame = 0.005f;
constexpr float kStartIntensity = 0.09f;
// The rotation jitters less than the position: a fifth of the intensity per quaternion component.
constexpr float kRotationShare = 0.2f;
}  // namespace

void CameraShake::describe(engine::TypeBuilder<CameraShake>& t) {
    t.field("originPosition", &CameraShake::originPosition)
        .field("originRotation", &CameraShake::originRotation)
        .field("shake_decay", &CameraShake::shake_decay)
        .field("shake_intensity", &CameraShake::shake_intensity)
        .op("Shake", &CameraShake::Shake);
}
BUSLINE_COMPONENT(CameraShake);

void CameraShake::Shake() {
    originPosition = transform().position();
    originRotation = transform().rotation();
    shake_decay = kDecayPerFrame;
    shake_intensity = kStartIntensity;
    wrote_ = false;
}

void CameraShake::lateUpdate() {
    if (shake_intensity <= 0) return;
    engine::Transform& t = transform();
    // A view placed the camera anew this frame: shake around where it put it.
    if (!wrote_ || t.position() != wrotePosition_ || t.rotation() != wroteRotation_) {
        originPosition = t.position();
        originRotation = t.rotation();
    }
    engine::Random& random = world().random();
    const float i = shake_intensity;
    engine::Vec3 pos = originPosition + random.insideUnitSphere() * i;
    // Drawn in the order x, y, z, w, so a seeded run repeats.
    const float dx = random.range(-i, i) * kRotationShare;
    const float dy = random.range(-i, i) * kRotationShare;
    const float dz = random.range(-i, i) * kRotationShare;
    const float dw = random.range(-i, i) * kRotationShare;
    const engine::Quat& o = originRotation;
    engine::Quat rot(o.w + dw, o.x + dx, o.y + dy, o.z + dz);
    t.setPositionAndRotation(pos, glm::normalize(rot));
    wrotePosition_ = t.position();
    wroteRotation_ = t.rotation();
    wrote_ = true;
    shake_intensity -= shake_decay;
}
