/*
 * The setters refuse non-finite values and pass over unchanged ones, so the physics is told to
 * rebuild only for a real change; box() then hands it the stored values.
 */
#include "engine/physics/box_collider.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"

#include <cmath>

namespace engine {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>()
        .property("center", &BoxCollider::center, &BoxCollider::setCenter)
        .property("size", &BoxCollider::size, &BoxCollider::setSize);
}
BUSLINE_COMPONENT(BoxCollider);

void BoxCollider::setCenter(Vec3 c) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        log::error("BoxCollider on '{}': center [{}, {}, {}] is not a number; the center stays",
                   gameObject().path(), c.x, c.y, c.z);
        return;
    }
    if (c == center_) return;
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) {
        log::error("BoxCollider on '{}': size [{}, {}, {}] is not a number; the size stays",
                   gameObject().path(), s.x, s.y, s.z);
        return;
    }
    // NaN compares false with 0, so the finite check has to come first. The sign goes before the
    // comparison below: (-1, 2, 1) set over (1, 2, 1) is no change.
    if (s.x < 0 || s.y < 0 || s.z < 0) {
        log::warn("BoxCollider on '{}': negative size [{}, {}, {}] taken as its absolute value",
                  gameObject().path(), s.x, s.y, s.z);
        s = glm::abs(s);
    }
    if (s == size_) return;
    size_ = s;
    shapeChanged();
}

// Unscaled: worldBox() applies the object's scale and a minimum thickness, so a zero side is
// allowed here.
bool BoxCollider::box(ColliderBox& out) const {
    out.center = center_;
    out.size = size_;
    return true;
}

}  // namespace engine
