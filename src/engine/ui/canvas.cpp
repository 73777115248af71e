/*
 * Works out how many screen pixels one canvas unit covers and places the canvas object to fill the
 * screen. awake replaces unusable settings, and enabling or disabling registers the canvas with
 * the EventSystem or takes it out. The EventSystem calls placeOnScreen each time it walks the
 * widgets, which is when a new screen size takes effect.
 */
#include "engine/ui/canvas.h"

#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/ui/event_system.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}
BUSLINE_COMPONENT(Canvas);

float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match) {
    // An empty screen or reference gives 1, which keeps the logarithms defined and lets
    // placeOnScreen divide by the scale.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // In logarithms, doubling and halving cancel out: 2560x360 against 1280x720 gives 1 and -1, so
    // a match of 0.5 yields a scale of 1, where a plain average of the ratios would give 1.25.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(math::lerp(logWidth, logHeight, math::clamp01(match)));
}

float Canvas::scaleFor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    switch (mode) {
        // With 1920x1440 against 1280x720 the ratios are 1.5 and 2: Expand takes 1.5, for a canvas
        // of 1280x960.
        case ScreenMatchMode::Expand:
            return std::min(screen.x / reference.x, screen.y / reference.y);
        case ScreenMatchMode::Shrink:
            return std::max(screen.x / reference.x, screen.y / reference.y);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    return scaleFor(screen, reference, match);
}

float Canvas::scaleFactor() const {
    return scaleFor(world().system<Input>().screenSize(), referenceResolution, screenMatchMode,
                    matchWidthOrHeight);
}

void Canvas::awake() {
    // Written as a negated test so that NaN fails it too.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) {
        log::error(
            "Canvas on '{}': referenceResolution [{}, {}] must be positive; using [1280, 720]",
            gameObject().path(), referenceResolution.x, referenceResolution.y);
        referenceResolution = {1280, 720};
    }
    if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1)) {
        log::warn("Canvas on '{}': matchWidthOrHeight {} is outside 0..1; clamped",
                  gameObject().path(), matchWidthOrHeight);
        matchWidthOrHeight = math::clamp01(matchWidthOrHeight);
    }
}

void Canvas::onEnable() {
    world().system<EventSystem>().addCanvas(*this);
}
void Canvas::onDisable() {
    // Disabling also works in a world that has no EventSystem, hence the lookup that may return
    // null.
    if (auto* es = world().findSystem<EventSystem>()) es->removeCanvas(*this);
}

LocalRect Canvas::placeOnScreen() {
    Vec2 screen = world().system<Input>().screenSize();
    float s = scaleFactor();
    Transform& t = transform();
    Vec3 centre(screen * 0.5f, 0);
    if (t.position() != centre) t.setPosition(centre);
    if (t.localScale() != Vec3(s)) t.setLocalScale(Vec3(s));
    if (t.localRotation() != Quat(1, 0, 0, 0)) t.setLocalRotation(Quat(1, 0, 0, 0));
    // The rectangle is centred on the object: 1920x1080 at scale 1.5 gives 1280x720 starting at
    // (-640, -360).
    Vec2 size = screen / s;
    return {-size * 0.5f, size};
}

}  // namespace engine
