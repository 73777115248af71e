#include "engine/physics/physics_world.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/ray_query.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/wheel_solver.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

using bt::toBt;
using bt::toGlm;

namespace {

constexpr int kBodyKind = 1;
constexpr int kColliderKind = 2;
constexpr float kGravity = -9.81f;
// Solid points closer than this count as touching; Bullet keeps points a hair apart.
constexpr float kContactSlop = 0.01f;
// Bullet needs some thickness; flat boxes get this much.
constexpr float kMinHalfExtent = 0.005f;
// A compound child that moved less than this relative to its body has not moved.
constexpr float kRelayoutTolerance = 1e-5f;

bool isDescendantOrSelf(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

int depthOf(const GameObject* o) {
    int d = 0;
    for (o = o->parent(); o; o = o->parent()) ++d;
    return d;
}

// The box of a collider in world space: centre, rotation and half extents.
struct WorldBox {
    Vec3 center{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 half{0};
};

WorldBox worldBox(const Collider& c, const ColliderBox& box) {
    const Transform& t = c.transform();
    WorldBox w;
    w.center = t.transformPoint(box.center);
    w.rotation = t.rotation();
    w.half = glm::max(glm::abs(box.size * t.lossyScale()) * 0.5f, Vec3(kMinHalfExtent));
    return w;
}

}  // namespace

// What the physics keeps for one rigid body. The shape outlives the body that refers to it:
// members are destroyed bottom-up.
struct BodyProxy {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    btCompoundShape* compound = nullptr;  // `shape` when it has parts
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> parts;     // solid colliders, in the compound's child order
    std::vector<ColliderProxy*> triggers;  // trigger volumes riding on this body
    std::vector<ColliderProxy*> wheels;
    std::vector<WheelCollider*> wheelColliders;
    Vec3 comOffset{0};  // centre of mass from the object's origin, in the object's rotated frame
    // Velocities going into the last step: a new contact reports how hard it was met.
    btVector3 impactLinear{0, 0, 0}, impactAngular{0, 0, 0};
    uint64_t version = 0;
    int depth = 0;
    bool kinematic = false;
    bool dirty = true;        // to be rebuilt
    bool partsMoved = false;  // a compound child's object moved
};

// What the physics keeps for one collider: its own Bullet object when it is static or a
// trigger, or its place in its body's compound.
struct ColliderProxy {
    Collider* collider = nullptr;
    uint64_t serial = 0;
    BodyProxy* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    Vec3 half{0};
    btTransform relative = btTransform::getIdentity();  // in the owner's body frame
    int childIndex = -1;
    uint64_t version = 0;
    // The transform version its own collision object was last placed at (a trigger riding on a
    // body follows it only when it moved).
    uint64_t placedVersion = ~uint64_t(0);
    bool trigger = false;
    bool wheel = false;
    bool dirty = true;
    bool warned = false;
};

Collider* colliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderKind)
        return static_cast<ColliderProxy*>(object->getUserPointer())->collider;
    if (object->getUserIndex() == kBodyKind) {
        auto* bp = static_cast<BodyProxy*>(object->getUserPointer());
        if (bp->parts.size() == 1) return bp->parts[0]->collider;
        if (childIndex >= 0 && size_t(childIndex) < bp->parts.size())
            return bp->parts[size_t(childIndex)]->collider;
    }
    return nullptr;
}

namespace {

ColliderProxy* proxyAt(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kColliderKind)
        return static_cast<ColliderProxy*>(object->getUserPointer());
    if (object->getUserIndex() == kBodyKind) {
        auto* bp = static_cast<BodyProxy*>(object->getUserPointer());
        if (bp->parts.size() == 1) return bp->parts[0];
        if (childIndex >= 0 && size_t(childIndex) < bp->parts.size())
            return bp->parts[size_t(childIndex)];
    }
    return nullptr;
}

// Which pairs Bullet looks at: anything with a trigger (unless both sides are static), and solid
// pairs where at least one side is a dynamic body. A body never meets its own colliders.
struct PairFilter : btOverlapFilterCallback {
    struct Side {
        const BodyProxy* body = nullptr;
        bool trigger = false;
        bool dynamic = false;
    };
    static Side classify(const btBroadphaseProxy* p) {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        Side s;
        if (o->getUserIndex() == kBodyKind) {
            s.body = static_cast<const BodyProxy*>(o->getUserPointer());
            s.dynamic = !s.body->kinematic;
        } else if (o->getUserIndex() == kColliderKind) {
            auto* cp = static_cast<const ColliderProxy*>(o->getUserPointer());
            s.body = cp->owner;
            s.trigger = cp->trigger;
        }
        return s;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Side a = classify(p0), b = classify(p1);
        if (a.body && a.body == b.body) return false;
        if (!a.body && !b.body) return false;
        if (a.trigger || b.trigger) return true;
        return a.dynamic || b.dynamic;
    }
};

