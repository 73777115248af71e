/*
 * Registers the picture's scene fields and keeps the fill amount within range, with the registered
 * property naming the same clamping setter that code calls.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("overrideSprite", &Image::overrideSprite)
        // "type" names the component itself in scene files.
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .op("SetFillAmount", &Image::setFillAmount);
}
BUSLINE_COMPONENT(Image);

void Image::setFillAmount(float amount) {
    // The not-a-number test comes first because std::clamp would return such a value unchanged;
    // 1.5 becomes 1.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
