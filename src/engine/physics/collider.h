#pragma once
// The base of every collider. A collider belongs to the nearest rigid body on its own object or an
// ancestor (all of a body's solid colliders form one compound shape); with no body above it, it is
// static. Trigger colliders report overlaps instead of pushing.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

// A box in the collider's own object space: what a solid or trigger collider occupies.
struct ColliderBox {
    Vec3 center{0};
    Vec3 size{1};
};

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // The rigid body this collider moves with; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The volume this collider occupies; false for colliders that have none (wheels).
    virtual bool box(ColliderBox& out) const { return false; }

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<Collider>& t);

protected:
    // The volume changed; whatever holds it in the physics is rebuilt before the next step.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    ColliderProxy* proxy_ = nullptr;
};

}  // namespace engine