// Two colliders touching, keyed by their serials (smaller first) so that events come out in
// the same order on every run.
struct Pair {
    uint64_t a = 0, b = 0;
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    Vec3 point{0};
    float depth = 0;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool sameAs(const Pair& o) const { return a == o.a && b == o.b; }
};

Pair makePair(const ColliderProxy& x, const ColliderProxy& y) {
    Pair p;
    if (x.serial < y.serial) {
        p.a = x.serial, p.b = y.serial, p.ca = x.collider, p.cb = y.collider;
    } else {
        p.a = y.serial, p.b = x.serial, p.ca = y.collider, p.cb = x.collider;
    }
    return p;
}

enum class Event { Enter, Stay, Exit };

// A joint and the Bullet constraint standing for it, between the bodies it was made for.
struct JointProxy {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    bool warned = false;
};

}  // namespace

struct PhysicsWorld::Impl {
    Impl() {
        dynamics.setGravity(btVector3(0, kGravity, 0));
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        // Static objects sleep; the physics refreshes their bounds itself when they move.
        dynamics.setForceUpdateAllAabbs(false);
    }

    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyProxy>> bodies;         // in the order they joined
    std::vector<std::unique_ptr<ColliderProxy>> colliders;  // in the order they joined
    std::vector<BodyProxy*> writeOrder;                     // parents before children
    uint64_t nextSerial = 1;
    bool structureDirty = false;
    std::vector<Pair> triggerPairs;  // overlapping after the last step, sorted
    std::vector<Pair> contactPairs;  // touching after the last step, sorted
    std::vector<std::unique_ptr<JointProxy>> joints;  // in the order they joined

    // Takes out every constraint that holds `body` (before Bullet lets go of the body).
    void dropJoints(const btRigidBody* body);
    // Makes the constraints of joints whose bodies are both live and not yet joined.
    void refreshJoints();
    BodyProxy* bodyOf(GameObject* o) const;

    BodyProxy* ownerOf(const Collider& c) const;
    void detach(ColliderProxy& cp);
    void createOwnObject(ColliderProxy& cp, const ColliderBox& box);
    void placeOwnObject(ColliderProxy& cp);
    void reconcile();
    void rebuild(BodyProxy& bp);
    btTransform bodyFrame(const BodyProxy& bp) const;
    bool relayout(BodyProxy& bp);
    void recordVersions(BodyProxy& bp);
    void writeBack();
    void deliver(GameObject* self, GameObject* owner, Event e, Collider& other);
    void deliverContact(const Pair& p);
    void wake(const Collider& c);
    void wakeTouching(const Collider& c);
    static GameObject* ownerObject(const Collider& c);
};

// ---------------------------------------------------------------- structure

BodyProxy* PhysicsWorld::Impl::ownerOf(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->proxy_)
                return rb->proxy_;
    return nullptr;
}

void PhysicsWorld::Impl::detach(ColliderProxy& cp) {
    if (cp.object) {
        dynamics.removeCollisionObject(cp.object.get());
        cp.object.reset();
    }
    if (BodyProxy* bp = cp.owner) {
        for (auto* list : {&bp->parts, &bp->triggers, &bp->wheels}) std::erase(*list, &cp);
        if (cp.wheel) std::erase(bp->wheelColliders, static_cast<WheelCollider*>(cp.collider));
        if (bp->compound && cp.childIndex >= 0 && cp.shape) {
            // Out of the compound at once: the shape is about to go.
            bp->compound->removeChildShape(cp.shape.get());
            bp->dirty = true;
            structureDirty = true;
        }
    }
    cp.shape.reset();
    cp.owner = nullptr;
    cp.childIndex = -1;
}

