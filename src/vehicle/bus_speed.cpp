#include "vehicle/bus_speed.h"

#include "core/pref_keys.h"
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <cmath>

BUSLINE_COMPONENT(busSpeed);

void busSpeed::awake() {
    // Rewritten every frame and meaningless after a restart: not worth a disk write of its own.
    for (const char* key : PrefKeys::perFrame) world().prefs().setVolatile(key);
}

void busSpeed::update() {
    float metresPerSecond = 0;
    if (auto* vc = getComponent<engine::VehicleController>())
        metresPerSecond = vc->speed();
    else if (auto* rb = getComponent<engine::Rigidbody>())
        metresPerSecond = glm::length(rb->velocity());
    // km/h of the speed along the bus, either way: standing is below 1 km/h, moving above 5 km/h.
    world().prefs().setFloat(PrefKeys::CarSpeed, std::abs(metresPerSecond) * 3.6f);
}
