#pragma once
// A screen-space canvas: the root of a tree of widgets drawn over the 3D view. It covers the whole
// screen and scales its contents from a reference resolution to the current screen size, as
// mainstream engines' "scale with screen size" does, by `screenMatchMode`:
//   - expand (the default): by the smaller of the width and height ratios, so the canvas is at
//     least the reference resolution in both directions and a layout designed for it, anchored
//     to the edges, fits every window shape;
//   - shrink: by the larger ratio (the canvas is at most the reference size);
//   - matchWidthOrHeight: the two ratios blended logarithmically by matchWidthOrHeight (0 =
//     follow the width, 1 = follow the height).
//
// Canvases draw in ascending sortOrder (equal orders in hierarchy order); within a canvas, later
// siblings and children draw over earlier ones. A canvas below another canvas is laid out and
// drawn as part of its parent's tree; its own sortOrder is not used. Canvases are meant to be
// root objects (or children of unscaled, unturned objects): the layout places the canvas object
// at the screen's centre with a uniform scale of scaleFactor().
#include "engine/base/math.h"
#include "engine/registry/registry.h"
#include "engine/render/named_enum.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class ScreenMatchMode { Expand, Shrink, MatchWidthOrHeight };

template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::pair<ScreenMatchMode, const char*> list[] = {
        {ScreenMatchMode::Expand, "expand"},
        {ScreenMatchMode::Shrink, "shrink"},
        {ScreenMatchMode::MatchWidthOrHeight, "matchWidthOrHeight"}};
};
template <>
struct FieldCodec<ScreenMatchMode> : NamedEnumCodec<ScreenMatchMode> {};

class Canvas final : public Component {
public:
    int sortOrder = 0;
    Vec2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f;

    // Canvas units to screen pixels for the current screen size.
    float scaleFactor() const;
    static float scaleFor(Vec2 screen, Vec2 reference, float match);
    static float scaleFor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match);

    // Places the canvas over the screen and returns its rectangle in canvas units.
    LocalRect placeOnScreen();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Canvas>& t);
};

}  // namespace engine
