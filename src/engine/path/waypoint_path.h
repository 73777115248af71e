#pragma once
// A route as a list of points. `points` are in the path object's own frame (they move, turn and
// scale with it); when the list is empty the object's children, in order, are the waypoints, so a
// level designer can drag them about in the scene.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/registry/registry.h"

#include <vector>

namespace engine {

class WaypointPath : public Component {
public:
    std::vector<Vec3> points;

    int count() const;
    // Waypoint i in world space (0 <= i < count()).
    Vec3 worldPoint(int i) const;
    std::vector<Vec3> worldPoints() const;
    // Metres along the waypoints, with the way back from the last to the first when `closed`.
    float length(bool closed = false) const;

    static void describe(TypeBuilder<WaypointPath>& t);
};

}  // namespace engine