void PhysicsWorld::Impl::createOwnObject(ColliderProxy& cp, const ColliderBox& box) {
    WorldBox wb = worldBox(*cp.collider, box);
    cp.half = wb.half;
    cp.shape = std::make_unique<btBoxShape>(toBt(wb.half));
    cp.object = std::make_unique<btCollisionObject>();
    cp.object->setCollisionShape(cp.shape.get());
    cp.object->setWorldTransform(bt::pose(wb.center, wb.rotation));
    cp.object->setUserPointer(&cp);
    cp.object->setUserIndex(kColliderKind);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (cp.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    cp.object->setCollisionFlags(flags);
    // A trigger riding on a body moves every step; a static collider sleeps until moved.
    cp.object->setActivationState(cp.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    dynamics.addCollisionObject(cp.object.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    dynamics.updateSingleAabb(cp.object.get());
    cp.version = cp.collider->transform().version();
}

// Puts a static or trigger collider's own object where its Bullet object belongs.
void PhysicsWorld::Impl::placeOwnObject(ColliderProxy& cp) {
    ColliderBox box;
    if (!cp.object || !cp.collider->box(box)) return;
    WorldBox wb = worldBox(*cp.collider, box);
    if (wb.half != cp.half) {
        // Scaled: a new box shape (a box's extents are fixed once built).
        dynamics.removeCollisionObject(cp.object.get());
        cp.object.reset();
        cp.shape.reset();
        createOwnObject(cp, box);
        cp.placedVersion = ~uint64_t(0);
        return;
    }
    cp.object->setWorldTransform(bt::pose(wb.center, wb.rotation));
    dynamics.updateSingleAabb(cp.object.get());
    cp.version = cp.collider->transform().version();
    cp.placedVersion = cp.version;
    if (!cp.owner) wakeTouching(*cp.collider);
}

void PhysicsWorld::Impl::reconcile() {
    structureDirty = false;
    for (auto& ptr : colliders) {
        ColliderProxy& cp = *ptr;
        BodyProxy* want = ownerOf(*cp.collider);
        if (!cp.dirty && want == cp.owner) continue;
        BodyProxy* old = cp.owner;
        detach(cp);
        if (old) old->dirty = true;
        cp.dirty = false;
        cp.owner = want;
        cp.trigger = cp.collider->isTrigger();
        cp.version = cp.collider->transform().version();
        if (cp.wheel) {
            if (want) {
                want->wheels.push_back(&cp);
            } else if (!cp.warned) {
                log::warn("WheelCollider on '{}' has no Rigidbody on it or above it; it does "
                          "nothing until it has one",
                          cp.collider->gameObject().path());
                cp.warned = true;
            }
            continue;
        }
        ColliderBox box;
        if (!cp.collider->box(box)) continue;
        if (want && !cp.trigger) {
            want->parts.push_back(&cp);
            want->dirty = true;
        } else {
            createOwnObject(cp, box);
            if (want) want->triggers.push_back(&cp);
        }
    }
    auto bySerial = [](const ColliderProxy* x, const ColliderProxy* y) {
        return x->serial < y->serial;
    };
    for (auto& bp : bodies) {
        std::sort(bp->parts.begin(), bp->parts.end(), bySerial);
        std::sort(bp->triggers.begin(), bp->triggers.end(), bySerial);
        std::sort(bp->wheels.begin(), bp->wheels.end(), bySerial);
        bp->wheelColliders.clear();
        for (ColliderProxy* w : bp->wheels)
            bp->wheelColliders.push_back(static_cast<WheelCollider*>(w->collider));
        if (bp->dirty) rebuild(*bp);
    }
    writeOrder.clear();
    for (auto& bp : bodies) writeOrder.push_back(bp.get());
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const BodyProxy* x, const BodyProxy* y) { return x->depth < y->depth; });
}

btTransform PhysicsWorld::Impl::bodyFrame(const BodyProxy& bp) const {
    const Transform& t = bp.rb->transform();
    Quat r = t.rotation();
    return bt::pose(t.position() + r * bp.comOffset, r);
}

void PhysicsWorld::Impl::rebuild(BodyProxy& bp) {
    Rigidbody& rb = *bp.rb;
    Transform& t = rb.transform();
    Vec3 linear = rb.velocity_, angular = rb.angularVelocity_;
    if (bp.body) {
        if (!bp.kinematic) {
            linear = toGlm(bp.body->getLinearVelocity());
            angular = toGlm(bp.body->getAngularVelocity());
        } else {
            linear = angular = Vec3(0);  // a body let go by its kinematic hold starts at rest
        }
        dropJoints(bp.body.get());
        dynamics.removeRigidBody(bp.body.get());
        rb.native_ = nullptr;
    }

    // The centre of mass: given, or the volume-weighted centre of the solid boxes.
    std::vector<WorldBox> boxes;
    Vec3 weighted(0);
    float volume = 0;
    for (ColliderProxy* cp : bp.parts) {
        ColliderBox box;
        cp->collider->box(box);
        boxes.push_back(worldBox(*cp->collider, box));
        float v = boxes.back().half.x * boxes.back().half.y * boxes.back().half.z;
        weighted += t.inverseTransformPoint(boxes.back().center) * v;
        volume += v;
    }
    Vec3 com = rb.automaticCenterOfMass_ ? (volume > 0 ? weighted / volume : Vec3(0))
                                         : rb.centerOfMass_;
    rb.computedCenterOfMass_ = com;
    Quat rot = t.rotation();
    Vec3 origin = t.transformPoint(com);
    bp.comOffset = glm::inverse(rot) * (origin - t.position());
    Quat inv = glm::inverse(rot);

    std::unique_ptr<btCollisionShape> shape;
    btCompoundShape* compound = nullptr;
    float minHalf = 0;
    if (bp.parts.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else {
        auto c = std::make_unique<btCompoundShape>(true, int(bp.parts.size()));
        for (size_t i = 0; i < bp.parts.size(); ++i) {
            ColliderProxy& cp = *bp.parts[i];
            const WorldBox& wb = boxes[i];
            cp.half = wb.half;
            cp.shape = std::make_unique<btBoxShape>(toBt(wb.half));
            cp.relative = bt::pose(inv * (wb.center - origin), inv * wb.rotation);
            cp.childIndex = int(i);
            c->addChildShape(cp.relative, cp.shape.get());
            float m = std::min({wb.half.x, wb.half.y, wb.half.z});
            minHalf = i == 0 ? m : std::min(minHalf, m);
        }
        compound = c.get();
        shape = std::move(c);
    }

    btVector3 inertia(0, 0, 0);
    btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic_ ? 0.0f : rb.mass_, nullptr,
                                                  shape.get(), inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    auto body = std::make_unique<btRigidBody>(info);
    btTransform frame = bt::pose(origin, rot);
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    body->setUserPointer(&bp);
    body->setUserIndex(kBodyKind);
    bp.kinematic = rb.isKinematic_;
    // Set before the body joins: the filter reads it for the new pairs.
    rb.configure(*body, toGlm(dynamics.getGravity()));
    if (bp.parts.empty() && !rb.isKinematic_) {
        // No colliders: a small ball's inertia so that torques still make sense.
        float i = 0.1f * rb.mass_;
        body->setMassProps(rb.mass_, btVector3(i, i, i));
        body->updateInertiaTensor();
    }
    if (!bp.wheels.empty()) body->setActivationState(DISABLE_DEACTIVATION);
    if (minHalf > 0) {
        // Fast bodies sweep a sphere along their motion so they cannot pass through walls.
        body->setCcdMotionThreshold(minHalf);
        body->setCcdSweptSphereRadius(0.5f * minHalf);
    }
    dynamics.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                          btBroadphaseProxy::AllFilter);
    if (!rb.useGravity_) body->setGravity(btVector3(0, 0, 0));
    if (!rb.isKinematic_) {
        body->setLinearVelocity(toBt(linear));
        body->setAngularVelocity(toBt(rb.freezeRotation_ ? Vec3(0) : angular));
    }
    // The old body goes before the old shape it refers to.
    bp.body = std::move(body);
    bp.shape = std::move(shape);
    bp.compound = compound;
    rb.native_ = bp.body.get();
    bp.depth = depthOf(&rb.gameObject());
    bp.dirty = false;
    recordVersions(bp);
}

// Follows compound children that game code moved relative to their body. False when a child
// changed size and the body has to be rebuilt.
bool PhysicsWorld::Impl::relayout(BodyProxy& bp) {
    if (!bp.compound) return true;
    btTransform frame = bodyFrame(bp);
    Quat inv = glm::inverse(toGlm(frame.getRotation()));
    Vec3 origin = toGlm(frame.getOrigin());
    bool changed = false;
    for (ColliderProxy* cp : bp.parts) {
        ColliderBox box;
        cp->collider->box(box);
        WorldBox wb = worldBox(*cp->collider, box);
        if (glm::any(glm::greaterThan(glm::abs(wb.half - cp->half), Vec3(kRelayoutTolerance))))
            return false;
        btTransform rel = bt::pose(inv * (wb.center - origin), inv * wb.rotation);
        bool moved = (rel.getOrigin() - cp->relative.getOrigin()).length() > kRelayoutTolerance ||
                     std::abs(std::abs(rel.getRotation().dot(cp->relative.getRotation())) - 1.0f) >
                         kRelayoutTolerance;
        if (!moved) continue;
        cp->relative = rel;
        bp.compound->updateChildTransform(cp->childIndex, rel, false);
        changed = true;
    }
    if (changed) {
        bp.compound->recalculateLocalAabb();
        dynamics.updateSingleAabb(bp.body.get());
    }
    return true;
}

void PhysicsWorld::Impl::recordVersions(BodyProxy& bp) {
    bp.version = bp.rb->transform().version();
    for (ColliderProxy* cp : bp.parts) cp->version = cp->collider->transform().version();
    for (ColliderProxy* cp : bp.wheels) cp->version = cp->collider->transform().version();
    for (ColliderProxy* cp : bp.triggers)
        if (cp->collider->transform().version() != cp->placedVersion) placeOwnObject(*cp);
}

void PhysicsWorld::Impl::writeBack() {
    for (BodyProxy* bp : writeOrder) {
        if (!bp->body || bp->kinematic || !bp->body->isActive()) continue;
        const btTransform& frame = bp->body->getWorldTransform();
        Quat rot = toGlm(frame.getRotation());
        bp->rb->transform().setPositionAndRotation(toGlm(frame.getOrigin()) - rot * bp->comOffset,
                                                   rot);
    }
    for (BodyProxy* bp : writeOrder)
        if (bp->body) recordVersions(*bp);
}

// ---------------------------------------------------------------- events

void PhysicsWorld::Impl::wake(const Collider& c) {
    if (c.proxy_ && c.proxy_->owner && c.proxy_->owner->body) c.proxy_->owner->body->activate(true);
}

void PhysicsWorld::Impl::wakeTouching(const Collider& c) {
    for (const Pair& p : contactPairs) {
        if (p.ca == &c) wake(*p.cb);
        if (p.cb == &c) wake(*p.ca);
    }
}

GameObject* PhysicsWorld::Impl::ownerObject(const Collider& c) {
    if (!c.proxy_ || !c.proxy_->owner) return nullptr;
    GameObject* o = &c.proxy_->owner->rb->gameObject();
    return o == &c.gameObject() ? nullptr : o;
}

void PhysicsWorld::Impl::deliver(GameObject* self, GameObject* owner, Event e, Collider& other) {
    for (GameObject* o : {self, owner}) {
        if (!o || !o->activeInHierarchy() || o->destroyPending()) continue;
        Ref<GameObject> alive(o);
        Ref<Collider> otherAlive(&other);
        // Handlers may add components; only those present now hear this event.
        size_t n = o->components().size();
        for (size_t i = 0; i < n && i < o->components().size(); ++i) {
            if (!alive || !otherAlive) return;
            Component& c = *o->components()[i];
            switch (e) {
                case Event::Enter: c.onTriggerEnter(other); break;
                case Event::Stay: c.onTriggerStay(other); break;
                case Event::Exit: c.onTriggerExit(other); break;
            }
        }
    }
}

void PhysicsWorld::Impl::deliverContact(const Pair& p) {
    auto velocityAt = [](const Collider& c, Vec3 point) {
        if (!c.proxy_ || !c.proxy_->owner || !c.proxy_->owner->body) return Vec3(0);
        const BodyProxy& bp = *c.proxy_->owner;
        btVector3 r = toBt(point) - bp.body->getCenterOfMassPosition();
        return toGlm(bp.impactLinear + bp.impactAngular.cross(r));
    };
    Vec3 va = velocityAt(*p.ca, p.point), vb = velocityAt(*p.cb, p.point);
    for (int side = 0; side < 2; ++side) {
        Collider& self = side == 0 ? *p.ca : *p.cb;
        Collider& other = side == 0 ? *p.cb : *p.ca;
        if (!self.proxy_ || !other.proxy_) return;  // one left while the other side heard it
        Collision hit;
        hit.collider = &other;
        hit.gameObject = &other.gameObject();
        hit.point = p.point;
        hit.relativeVelocity = side == 0 ? va - vb : vb - va;
        for (GameObject* o : {&self.gameObject(), ownerObject(self)}) {
            if (!o || !o->activeInHierarchy() || o->destroyPending()) continue;
            Ref<GameObject> alive(o);
            size_t n = o->components().size();
            for (size_t i = 0; i < n && i < o->components().size() && alive; ++i)
                o->components()[i]->onCollisionEnter(hit);
        }
    }
}

// ---------------------------------------------------------------- the system

PhysicsWorld::PhysicsWorld(World&) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // The world tears its objects down (and so empties these lists) before its systems go; this
    // only keeps Bullet from holding freed objects if anything is left.
    for (auto& jp : impl_->joints)
        if (jp->constraint) impl_->dynamics.removeConstraint(jp->constraint.get());
    for (auto& bp : impl_->bodies)
        if (bp->body) impl_->dynamics.removeRigidBody(bp->body.get());
    for (auto& cp : impl_->colliders)
        if (cp->object) impl_->dynamics.removeCollisionObject(cp->object.get());
}

