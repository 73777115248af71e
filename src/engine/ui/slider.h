#pragma once
// A horizontal slider: a value between `minValue` and `maxValue` that a pointer sets by pressing
// or dragging anywhere along the slider's width, and a key steps (stepBy, for a focused slider).
// The value shows as the fill amount of `fill` (a horizontally filled image) and the place of
// `handle` along the width. Put it on the track's object, beside the track's raycast image:
//   {"type": "Slider", "fill": {"ref": "musicFill", "component": "Image"},
//    "handle": {"ref": "musicKnob", "component": "RectTransform"}, "step": 0.1}
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <functional>
#include <vector>

namespace engine {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 1;
    float step = 0.1f;  // one key press, in value units
    Ref<Image> fill;
    Ref<RectTransform> handle;

    // Clamped to the range; listeners hear a change.
    void setValue(float v);
    void stepBy(int steps);
    // Code that follows the value: called with the new value on every change.
    void addListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
    // The value as a fraction of the range, 0..1.
    float fraction() const;

    void awake() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<Slider>& t);

private:
    void pointAt(Vec2 screen);
    void show();
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
