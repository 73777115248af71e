/*
 * Draws a schematic map into a square overlay group whenever onOverlay() is called. Road strips
 * are measured once, in start(), from the box colliders of tagged objects and kept in roads_ as
 * flat middle lines with a width; the route, target and bus are looked up afresh at each draw.
 * World positions go through toMap(), which joins centre() and pixelsPerMetre(), so everything on
 * the map shares one origin and scale. Drawing runs from the ground through roads, route and
 * target to the bus.
 */
#include "camera/mini_map_guide.h"

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/path/waypoint_path.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"
#include "objectives/arrow_handler_script.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kRoadTag = "Road";
// A map of 120 m across when no camera says otherwise.
constexpr float kDefaultHalfSize = 60;
// The dots a line is drawn with, in pixels, and the markers.
constexpr float kRouteDot = 5;
constexpr float kTargetMarker = 14;
constexpr float kBusMarker = 8;
// How far inside the rim a target beyond the map is kept.
constexpr float kRimInset = 10;

// Drops the height: the result's y holds the world's z, so a Road's `a.y` is a z coordinate.
engine::Vec2 ground(engine::Vec3 p) {
    return {p.x, p.z};
}

}  // namespace

void MiniMapGuide::describe(engine::TypeBuilder<MiniMapGuide>& t) {
    t.field("miniMapCamera", &MiniMapGuide::miniMapCamera).field("offset", &MiniMapGuide::offset);
}
BUSLINE_COMPONENT(MiniMapGuide);

void MiniMapGuide::awake() {
    world().system<engine::Overlay>().add(*this);
}

void MiniMapGuide::start() {
    // Missing the camera is no more than a warning, because centre() and pixelsPerMetre() each
    // have a fallback.
    if (!miniMapCamera)
        engine::log::warn("MiniMapGuide on '{}': no mini-map camera; the map keeps to the bus",
                          gameObject().path());
    collectRoads();
}

void MiniMapGuide::collectRoads() {
    roads_.clear();
    for (engine::GameObject* o : world().findAllWithTag(kRoadTag)) {
        auto* box = o->getComponent<engine::BoxCollider>();
        if (!box) continue;
        const engine::Transform& t = o->transform();
        const engine::Vec3 c = box->center(), h = box->size() * 0.5f;
        const engine::Vec2 mid = ground(t.transformPoint(c));
        // The half extents go through the transform as points and the middle is subtracted, so the
        // object's rotation and scale are both in the result. An unscaled box of size (4, 1, 30)
        // gives lengths 2 and 15.
        const engine::Vec2 alongX = ground(t.transformPoint(c + engine::Vec3(h.x, 0, 0))) - mid;
        const engine::Vec2 alongZ = ground(t.transformPoint(c + engine::Vec3(0, 0, h.z))) - mid;
        // The longer ground axis becomes the middle line and the shorter one the width: half
        // lengths of 2 and 15 give ends 15 m either side of the middle and a width of 4.
        const bool xLong = glm::length(alongX) > glm::length(alongZ);
        const engine::Vec2 half = xLong ? alongX : alongZ;
        const float width = 2 * glm::length(xLong ? alongZ : alongX);
        roads_.push_back({mid - half, mid + half, width});
    }
}

engine::Vec3 MiniMapGuide::centre() const {
    if (miniMapCamera) return miniMapCamera->transform().position();
    if (GameplayScript* level = GameplayScript::gsh.get(); level && level->BUS)
        return level->BUS->transform().position();
    return engine::Vec3(0);
}

// Half the view's extent sets the scale: the default 60 gives 256 / 120, about 2.13 pixels per
// metre. The floor of 1 keeps a zero or negative camera size from breaking the division.
float MiniMapGuide::pixelsPerMetre() const {
    const float half = miniMapCamera && miniMapCamera->orthographic
                           ? miniMapCamera->orthographicSize
                           : kDefaultHalfSize;
    return kSize / (2 * std::max(half, 1.0f));
}

engine::Vec2 MiniMapGuide::toMap(engine::Vec3 world) const {
    // North up, east to the right, as the camera looking straight down sees it.
    const engine::Vec3 c = centre();
    const float s = pixelsPerMetre();
    // z is subtracted because screen y grows downwards. At the default scale a point 30 m east and
    // 30 m north of the centre lands at (192, 64).
    return {kSize / 2 + (world.x - c.x) * s, kSize / 2 - (world.z - c.z) * s};
}

engine::GameObject* MiniMapGuide::currentTarget() const {
    auto* guidance = world().findObjectOfType<ArrowHandlerScript>();
    // A target switched off in the scene, itself or through a parent, counts as no target.
    if (!guidance || !guidance->target || !guidance->target->activeInHierarchy()) return nullptr;
    return guidance->target.get();
}

