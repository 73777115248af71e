/*
 * Finds the nearest box a segment enters: the broadphase names candidates and exact arithmetic
 * decides among them. castRay fills a Query, whose constructor sets up the ray data the broadphase
 * walks with, and each candidate then arrives in process, which unpacks its boxes and hands them
 * to test. test passes the best fraction so far to rayBox as the limit, so a later hit must be
 * nearer to replace an earlier one.
 */
#include "engine/physics/ray_query.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Where the segment from + t·(to − from), t in [0, limit), enters the box of half extents `half`
// at `frame`; the entry face's outward normal in world space.
bool rayBox(const btTransform& frame, const btVector3& half, const btVector3& from,
            const btVector3& to, float limit, float& t, btVector3& normal) {
    btTransform inv = frame.inverse();
    btVector3 o = inv * from;
    btVector3 d = inv.getBasis() * (to - from);
    float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        // Dividing by a near-zero component would blow up. A segment parallel to this pair of
        // faces either starts outside them and misses, or is not bounded by this axis at all.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > half[i]) return false;
            continue;
        }
        // With half 1, o 5 and d -10, a is 0.6 and b is 0.4; swapped, the ray enters at 0.4
        // through the +1 face.
        float a = (-half[i] - o[i]) / d[i];
        float b = (half[i] - o[i]) / d[i];
        float s = -1;  // moving along +axis, the ray comes in through the face at -half
        if (a > b) {
            std::swap(a, b);
            s = 1;
        }
        if (a > enter) {
            enter = a;
            axis = i;
            side = s;
        }
        leave = std::min(leave, b);
    }
    // enter < 0: the box is behind the start, or holds it.
    if (axis < 0 || enter > leave || enter < 0 || enter >= limit) return false;
    t = enter;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    normal = frame.getBasis() * n;
    return true;
}

struct Query : btBroadphaseRayCallback {
    Query(const btVector3& from, const btVector3& to) : from(from), to(to) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The length of the segment, as dir is a unit vector: 10 for a ray of 10 m.
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore) return true;
        if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return true;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& frame = o->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            test(frame, static_cast<const btBoxShape*>(shape), o, -1);
        } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            // Child transforms are relative to the compound, so each is combined with the body's
            // frame. Children that are not boxes are passed over.
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                const btCollisionShape* child = compound->getChildShape(i);
                if (child->getShapeType() == BOX_SHAPE_PROXYTYPE)
                    test(frame * compound->getChildTransform(i),
                         static_cast<const btBoxShape*>(child), o, i);
            }
        }
        return true;
    }

    void test(const btTransform& frame, const btBoxShape* box, const btCollisionObject* o,
              int child) {
        float t;
        btVector3 n;
        if (!rayBox(frame, box->getHalfExtentsWithMargin(), from, to, best.fraction, t, n)) return;
        if (t >= best.fraction && best.object) return;
        best.object = o;
        best.childIndex = child;
        best.fraction = t;
        best.normal = n;
    }

    btVector3 from, to;
    const btCollisionObject* ignore = nullptr;
    bool hitTriggers = false;
    RayHit best;
};

}  // namespace

bool castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             const btCollisionObject* ignore, bool hitTriggers, RayHit& hit) {
    // normalized() in Query divides by the length, so a segment under 1e-8 long counts as a miss.
    if ((to - from).length2() < 1e-16f) return false;
    Query q(from, to);
    q.ignore = ignore;
    q.hitTriggers = hitTriggers;
    world.getBroadphase()->rayTest(from, to, q);
    // On a miss the caller's `hit` is left untouched.
    if (!q.best.object) return false;
    hit = q.best;
    hit.point = from + (to - from) * hit.fraction;
    return true;
}

}  // namespace engine
