/*
 * Gives a drawable widget its rectangle and finds where that lies on screen, through the shared
 * layout functions.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/object.h"
#include "engine/ui/canvas.h"

namespace engine {

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}
BUSLINE_COMPONENT(Graphic);

void Graphic::awake() {
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

ScreenCorners Graphic::screenCorners() {
    auto* rt = getComponent<RectTransform>();
    if (rt) return rt->getWorldCorners();
    // Off any canvas the empty rectangle puts all four corners at the object's own position.
    return ui::corners(gameObject(), ui::layOut(gameObject()).value_or(LocalRect{}));
}

Canvas* Graphic::canvas() const {
    return ui::rootCanvas(gameObject());
}

}  // namespace engine
