/*
 * Turns a camera's fields and its object's transform into the matrices and the sky used for
 * drawing. Enabling the component puts it in RenderScene's camera list and disabling takes it out,
 * and main() searches that list. worldToViewportPoint() runs a point through both matrices.
 */
#include "engine/render/camera.h"

#include "engine/scene/object.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_settings.h"
#include "engine/render/skybox.h"
#include "engine/scene/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("allowMSAA", &Camera::allowMSAA)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("rect", &Camera::rect)
        .field("targetTexture", &Camera::targetTexture)
        .field("targetTextureSize", &Camera::targetTextureSize);
}
BUSLINE_COMPONENT(Camera);

Camera* Camera::main(World& world) {
    auto* scene = world.findSystem<RenderScene>();
    if (!scene) return nullptr;
    for (const auto& r : scene->cameras_)
        if (r && r->gameObject().compareTag("MainCamera")) return r.get();
    return nullptr;
}

MaterialPtr Camera::skyMaterial() const {
    // A Skybox that is disabled or has no material does not hide the scene's sky. The result is
    // null when neither gives one.
    if (auto* sky = getComponent<Skybox>(); sky && sky->enabled() && sky->material)
        return sky->material;
    auto* settings = world().findSystem<RenderSettings>();
    return settings ? settings->skybox : nullptr;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is fixed at 1, so scaling the camera's object does not stretch the view.
    Mat4 cameraToWorld = math::trs(t.position(), t.rotation(), Vec3(1));
    // The flip is applied last, in eye space: a point 5 m ahead has z = +5 in the camera's own
    // frame and leaves with z = -5.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix(float aspect, float farLimit) const {
    float a = aspect > 0 ? aspect : 1.0f;
    // The limits keep the matrix from dividing by zero: near is at least 0.0001 and far lies at
    // least 0.001 beyond it. With near 0.3 and far 0.1, far becomes 0.301.
    float n = std::max(nearClipPlane, 1e-4f);
    float far = farLimit > 0 ? std::min(farClipPlane, farLimit) : farClipPlane;
    float f = std::max(far, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, n, f);
    }
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspective(fov * math::kDeg2Rad, a, n, f);
}

Vec3 Camera::worldToViewportPoint(Vec3 world, float aspect) const {
    Vec4 clip = projectionMatrix(aspect) * viewMatrix() * Vec4(world, 1);
    // Measured along the forward axis, not in a straight line to the point.
    float distance = glm::dot(world - transform().position(), transform().forward());
    // In perspective, w is near zero for a point level with the camera, where the division has no
    // useful result; the middle of the view stands in. Behind the camera w is negative, so x and y
    // come out mirrored and callers must look at z first.
    if (std::abs(clip.w) < 1e-9f) return {0.5f, 0.5f, distance};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, distance};
}

void Camera::onEnable() {
    auto& scene = world().system<RenderScene>();
    scene.add(scene.cameras_, *this);
}

void Camera::onDisable() {
    // Unlike onEnable, this copes with a world that has no RenderScene.
    if (auto* scene = world().findSystem<RenderScene>()) scene->remove(scene->cameras_, *this);
}

}  // namespace engine
