#include "camera/follow_driven_vehicle.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "vehicle/vehicle_handover.h"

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
}
