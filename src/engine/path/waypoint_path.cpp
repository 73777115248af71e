/*
 * Positions and length both go through count() and worldPoint(), so the choice between `points`
 * and the children is the same for all of them.
 */
#include "engine/path/waypoint_path.h"

#include "engine/scene/object.h"

namespace engine {

void WaypointPath::describe(TypeBuilder<WaypointPath>& t) {
    t.field("points", &WaypointPath::points);
}
BUSLINE_COMPONENT(WaypointPath);

int WaypointPath::count() const {
    return points.empty() ? transform().childCount() : int(points.size());
}

Vec3 WaypointPath::worldPoint(int i) const {
    if (!points.empty()) return transform().transformPoint(points[size_t(i)]);
    return transform().child(i)->transform().position();
}

std::vector<Vec3> WaypointPath::worldPoints() const {
    std::vector<Vec3> out;
    int n = count();
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) out.push_back(worldPoint(i));
    return out;
}

float WaypointPath::length(bool closed) const {
    auto p = worldPoints();
    float sum = 0;
    for (size_t i = 1; i < p.size(); ++i) sum += glm::distance(p[i - 1], p[i]);
    // Two waypoints 3 m apart give 6 when closed, out and back; a lone waypoint has no way back
    // and stays 0.
    if (closed && p.size() > 1) sum += glm::distance(p.back(), p.front());
    return sum;
}

}  // namespace engine
