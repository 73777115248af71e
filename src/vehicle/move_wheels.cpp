#include "vehicle/move_wheels.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"

namespace {
// Degrees a wheel turning at `rpm` revolutions per minute turns in `seconds`.
float turned(float rpm, float seconds) { return rpm / 60.0f * 360.0f * seconds; }
}  // namespace

void MoveWheels::describe(engine::TypeBuilder<MoveWheels>& t) {
    t.field("WheelsThatSteer", &MoveWheels::WheelsThatSteer)
        .field("WheelsWithoutSteer", &MoveWheels::WheelsWithoutSteer);
}
BUSLINE_COMPONENT(MoveWheels);

engine::WheelCollider* MoveWheels::buildCollider(engine::GameObject& mesh) {
    engine::Transform& m = mesh.transform();
    engine::GameObject* parent = m.parent();
    engine::GameObject* o = world().createObject(mesh.name() + "Collider", parent);
    o->transform().setPositionAndRotation(m.position(), m.rotation());
    auto* c = o->addComponent<engine::WheelCollider>();
    if (auto* r = mesh.getComponent<engine::MeshRenderer>()) {
        // Half the mesh's height is its radius: bounds 1.0 high give 0.5. Without a renderer the
        // collider keeps the radius it was created with.
        c->radius = r->bounds().size().y * 0.5f;
    } else {
        engine::log::warn("MoveWheels on '{}': wheel '{}' has no mesh renderer to size its collider",
                          gameObject().path(), mesh.path());
    }
    c->suspensionDistance = 0.6f;
    c->suspensionSpring = {6000.0f, 600.0f, 0.0f};
    c->forwardFriction = {0.09056766f, 799.9999f, 0.543406f, 300.0f, 0.82f};
    c->sidewaysFriction = {0.1f, 2000.0f, 3.0f, 600.0f, 1.9f};
    c->center = {0, 0.39f, 0};
    return c;
}

void MoveWheels::start() {
    // Emptying the maps first keeps a second start from leaving old pairs in front of the new
    // ones. Null list entries are skipped, so a map position need not match its list position.
    _wheelsThatSteer.clear();
    _wheelsWithoutSteer.clear();
    for (const TransformRef& m : WheelsThatSteer)
        if (m) _wheelsThatSteer.emplace_back(m, buildCollider(*m));
    for (const TransformRef& m : WheelsWithoutSteer)
        if (m) _wheelsWithoutSteer.emplace_back(m, buildCollider(*m));
}

engine::WheelCollider* MoveWheels::colliderOf(const engine::GameObject& mesh) const {
    for (const WheelMap* map : {&_wheelsThatSteer, &_wheelsWithoutSteer})
        for (const auto& [m, c] : *map)
            if (m.get() == &mesh) return c.get();
    return nullptr;
}

void MoveWheels::update() {
    const float dt = world().time().deltaTime();
    const engine::Vec3 up = transform().up();
    for (const auto& [mesh, collider] : _wheelsThatSteer) {
        if (!mesh || !collider) continue;
        engine::Transform& m = mesh->transform();
        engine::Vec3 e = m.localEulerAngles();
        // The heading is written from the steer angle rather than added to, so it doesn't build up
        // over frames; e.x is kept because it carries the rolling. Steer 20 gives y = 20 when e.z
        // is 0.
        m.setLocalEulerAngles({e.x, collider->steerAngle - e.z, e.z});
        // At 60 rpm and a 0.02 s frame this is 7.2 degrees.
        m.rotate({turned(collider->rpm(), dt), 0, 0});
        if (collider->isGrounded()) {
            float d = glm::dot(m.position() - collider->groundContactPoint(), up);
            engine::Vec3 p = m.localPosition();
            // d is the mesh's height above the contact along the vehicle's up. With radius 0.5 and
            // d = 0.6 the mesh drops by 0.1; once d equals the radius it stays put.
            p.y -= d - collider->radius;
            m.setLocalPosition(p);
        }
    }
    for (const auto& [mesh, collider] : _wheelsWithoutSteer) {
        if (!mesh || !collider) continue;
        engine::Transform& m = mesh->transform();
        m.rotate({turned(collider->rpm(), dt), 0, 0});
        if (!collider->isGrounded()) continue;
        engine::GameObject* parent = m.parent();
        if (!parent) continue;
        engine::Transform& p = parent->transform();
        float contactY = p.inverseTransformPoint(collider->groundContactPoint()).y;
        // The contact height is measured from the parent, so the result doesn't depend on the
        // mesh's last position: radius 0.5 with contactY -0.7 gives -0.2.
        m.setLocalPosition(p.up() * (collider->radius + contactY));
    }
}
