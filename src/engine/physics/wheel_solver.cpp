// Raycast wheels on a Bullet rigid body. Each step, before Bullet integrates:
//   1. every wheel casts a ray down from its mount point; where it finds ground, a spring and
//      damper push the body up along the ground normal;
//   2. tyre friction is solved for all grounded wheels together, a few Gauss-Seidel passes over
//      a longitudinal row (brake) and a lateral row (cornering) per wheel. Each row drives the
//      contact's velocity towards a target within a cap that the friction curves and the load
//      on the wheel allow, so friction never pushes a wheel past standstill;
//   3. the wheel's spin, grip and contact are stored for the game to read.
// The velocities friction works on include what gravity and the forces on the body will add in
// this step, so a braked vehicle on a slope ends the step at rest instead of creeping a little
// every step. A braked wheel that has stopped sticks to its ground point (a static friction
// anchor) until the brake lets go or the grip is overcome.
#include "engine/physics/wheel_solver.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/ray_query.h"
#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

using bt::toBt;
using bt::toGlm;

namespace {

constexpr int kIterations = 8;
// Below this contact speed a braked wheel sticks to the ground.
constexpr float kAnchorSpeed = 0.1f;
// A stuck wheel dragged this far from its anchor has lost its grip and slides.
constexpr float kAnchorSlip = 0.25f;
// How much of an anchor's drift is pulled back each step.
constexpr float kAnchorPull = 0.2f;
// The slip angle is measured against at least this forward speed, so that it means something
// when the wheel barely rolls.
constexpr float kMinSlipSpeed = 0.5f;
// Below this forward speed the tyre holds sideways like static friction.
constexpr float kStaticSpeed = 1.0f;
// Past full compression the bump stop is this many times stiffer than the spring.
constexpr float kBumpStiffness = 10.0f;

struct Contact {
    bool grounded = false;
    btVector3 p, q;       // contact point; where forces act
    btVector3 rp, rq;     // the same relative to the centre of mass
    btVector3 n, f, s;    // ground normal; forward and sideways in the ground plane
    btVector3 pred;       // velocity the step's forces will add at the contact
    btRigidBody* ground = nullptr;
    float load = 0;
    float kf = 0, ks = 0;           // inverse effective masses along f and s
    float capL = 0, capS = 0;       // impulse caps of the two rows
    float targetL = 0, targetS = 0; // target velocities of the two rows
    float accL = 0, accS = 0;       // impulses applied so far
    float vl0 = 0, vs0 = 0;         // velocities before friction
    bool locked = false, spinning = false;
    Collider* collider = nullptr;
};

btVector3 groundVelocity(const btRigidBody* ground, const btVector3& point) {
    if (!ground) return btVector3(0, 0, 0);
    return ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
}

// The change of velocity along `dir` at the point `rp` per unit impulse along `dir` at `rq`.
float inverseMass(const btRigidBody& body, const btVector3& dir, const btVector3& rq,
                  const btVector3& rp) {
    float k = body.getInvMass() * dir.length2() +
              dir.dot((body.getInvInertiaTensorWorld() * rq.cross(dir)).cross(rp));
    // A force point far from the contact could make the figure tiny or negative; a floor keeps
    // the rows from asking for huge impulses.
    return std::max(k, 0.2f * body.getInvMass());
}

void applyImpulse(btRigidBody& body, btRigidBody* ground, const btVector3& impulse,
                  const Contact& c) {
    body.applyImpulse(impulse, c.rq);
    if (ground && ground->getInvMass() > 0)
        ground->applyImpulse(-impulse, c.p - ground->getCenterOfMassPosition());
}

float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

void solveRow(btRigidBody& body, Contact& c, const btVector3& dir, float k, float target, float cap,
              float& acc) {
    if (cap <= 0) return;
    btVector3 v = body.getVelocityInLocalPoint(c.rp) + c.pred - groundVelocity(c.ground, c.p);
    float dj = (target - v.dot(dir)) / k;
    float next = std::clamp(acc + dj, -cap, cap);
    applyImpulse(body, c.ground, dir * (next - acc), c);
    acc = next;
}

}  // namespace

void WheelSolver::reset(WheelCollider& w) {
    w.anchored_ = false;
    w.angularVelocity_ = 0;
    w.rpm_ = 0;
}

