/*
 * Passes the driving to the vehicle the scene's VehicleHandover picks, then lengthens the chase
 * view to suit what that vehicle tows. The handover has to come first, because the fitting reads
 * the chase view's target.
 */
#include "camera/follow_driven_vehicle.h"

#include "camera/cam_smooth_follow.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/joint.h"
#include "engine/scene/world.h"
#include "vehicle/vehicle_handover.h"

#include <glm/geometric.hpp>

#include <algorithm>

void FollowDrivenVehicle::describe(engine::TypeBuilder<FollowDrivenVehicle>& t) {
    t.op("ChangeTarget", &FollowDrivenVehicle::ChangeTarget)
        .op("ChangeTargetWithCar", &FollowDrivenVehicle::ChangeTargetWithCar);
}
BUSLINE_COMPONENT(FollowDrivenVehicle);

void FollowDrivenVehicle::ChangeTarget() {
    auto* handover = world().findObjectOfType<VehicleHandover>();
    if (!handover) {
        engine::log::error("FollowDrivenVehicle on '{}': no VehicleHandover in the scene; the "
                           "camera stays on its vehicle",
                           gameObject().path());
        return;
    }
    handover->takeOverShown();
    fitChaseToTow();
}

namespace {
// Beyond the towed body's origin, to its tail; and how much higher per metre of tow.
constexpr float kTowTail = 4.0f;
constexpr float kRisePerMetre = 0.2f;
}  // namespace

void FollowDrivenVehicle::fitChaseToTow() {
    auto* chase = getComponent<CamSmoothFollow>();
    if (!chase || !chase->target) return;
    // The untowed distance and height are taken once; reading them again on a later call would add
    // one tow on top of another.
    if (!haveBase_) {
        haveBase_ = true;
        baseDistance_ = chase->distance;
        baseHeight_ = chase->height;
    }
    const engine::Transform& front = chase->target->transform();
    float tow = 0;
    for (engine::Joint* joint : world().findObjectsOfType<engine::Joint>()) {
        // Only joints connected straight to the followed vehicle count, so a second trailer hung
        // on the first adds nothing.
        if (joint->connectedBody.get() != chase->target.get()) continue;
        const engine::Vec3 back = front.position() - joint->transform().position();
        // Measures along the vehicle's forward axis and keeps the longest: a trailer origin 8 m
        // behind gives 12 m with the tail.
        tow = std::max(tow, glm::dot(back, front.forward()) + kTowTail);
    }
    // For a 12 m tow, a base of 10 m back and 5 m up becomes 22 m and 7.4 m. With no tow the base
    // values return.
    chase->distance = baseDistance_ + tow;
    chase->height = baseHeight_ + tow * kRisePerMetre;
    if (tow > 0)
        engine::log::info("FollowDrivenVehicle: '{}' tows {:.1f} m; the chase view trails it at "
                          "{:.1f} m, {:.1f} m up",
                          chase->target->path(), tow, chase->distance, chase->height);
}