Vec3 PhysicsWorld::gravity() const { return toGlm(impl_->dynamics.getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->dynamics.setGravity(toBt(g));
    for (auto& bp : impl_->bodies)
        if (bp->body && bp->rb->useGravity()) {
            bp->body->setGravity(toBt(g));
            bp->body->activate(true);
        }
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.proxy_) return;
    auto cp = std::make_unique<ColliderProxy>();
    cp->collider = &c;
    cp->serial = impl_->nextSerial++;
    cp->wheel = dynamic_cast<WheelCollider*>(&c) != nullptr;
    c.proxy_ = cp.get();
    impl_->colliders.push_back(std::move(cp));
    impl_->structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderProxy* cp = c.proxy_;
    if (!cp) return;
    Impl& m = *impl_;
    GameObject* selfOwner = Impl::ownerObject(c);
    // Whoever overlapped it hears it leave, now, while the collider still exists.
    std::vector<Collider*> others;
    std::erase_if(m.triggerPairs, [&](const Pair& p) {
        if (p.ca != &c && p.cb != &c) return false;
        others.push_back(p.ca == &c ? p.cb : p.ca);
        return true;
    });
    // Bodies resting on it would sleep on in mid-air.
    std::erase_if(m.contactPairs, [&](const Pair& p) {
        if (p.ca != &c && p.cb != &c) return false;
        m.wake(p.ca == &c ? *p.cb : *p.ca);
        return true;
    });
    m.detach(*cp);
    c.proxy_ = nullptr;
    std::erase_if(m.colliders, [cp](const auto& p) { return p.get() == cp; });
    m.structureDirty = true;
    for (Collider* other : others) {
        if (!other->proxy_) continue;
        m.deliver(&other->gameObject(), Impl::ownerObject(*other), Event::Exit, c);
        m.deliver(&c.gameObject(), selfOwner, Event::Exit, *other);
    }
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.proxy_) return;
    c.proxy_->dirty = true;
    impl_->structureDirty = true;
}