void WheelSolver::step(const std::vector<WheelCollider*>& wheels, btRigidBody& body,
                       btCollisionWorld& world, float dt) {
    if (wheels.empty() || body.getInvMass() <= 0 || dt <= 0) return;
    std::vector<Contact> contacts(wheels.size());
    const btVector3 com = body.getCenterOfMassPosition();
    const btVector3 accel = body.getGravity() + body.getTotalForce() * body.getInvMass();
    const btVector3 spinUp = body.getInvInertiaTensorWorld() * body.getTotalTorque() * dt;

    // 1. Rays and suspension.
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& w = *wheels[i];
        Contact& c = contacts[i];
        float radius = w.radius, travel = w.suspensionDistance;
        if (!(radius > 0) || !(travel >= 0)) {
            if (!w.warned_)
                log::error("WheelCollider on '{}': radius {} and suspensionDistance {} must be "
                           "positive; the wheel does nothing",
                           w.gameObject().path(), w.radius, w.suspensionDistance);
            w.warned_ = true;
            w.grounded_ = false;
            continue;
        }
        const Transform& t = w.transform();
        btVector3 up = toBt(t.up());
        btVector3 mount = toBt(t.transformPoint(w.center));
        Quat steer = math::angleAxis(w.steerAngle, t.up());
        btVector3 forward = toBt(steer * t.forward());
        float reach = travel + radius;
        btVector3 to = mount - up * reach;
        RayHit ray;
        bool hit = castRay(world, mount, to, &body, false, ray);
        btVector3 n = ray.normal;
        if (!hit || n.dot(up) < 0.2f) {
            w.grounded_ = false;
            w.anchored_ = false;
            w.travel_ = travel;
            w.hit_ = {};
            continue;
        }
        float distance = ray.fraction * reach;
        float compression = reach - distance;
        c.grounded = true;
        c.p = ray.point;
        c.n = n;
        c.q = c.p + up * w.forceAppPointDistance;
        c.rp = c.p - com;
        c.rq = c.q - com;
        c.ground = const_cast<btRigidBody*>(btRigidBody::upcast(ray.object));
        if (c.ground && c.ground->getInvMass() <= 0) c.ground = nullptr;
        c.collider = colliderOf(ray.object, ray.childIndex);
        w.travel_ = std::clamp(distance - radius, 0.0f, travel);

        const JointSpring& spring = w.suspensionSpring;
        float x = compression - spring.targetPosition * travel;
        float springForce = spring.spring * x;
        if (compression > travel)
            springForce += spring.spring * kBumpStiffness * (compression - travel);
        btVector3 mountVelocity = body.getVelocityInLocalPoint(mount - com);
        float closing = (mountVelocity - groundVelocity(c.ground, c.p)).dot(up);
        float kn = inverseMass(body, n, c.rq, c.rq);
        // The damper may stop the suspension's motion within the step but not reverse it.
        float dampImpulse = -spring.damper * closing * dt;
        float stopImpulse = std::abs(closing * up.dot(n)) / kn;
        dampImpulse = std::clamp(dampImpulse, -stopImpulse, stopImpulse);
        c.load = std::max(0.0f, springForce + dampImpulse / dt);

        btVector3 f = forward - n * n.dot(forward);
        if (f.length2() < 1e-8f) {
            c.grounded = false;  // the wheel points straight into the ground: no rolling
            continue;
        }
        c.f = f.normalized();
        c.s = n.cross(c.f);
        c.pred = accel * dt + spinUp.cross(c.rp);
    }

    // Every spring is measured before any pushes, so that no wheel's damper feels the others.
    for (const Contact& c : contacts)
        if (c.load > 0) applyImpulse(body, c.ground, c.n * (c.load * dt), c);

    // 2. Friction: caps and targets, then the rows.
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& w = *wheels[i];
        Contact& c = contacts[i];
        if (!c.grounded) continue;
        btVector3 v0 = body.getVelocityInLocalPoint(c.rp) + c.pred - groundVelocity(c.ground, c.p);
        c.vl0 = v0.dot(c.f);
        c.vs0 = v0.dot(c.s);
        c.kf = inverseMass(body, c.f, c.rq, c.rp);
        c.ks = inverseMass(body, c.s, c.rq, c.rp);
        const WheelFrictionCurve& fc = w.forwardFriction;
        const WheelFrictionCurve& sc = w.sidewaysFriction;
        float fwdPeak = fc.extremumValue * fc.stiffness * c.load;
        float fwdSlide = fc.asymptoteValue * fc.stiffness * c.load;
        float sidePeak = sc.extremumValue * sc.stiffness * c.load;
        float sideSlide = sc.asymptoteValue * sc.stiffness * c.load;
        float drive = w.motorTorque / w.radius;
        float brake = std::max(0.0f, w.brakeTorque) / w.radius;
        bool braking = brake > 0 && std::abs(drive) < brake;

        if (braking && !w.anchored_ && std::abs(c.vl0) < kAnchorSpeed &&
            std::abs(c.vs0) < kAnchorSpeed) {
            w.anchored_ = true;
            w.anchor_ = toGlm(c.p);
        }
        if (w.anchored_ && (!braking || glm::length(toGlm(c.p) - w.anchor_) > kAnchorSlip))
            w.anchored_ = false;

        if (w.anchored_) {
            btVector3 drift = c.p - toBt(w.anchor_);
            c.capL = std::min(brake, fwdPeak) * dt;
            c.capS = sidePeak * dt;
            c.targetL = -kAnchorPull * drift.dot(c.f) / dt;
            c.targetS = -kAnchorPull * drift.dot(c.s) / dt;
            continue;
        }
        if (drive != 0 && !braking) {
            c.spinning = std::abs(drive) > fwdPeak;
            float applied = c.spinning ? sign(drive) * fwdSlide : drive;
            applyImpulse(body, c.ground, c.f * (applied * dt), c);
        }
        if (brake > 0) {
            c.locked = brake > fwdPeak;
            c.capL = (c.locked ? fwdSlide : brake) * dt;
        }
        float slipAngle = std::atan2(std::abs(c.vs0), std::max(std::abs(c.vl0), kMinSlipSpeed));
        float side = sc.evaluate(slipAngle);
        float stillness = std::clamp(1.0f - std::abs(c.vl0) / kStaticSpeed, 0.0f, 1.0f);
        side = std::max(side, stillness * sidePeak / std::max(c.load, 1e-6f));
        if (c.locked || c.spinning) side = std::min(side, sc.asymptoteValue * sc.stiffness);
        c.capS = std::min(side * c.load, std::max(sidePeak, sideSlide)) * dt;
    }
    for (int it = 0; it < kIterations; ++it)
        for (Contact& c : contacts) {
            if (!c.grounded) continue;
            solveRow(body, c, c.f, c.kf, c.targetL, c.capL, c.accL);
            solveRow(body, c, c.s, c.ks, c.targetS, c.capS, c.accS);
        }

    // 3. What the game reads: contact, slip, spin.
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& w = *wheels[i];
        const Contact& c = contacts[i];
        if (!(w.radius > 0)) continue;
        if (c.grounded) {
            w.grounded_ = true;
            w.hit_.point = toGlm(c.p);
            w.hit_.normal = toGlm(c.n);
            w.hit_.forwardDir = toGlm(c.f);
            w.hit_.sidewaysDir = toGlm(c.s);
            w.hit_.force = c.load;
            w.hit_.collider = c.collider;
            w.hit_.sidewaysSlip = std::atan2(c.vs0, std::max(std::abs(c.vl0), kMinSlipSpeed));
            float rolling = c.vl0 / w.radius;
            if (w.anchored_ || c.locked) {
                w.angularVelocity_ = 0;
                w.hit_.forwardSlip = -c.vl0 / std::max(std::abs(c.vl0), 1.0f);
            } else if (c.spinning) {
                w.angularVelocity_ = rolling + sign(w.motorTorque) * kMinSlipSpeed / w.radius;
                w.hit_.forwardSlip = sign(w.motorTorque);
            } else {
                w.angularVelocity_ = rolling;
                w.hit_.forwardSlip = 0;
            }
        } else {
            w.grounded_ = false;
            // In the air the wheel spins up under its motor and down under its brake.
            float inertia = std::max(0.5f * w.mass * w.radius * w.radius, 1e-3f);
            w.angularVelocity_ += w.motorTorque / inertia * dt;
            float slow = (std::max(0.0f, w.brakeTorque) / inertia +
                          0.5f * std::abs(w.angularVelocity_)) * dt;
            w.angularVelocity_ = std::abs(w.angularVelocity_) <= slow
                                     ? 0.0f
                                     : w.angularVelocity_ - sign(w.angularVelocity_) * slow;
        }
        w.rpm_ = w.angularVelocity_ * 60.0f / (2.0f * math::kPi);
        w.spinDegrees_ = math::wrap360(w.spinDegrees_ + w.angularVelocity_ * dt * math::kRad2Deg);
    }
}

}  // namespace engine
