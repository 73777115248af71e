#include "engine/render/face_tilt.h"

#include "engine/registry/required.h"
#include "engine/scene/object.h"

#include <cmath>

namespace engine {

void FaceTilt::describe(TypeBuilder<FaceTilt>& t) {
    t.field("viewer", &FaceTilt::viewer)
        .required("the face leans toward world -Z", {.at = CheckAt::Use})
        .field("angle", &FaceTilt::angle);
}
BUSLINE_COMPONENT(FaceTilt);

namespace {

bool level(Vec3 v) {
    return std::abs(v.x) + std::abs(v.z) > 1e-4f;
}

}  // namespace

void FaceTilt::lateUpdate() {
    if (GameObject* parent = transform().parent()) {
        const Vec3 along = parent->transform().forward();
        if (level(along)) pointing_ = math::heading(along);
    }
    if (viewer) {
        const Vec3 sight = transform().position() - viewer->transform().position();
        if (level(sight)) facing_ = math::heading(sight);
    } else {
        checkRequired(*this, "viewer");
    }
    // Turned to face along the line of sight, leaned back about that line's right axis, then
    // turned on within the leaned plane to the parent's heading.
    transform().setRotation(math::angleAxis(facing_, math::kUp) *
                            math::angleAxis(-angle, math::kRight) *
                            math::angleAxis(pointing_ - facing_, math::kUp));
}

}  // namespace engine
