/*
 * Works out where widgets lie on screen. layOut() climbs to the topmost canvas, takes its
 * rectangle, then goes back down, where each RectTransform's place() writes its transform and
 * hands its own rectangle to the next object. The parent must come first, because anchors are
 * fractions of its rectangle. corners() then carries the result through the transform into screen
 * pixels, which contains() and center() work on.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/object.h"
#include "engine/ui/canvas.h"

#include <cmath>
#include <vector>

namespace engine {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}
BUSLINE_COMPONENT(RectTransform);

// Placed at once, so that the widget's world position is right before any start().
void RectTransform::awake() {
    ui::layOut(gameObject());
}

LocalRect RectTransform::place(const LocalRect& parent) {
    Vec2 lo = parent.min + parent.size * anchorMin;
    Vec2 hi = parent.min + parent.size * anchorMax;
    Vec2 reference = lo + (hi - lo) * pivot;
    Transform& t = transform();
    Vec3 local = t.localPosition();
    // Someone moved the transform since the last layout (or placed a copy somewhere before its
    // first one): that is the new position.
    bool moved = hasPlaced_ ? (local.x != placed_.x || local.y != placed_.y)
                            : (local.x != 0 || local.y != 0);
    // Solved from the sum below, so a move is kept and not overwritten: with reference x 10 and
    // placed_ x 30, a transform moved to x 45 gives anchoredPosition x 35 and want x 45.
    if (moved) anchoredPosition = Vec2(local.x, local.y) - reference;
    Vec2 want = reference + anchoredPosition;
    if (local.x != want.x || local.y != want.y) t.setLocalPosition(Vec3(want, local.z));
    placed_ = want;
    hasPlaced_ = true;
    Vec2 size = (hi - lo) + sizeDelta;
    // The pivot is the local origin: size 100 x 40 with pivot (0.5, 0) gives min (-50, 0).
    return {-pivot * size, size};
}

LocalRect RectTransform::rect() {
    if (auto r = ui::layOut(gameObject())) return *r;
    // Without a canvas there is no parent rectangle for the anchors, so sizeDelta alone is the
    // size.
    return {-pivot * sizeDelta, sizeDelta};
}

ScreenCorners RectTransform::getWorldCorners() {
    return ui::corners(gameObject(), rect());
}

namespace ui {

Canvas* rootCanvas(const GameObject& o) {
    Canvas* found = nullptr;
    for (const GameObject* at = &o; at; at = at->parent())
        if (auto* c = exactComponent<Canvas>(*at)) found = c;
    return found;
}

std::optional<LocalRect> layOut(GameObject& o) {
    Canvas* canvas = rootCanvas(o);
    if (!canvas) return std::nullopt;
    std::vector<GameObject*> chain;
    // Ends at the canvas's object, which rootCanvas() found on this same parent chain.
    for (GameObject* at = &o; at != &canvas->gameObject(); at = at->parent()) chain.push_back(at);
    LocalRect r = canvas->placeOnScreen();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = placeIn(**it, r);
    return r;
}

LocalRect placeIn(GameObject& o, const LocalRect& parent) {
    if (auto* rt = exactComponent<RectTransform>(o)) return rt->place(parent);
    return parent;
}

ScreenCorners corners(const GameObject& o, const LocalRect& r) {
    Mat4 m = o.transform().localToWorld();
    Vec2 lo = r.min, hi = r.max();
    const Vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    ScreenCorners out;
    for (int i = 0; i < 4; ++i) out[size_t(i)] = Vec3(m * Vec4(local[i], 0, 1));
    return out;
}

bool contains(const ScreenCorners& c, Vec2 p) {
    float area = 0;
    for (size_t i = 0; i < 4; ++i) {
        const Vec3& a = c[i];
        const Vec3& b = c[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    // A flattened widget has no inside; with an area of 0 each product below would be 0 and let
    // any point pass.
    if (std::abs(area) < 1e-6f) return false;
    // Inside a convex quadrilateral the point is on the same side of every edge.
    for (size_t i = 0; i < 4; ++i) {
        const Vec3& a = c[i];
        const Vec3& b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // The area's sign makes this work for both windings, as a mirrored widget reverses its
        // corner order.
        if (cross * area < 0) return false;
    }
    return true;
}

Vec2 center(const ScreenCorners& c) {
    return Vec2(c[0].x + c[1].x + c[2].x + c[3].x, c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f;
}

}  // namespace ui
}  // namespace engine
