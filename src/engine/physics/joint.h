#pragma once
// A ball joint between the rigid body on its own object and another body: the two anchor points
// are held together (the way a drawbar eye sits on a tow pin), and the bodies turn freely about
// them. A trailer hitched to a tractor is one. The joint lives while it is enabled and both bodies
// are in the simulation; it follows either body when the physics rebuilds it (a kinematic switch,
// a new collider), so a paused tractor keeps its trailer.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

namespace engine {

class Joint : public Component {
public:
    // The object whose Rigidbody this one is joined to.
    Ref<GameObject> connectedBody;
    // The pivot in this object's space, and in the connected object's space.
    Vec3 anchor{0};
    Vec3 connectedAnchor{0};
    // Whether the two bodies still collide with each other (off: a trailer's nose may swing
    // under the tractor's tail).
    bool enableCollision = false;

    // World position of each anchor as the bodies stand now.
    Vec3 worldAnchor() const;
    Vec3 worldConnectedAnchor() const;
    // Whether the Bullet constraint is in place (both bodies live, the joint enabled).
    bool isJoined() const;

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<Joint>& t);
};

}  // namespace engine