std::vector<engine::Vec3> MiniMapGuide::routeAhead(engine::Vec3 from) const {
    GameplayScript* level = GameplayScript::gsh.get();
    // Level numbers count from 1. The test for less than 1 comes first, as a negative number cast
    // to size_t would turn into a huge one.
    if (!level || level->levelNumber < 1 || size_t(level->levelNumber) > level->levels.size())
        return {};
    engine::GameObject* group = level->levels[size_t(level->levelNumber - 1)].get();
    engine::GameObject* routeObject = group ? group->transform().find("Route") : nullptr;
    auto* path = routeObject ? routeObject->getComponent<engine::WaypointPath>() : nullptr;
    if (!path || path->count() < 2) return {};
    const std::vector<engine::Vec3> points = path->worldPoints();
    // The stretch nearest the bus, and the point on it.
    size_t best = 0;
    float bestDist = INFINITY;
    engine::Vec3 bestPoint = points[0];
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const engine::Vec2 a = ground(points[i]), b = ground(points[i + 1]), p = ground(from);
        const engine::Vec2 d = b - a;
        const float len2 = glm::dot(d, d);
        // The share of the stretch at which `from` projects onto it, held to 0..1 so that the
        // point stays between the ends. For a (0, 0), b (10, 0) and p (4, 3), t is 0.4 and the
        // distance 3. Two equal points have no direction, so t is 0.
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
        const float dist = glm::length(p - (a + d * t));
        if (dist < bestDist) {
            bestDist = dist;
            best = i;
            // t was measured on the ground but is applied to the full points, so the height is
            // interpolated too.
            bestPoint = points[i] + (points[i + 1] - points[i]) * t;
        }
    }
    std::vector<engine::Vec3> ahead{bestPoint};
    // With four points and best = 1, the result is the nearest point, then points 2 and 3. The end
    // of the nearest stretch is kept in any case, so a non-empty result has at least two points.
    ahead.insert(ahead.end(), points.begin() + long(best) + 1, points.end());
    return ahead;
}

void MiniMapGuide::onOverlay(engine::Overlay& overlay) {
    const engine::Vec2 screen = world().system<engine::Input>().screenSize();
    // On a 1920 x 1080 screen with offset 10 the square starts at (1674, 834). What follows is in
    // pixels from that corner.
    overlay.beginGroup({screen.x - kSize + offset, screen.y - kSize + offset, kSize, kSize});
    overlay.drawRect({0, 0, kSize, kSize}, kGround);
    const float s = pixelsPerMetre();
    const auto inView = [](engine::Vec2 p, float margin) {
        return p.x > -margin && p.y > -margin && p.x < kSize + margin && p.y < kSize + margin;
    };
    // A line drawn as overlapping squares of its width, which any heading allows.
    const auto band = [&](engine::Vec2 a, engine::Vec2 b, float side, engine::Color colour) {
        const float len = glm::length(b - a);
        const float step = std::max(side * 0.5f, 1.5f);
        // A side of 5 over 20 pixels gives a step of 2.5 and n = 8, hence nine squares with both
        // ends covered. When the ends coincide n is 0, and one square is drawn without dividing by
        // n.
        const int n = int(std::ceil(len / step));
        for (int i = 0; i <= n; ++i) {
            const engine::Vec2 p = n > 0 ? a + (b - a) * (float(i) / float(n)) : a;
            if (!inView(p, side)) continue;
            overlay.drawRect({p.x - side / 2, p.y - side / 2, side, side}, colour);
        }
    };
    for (const Road& r : roads_) {
        const engine::Vec2 a = toMap({r.a.x, 0, r.a.y}), b = toMap({r.b.x, 0, r.b.y});
        // At least 2 pixels wide, so that narrow roads stay visible at a small scale.
        band(a, b, std::max(r.width * s, 2.0f), kRoad);
    }
    GameplayScript* level = GameplayScript::gsh.get();
    engine::GameObject* bus = level ? level->BUS.get() : nullptr;
    if (bus && level->IsGameStarted) {
        const std::vector<engine::Vec3> ahead = routeAhead(bus->transform().position());
        for (size_t i = 0; i + 1 < ahead.size(); ++i)
            band(toMap(ahead[i]), toMap(ahead[i + 1]), kRouteDot, kRoute);
    }
    if (engine::GameObject* target = currentTarget()) {
        engine::Vec2 p = toMap(target->transform().position());
        // The square's last `offset` pixels lie beyond the screen's right and bottom edges.
        const float far = kSize - std::max(offset, 0.0f) - kRimInset;
        p.x = std::clamp(p.x, kRimInset, far);
        p.y = std::clamp(p.y, kRimInset, far);
        const float rim = kTargetMarker + 4;
        // The larger square goes first and shows as a 2 pixel border around the marker.
        overlay.drawRect({p.x - rim / 2, p.y - rim / 2, rim, rim}, kTargetRim);
        overlay.drawRect(
            {p.x - kTargetMarker / 2, p.y - kTargetMarker / 2, kTargetMarker, kTargetMarker},
            kTarget);
    }
    if (bus) {
        const engine::Vec2 p = toMap(bus->transform().position());
        overlay.drawRect({p.x - kBusMarker / 2, p.y - kBusMarker / 2, kBusMarker, kBusMarker},
                         kBus);
    }
    overlay.endGroup();
}