// ---------------------------------------------------------------- joints

BodyProxy* PhysicsWorld::Impl::bodyOf(GameObject* o) const {
    if (!o) return nullptr;
    for (auto& comp : o->components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->proxy_) return rb->proxy_;
    return nullptr;
}

void PhysicsWorld::Impl::dropJoints(const btRigidBody* body) {
    for (auto& jp : joints)
        if (jp->constraint && (jp->a == body || jp->b == body)) {
            dynamics.removeConstraint(jp->constraint.get());
            jp->constraint.reset();
            jp->a = jp->b = nullptr;
        }
}

void PhysicsWorld::Impl::refreshJoints() {
    for (auto& jp : joints) {
        if (jp->constraint) continue;
        Joint& j = *jp->joint;
        BodyProxy* own = bodyOf(&j.gameObject());
        BodyProxy* other = bodyOf(j.connectedBody.get());
        if (!own || !other || !own->body || !other->body || own == other) {
            if (!jp->warned && (!own || !other || own == other)) {
                jp->warned = true;
                log::error("Joint on '{}': {}; it holds nothing", j.gameObject().path(),
                           !own ? "no live Rigidbody on its object"
                           : !j.connectedBody ? "connectedBody is not set"
                           : own == other ? "connectedBody is its own body"
                                          : "no live Rigidbody on connectedBody");
            }
            continue;
        }
        jp->warned = false;
        // Pivots in each body's centre-of-mass frame (the object's rotation, shifted).
        btVector3 pivotA = toBt(j.anchor - own->comOffset);
        btVector3 pivotB = toBt(j.connectedAnchor - other->comOffset);
        auto c = std::make_unique<btPoint2PointConstraint>(*own->body, *other->body, pivotA,
                                                           pivotB);
        dynamics.addConstraint(c.get(), !j.enableCollision);
        own->body->activate(true);
        other->body->activate(true);
        jp->a = own->body.get();
        jp->b = other->body.get();
        jp->constraint = std::move(c);
    }
}

