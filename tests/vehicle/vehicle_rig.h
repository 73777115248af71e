#pragma once
// Small worlds for the vehicle components: a bus body floating without gravity (its forward speed
// is whatever a test gives it, and stays so through the frame), and a canvas with one widget.
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/world.h"

namespace vehicle_test {

constexpr int64_t kFrame = engine::Time::kTicksPerSecond / 60;

inline void runFrames(engine::World& w, int n) {
    for (int i = 0; i < n; ++i) w.frame(kFrame);
}
inline void runSeconds(engine::World& w, double s) {
    runFrames(w, int(s * 60 + 0.5));
}

struct FloatingBus {
    engine::GameObject* object = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::VehicleController* controller = nullptr;

    explicit FloatingBus(engine::World& w) {
        object = w.createObject("Bus");
        body = object->addComponent<engine::Rigidbody>();
        body->setMass(3000);
        body->setUseGravity(false);
        object->addComponent<engine::BoxCollider>();
        controller = object->addComponent<engine::VehicleController>();
        controller->airDrag = 0;
        controller->downforce = 0;
    }
    // Metres per second along the bus; negative backward.
    void moveAt(float v) { body->setVelocity(object->transform().forward() * v); }
};

inline engine::GameObject* canvas(engine::World& w) {
    engine::GameObject* c = w.createObject("HUD");
    c->addComponent<engine::Canvas>();
    return c;
}

// A centred widget with an image; on a 1280 x 720 screen its centre is (640, 360).
inline engine::GameObject* widget(engine::World& w, engine::GameObject* parent, const char* name,
                                  engine::Vec2 size) {
    engine::GameObject* o = w.createObject(name, parent);
    o->addComponent<engine::RectTransform>()->sizeDelta = size;
    o->addComponent<engine::Image>();
    return o;
}

}  // namespace vehicle_test
