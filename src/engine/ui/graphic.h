#pragma once
// The base of everything a canvas draws: a colour and whether the pointer can hit it. Pointer
// hits ignore the colour's alpha, so a fully transparent graphic still catches touches (an
// invisible hit area over a control).
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/registry/registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;

class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    // The widget's corners in screen pixels (bottom-left, top-left, top-right, bottom-right).
    ScreenCorners screenCorners();
    // The canvas the graphic is drawn on; null when it is on none.
    Canvas* canvas() const;

    // A widget always has a rectangle to be drawn in: one is added when the object has none.
    void awake() override;
    static void describe(TypeBuilder<Graphic>& t);
};

}  // namespace engine
