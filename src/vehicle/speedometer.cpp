#include "vehicle/speedometer.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"

#include <fmt/format.h>

#include <cmath>

void Speedometer::describe(engine::TypeBuilder<Speedometer>& t) {
    t.field("vehicleController", &Speedometer::vehicleController)
        .field("speedText", &Speedometer::speedText)
        .field("needle", &Speedometer::needle);
}
BUSLINE_COMPONENT(Speedometer);

std::string Speedometer::reading(float metresPerSecond) {
    if (!(metresPerSecond > 0)) return "0";
    // Whole numbers, halves away from zero.
    return fmt::format("{}", static_cast<long long>(std::round(2.0 * metresPerSecond)));
}

void Speedometer::fixedUpdate() {
    if (!vehicleController) {
        if (!warned_)
            engine::log::error(
                "Speedometer on '{}': vehicleController is not set; it shows nothing",
                gameObject().path());
        warned_ = true;
        return;
    }
    float v = vehicleController->speed();
    if (speedText) speedText->text = reading(v);
    if (needle) needle->transform().setLocalEulerAngles({0, 0, needleAngle(v)});
}