void PhysicsWorld::addJoint(Joint& j) {
    for (auto& jp : impl_->joints)
        if (jp->joint == &j) return;
    auto jp = std::make_unique<JointProxy>();
    jp->joint = &j;
    impl_->joints.push_back(std::move(jp));
}

void PhysicsWorld::removeJoint(Joint& j) {
    Impl& m = *impl_;
    for (auto& jp : m.joints)
        if (jp->joint == &j && jp->constraint) m.dynamics.removeConstraint(jp->constraint.get());
    std::erase_if(m.joints, [&](const auto& jp) { return jp->joint == &j; });
}

bool PhysicsWorld::jointActive(const Joint& j) {
    sync();
    for (auto& jp : impl_->joints)
        if (jp->joint == &j) return jp->constraint != nullptr;
    return false;
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    auto bp = std::make_unique<BodyProxy>();
    bp->rb = &rb;
    rb.proxy_ = bp.get();
    impl_->bodies.push_back(std::move(bp));
    impl_->structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyProxy* bp = rb.proxy_;
    if (!bp) return;
    Impl& m = *impl_;
    if (bp->body) {
        rb.velocity_ = toGlm(bp->body->getLinearVelocity());
        rb.angularVelocity_ = toGlm(bp->body->getAngularVelocity());
        m.dropJoints(bp->body.get());
        m.dynamics.removeRigidBody(bp->body.get());
    }
    // Its colliders stay; they become static (or join a body above) at the next update.
    for (auto* list : {&bp->parts, &bp->triggers, &bp->wheels})
        for (ColliderProxy* cp : *list) {
            cp->childIndex = -1;
            cp->owner = nullptr;
            cp->dirty = true;
        }
    rb.native_ = nullptr;
    rb.proxy_ = nullptr;
    std::erase(m.writeOrder, bp);
    std::erase_if(m.bodies, [bp](const auto& p) { return p.get() == bp; });
    m.structureDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
    if (!rb.proxy_) return;
    rb.proxy_->dirty = true;
    impl_->structureDirty = true;
    // At once: whatever the caller sets next (a velocity after letting go of a kinematic hold)
    // goes to the body as it now is.
    sync();
}

