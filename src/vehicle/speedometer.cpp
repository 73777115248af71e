#include "vehicle/speedometer.h"

#include "engine/registry/required.h"
#include "engine/scene/object.h"

#include <fmt/format.h>

#include <cmath>

void Speedometer::describe(engine::TypeBuilder<Speedometer>& t) {
    // Looked at on each step: a bus taken away in play leaves it as blank as one never wired.
    t.field("vehicleController", &Speedometer::vehicleController)
        .required("it shows nothing",
                  {.level = engine::LogLevel::Error, .at = engine::CheckAt::Use})
        .field("speedText", &Speedometer::speedText)
        .field("needle", &Speedometer::needle);
}
BUSLINE_COMPONENT(Speedometer);

std::string Speedometer::reading(float metresPerSecond) {
    // Negated so that NaN reads "0" too. A speed of 7.3 doubles to 14.6 and shows "15".
    if (!(metresPerSecond > 0)) return "0";
    // Whole numbers, halves away from zero.
    return fmt::format("{}", static_cast<long long>(std::round(2.0 * metresPerSecond)));
}

void Speedometer::fixedUpdate() {
    if (!vehicleController) {
        engine::checkRequired(*this, "vehicleController");
        return;
    }
    float v = vehicleController->speed();
    if (speedText) speedText->text = reading(v);
    if (needle) needle->transform().setLocalEulerAngles({0, 0, needleAngle(v)});
}
