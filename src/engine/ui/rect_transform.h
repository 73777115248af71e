#pragma once
// Screen-space UI layout. A widget's rectangle is placed inside its parent's rectangle by anchors
// (fractions of the parent's size), a pivot (the fraction of its own size that sits at its
// position) and the anchored position and size delta (in canvas units). The layout writes the
// result into the object's ordinary transform, as mainstream engines do: a canvas sits at the
// screen's centre scaled by its scale factor, so every widget's world position is its pivot in
// screen pixels (origin at the bottom-left corner, z unused), and the transform's rotation about
// z and its scale turn and scale the widget about its pivot. Code that moves a widget's transform
// (a tween sliding it to a marker) therefore moves it on screen, and the layout adopts the move
// into anchoredPosition the next time it runs.
//
// Before its first layout a widget's transform position counts only when it is not zero: a copy
// made with a position keeps it, while scene files leave UI positions out and use
// anchoredPosition. An object under a canvas without a RectTransform fills its parent's rectangle
// (offset by its own transform).
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/base/math.h"
#include "engine/registry/registry.h"

#include <array>
#include <optional>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Canvas;

// A rectangle in an object's own local space, whose origin is the object's pivot.
struct LocalRect {
    Vec2 min{0};
    Vec2 size{0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
};

// Screen-pixel corners: bottom-left, top-left, top-right, bottom-right (before any rotation).
using ScreenCorners = std::array<Vec3, 4>;

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Lays out the chain from the canvas down to this object and returns the rectangle's corners
    // in screen pixels. Off any canvas, the corners of the rectangle at the object's transform.
    ScreenCorners getWorldCorners();
    // The rectangle in the object's local space (canvas units), after layout.
    LocalRect rect();

    void awake() override;
    static void describe(TypeBuilder<RectTransform>& t);

    // Places the object inside `parent` (its parent's rectangle) and returns its own rectangle.
    LocalRect place(const LocalRect& parent);

private:
    Vec2 placed_{0};  // the local x, y the layout last wrote
    bool hasPlaced_ = false;
};

// The layout shared by widgets, the event system and the renderer.
namespace ui {

// The component of exactly type T on `o` (T final, so no subclass can be missed): the layout
// looks these up for every widget every frame, and a type check is cheaper than a cast.
template <typename T>
T* exactComponent(const GameObject& o) {
    static_assert(std::is_final_v<T>);
    for (const auto& c : o.components())
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    return nullptr;
}

// The topmost canvas above `o` (or on it); null when `o` is on no canvas.
Canvas* rootCanvas(const GameObject& o);
// Lays out the chain from `o`'s root canvas down to `o` and returns `o`'s local rectangle;
// nothing when `o` is on no canvas.
std::optional<LocalRect> layOut(GameObject& o);
// The rectangle of `o` at its parent's rectangle `parent` (no RectTransform: the parent's).
LocalRect placeIn(GameObject& o, const LocalRect& parent);
// The four corners of `r` through `o`'s transform, in screen pixels.
ScreenCorners corners(const GameObject& o, const LocalRect& r);
// Whether `p` lies inside the quadrilateral (edges included); false for a degenerate one.
bool contains(const ScreenCorners& c, Vec2 p);
Vec2 center(const ScreenCorners& c);

}  // namespace ui
}  // namespace engine