void PhysicsWorld::sync() {
    Impl& m = *impl_;
    if (m.structureDirty) m.reconcile();
    // Colliders whose objects game code moved.
    for (auto& ptr : m.colliders) {
        ColliderProxy& cp = *ptr;
        uint64_t v = cp.collider->transform().version();
        if (v == cp.version) continue;
        if (m.ownerOf(*cp.collider) != cp.owner) {
            m.structureDirty = true;  // moved under another body, or out from under one
            continue;
        }
        if (cp.object && !cp.owner) m.placeOwnObject(cp);
        else if (cp.owner && !cp.trigger && !cp.wheel) cp.owner->partsMoved = true;
        cp.version = v;
    }
    // Bodies whose objects game code moved, then their parts.
    for (auto& ptr : m.bodies) {
        BodyProxy& bp = *ptr;
        if (!bp.body) continue;
        Transform& t = bp.rb->transform();
        if (t.version() != bp.version) {
            btTransform frame = m.bodyFrame(bp);
            bp.body->setWorldTransform(frame);
            if (!bp.kinematic) {
                bp.body->setInterpolationWorldTransform(frame);
                bp.body->activate(true);
            }
            m.dynamics.updateSingleAabb(bp.body.get());
        }
        if (bp.partsMoved) {
            bp.partsMoved = false;
            if (!m.relayout(bp)) {
                bp.dirty = true;
                m.structureDirty = true;
            }
        }
        if (!bp.dirty) m.recordVersions(bp);
    }
    if (m.structureDirty) m.reconcile();
    m.refreshJoints();
}

void PhysicsWorld::physicsStep(float dt) {
    Impl& m = *impl_;
    sync();
    for (auto& bp : m.bodies)
        if (bp->body && !bp->kinematic && !bp->wheelColliders.empty())
            WheelSolver::step(bp->wheelColliders, *bp->body, m.dynamics, dt);
    for (auto& bp : m.bodies)
        if (bp->body) {
            bp->impactLinear = bp->body->getLinearVelocity();
            bp->impactAngular = bp->body->getAngularVelocity();
        }
    // One Bullet step of exactly dt: the engine's tick count is the only clock.
    m.dynamics.stepSimulation(dt, 0, dt);
    m.writeBack();
}

