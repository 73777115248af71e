/*
 * Turns pointer presses, drags and key steps into one clamped value, and shows it as a fill amount
 * and a handle position. Both kinds of input end in setValue, which redraws before it tells the
 * listeners. awake repairs the range first, because fraction divides by its width.
 */
#include "engine/ui/slider.h"

#include "engine/scene/object.h"
#include "engine/ui/pointer_hooks.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("step", &Slider::step)
        .field("fill", &Slider::fill)
        .field("handle", &Slider::handle)
        .op("stepBy", &Slider::stepBy);
}
BUSLINE_COMPONENT(Slider);

void Slider::awake() {
    // Negated so that a NaN maxValue is replaced too; a plain <= test would let it through.
    if (!(maxValue > minValue)) maxValue = minValue + 1;
    value = std::clamp(std::isfinite(value) ? value : minValue, minValue, maxValue);
    PointerHooks& hooks = PointerHooks::of(gameObject());
    hooks.addPointerDown([this](const PointerEventData& e) { pointAt(e.position); });
    hooks.addDrag([this](const PointerEventData& e) { pointAt(e.position); });
    show();
}

float Slider::fraction() const { return (value - minValue) / (maxValue - minValue); }

void Slider::setValue(float v) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, minValue, maxValue);
    if (v == value) return;
    value = v;
    show();
    // Iterates a copy, so a listener may add another without invalidating the loop; the newcomer
    // first hears the next change.
    auto heard = listeners_;
    for (auto& l : heard) l(value);
}

void Slider::stepBy(int steps) {
    // Keys land on whole steps, so a few presses always reach the ends and the marks between.
    const float s = step > 0 ? step : (maxValue - minValue) / 10;
    // With range 0..1, step 0.1 and value 0.34, at is 3, so one step up gives 0.4.
    const float at = std::round((value - minValue) / s);
    setValue(minValue + (at + float(steps)) * s);
}

void Slider::pointAt(Vec2 screen) {
    auto* r = gameObject().getComponent<RectTransform>();
    if (!r) return;
    const ScreenCorners c = r->getWorldCorners();
    const float left = c[0].x, right = c[3].x;
    if (right - left < 1) return;
    setValue(minValue + std::clamp((screen.x - left) / (right - left), 0.0f, 1.0f) * (maxValue - minValue));
}

// Picks up a value written straight to the field, without telling listeners, and a changed track
// width.
void Slider::lateUpdate() { show(); }

void Slider::show() {
    const float t = std::clamp(fraction(), 0.0f, 1.0f);
    if (Image* f = fill.get()) f->setFillAmount(t);
    if (RectTransform* h = handle.get()) {
        auto* r = gameObject().getComponent<RectTransform>();
        const float width = r ? r->rect().size.x : 0;
        // Offset from the middle: t 0.75 on a width of 200 gives 50.
        h->anchoredPosition.x = (t - 0.5f) * width;
    }
}

}  // namespace engine