void PhysicsWorld::physicsEvents() {
    Impl& m = *impl_;
    std::vector<Pair> triggers, contacts;
    int count = m.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            ColliderProxy* ca = proxyAt(a, pt.m_index0);
            ColliderProxy* cb = proxyAt(b, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            float d = pt.getDistance();
            if (ca->trigger || cb->trigger) {
                if (d < 0) triggers.push_back(makePair(*ca, *cb));
            } else if (d < kContactSlop) {
                Pair p = makePair(*ca, *cb);
                p.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                p.depth = -d;
                contacts.push_back(p);
            }
        }
    }
    auto dedupe = [](std::vector<Pair>& v) {
        // The deepest point of each pair stands for it.
        std::sort(v.begin(), v.end(), [](const Pair& x, const Pair& y) {
            return x.sameAs(y) ? x.depth > y.depth : x < y;
        });
        auto same = [](const Pair& x, const Pair& y) { return x.sameAs(y); };
        v.erase(std::unique(v.begin(), v.end(), same), v.end());
    };
    dedupe(triggers);
    dedupe(contacts);

    std::vector<Pair> exits, enters, stays, touches;
    std::set_difference(m.triggerPairs.begin(), m.triggerPairs.end(), triggers.begin(),
                        triggers.end(), std::back_inserter(exits));
    std::set_difference(triggers.begin(), triggers.end(), m.triggerPairs.begin(),
                        m.triggerPairs.end(), std::back_inserter(enters));
    std::set_intersection(triggers.begin(), triggers.end(), m.triggerPairs.begin(),
                          m.triggerPairs.end(), std::back_inserter(stays));
    std::set_difference(contacts.begin(), contacts.end(), m.contactPairs.begin(),
                        m.contactPairs.end(), std::back_inserter(touches));
    m.triggerPairs = std::move(triggers);
    m.contactPairs = std::move(contacts);

    // Handlers may disable or destroy colliders; a collider that left hears nothing more here
    // (its leaving already told the other side).
    auto both = [&](const Pair& p, Event e) {
        if (!p.ca->proxy_ || !p.cb->proxy_) return;
        m.deliver(&p.ca->gameObject(), Impl::ownerObject(*p.ca), e, *p.cb);
        if (!p.ca->proxy_ || !p.cb->proxy_) return;
        m.deliver(&p.cb->gameObject(), Impl::ownerObject(*p.cb), e, *p.ca);
    };
    for (const Pair& p : exits) both(p, Event::Exit);
    for (const Pair& p : enters) both(p, Event::Enter);
    for (const Pair& p : stays) both(p, Event::Stay);
    for (const Pair& p : touches)
        if (p.ca->proxy_ && p.cb->proxy_) m.deliverContact(p);
}

void PhysicsWorld::objectDestroyed(GameObject& o) {
    // Components leave when they are disabled, which comes first; this is the safety net.
    for (auto& comp : o.components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) removeCollider(*c);
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) removeBody(*rb);
    }
}

void PhysicsWorld::objectTeleported(GameObject& o) {
    Impl& m = *impl_;
    sync();
    for (auto& ptr : m.bodies) {
        BodyProxy& bp = *ptr;
        if (!bp.body || !isDescendantOrSelf(&bp.rb->gameObject(), &o)) continue;
        btTransform frame = m.bodyFrame(bp);
        btRigidBody& b = *bp.body;
        b.setWorldTransform(frame);
        b.setInterpolationWorldTransform(frame);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        b.updateInertiaTensor();
        if (!bp.kinematic) b.activate(true);
        m.dynamics.updateSingleAabb(&b);
        for (WheelCollider* w : bp.wheelColliders) WheelSolver::reset(*w);
        m.recordVersions(bp);
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                bool hitTriggers) {
    float len = glm::length(direction);
    if (!std::isfinite(len) || !std::isfinite(origin.x + origin.y + origin.z) ||
        std::isnan(maxDistance)) {
        log::error("raycast from [{}, {}, {}]: the origin or direction is not a number", origin.x,
                   origin.y, origin.z);
        return std::nullopt;
    }
    if (len < 1e-8f || maxDistance <= 0) return std::nullopt;
    sync();
    // A ray needs a finite segment; "forever" is a long way.
    float reach = std::min(maxDistance, 1e6f);
    Vec3 dir = direction / len;
    btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayHit ray;
    if (!castRay(impl_->dynamics, from, to, nullptr, hitTriggers, ray)) return std::nullopt;
    RaycastHit hit;
    hit.point = toGlm(ray.point);
    hit.normal = toGlm(ray.normal);
    hit.distance = ray.fraction * reach;
    hit.collider = colliderOf(ray.object, ray.childIndex);
    return hit;
}

}  // namespace engine
