#pragma once
// The police car of the passenger levels. Once woken it comes after the bus with its lights
// flashing and its siren on: it drives where the bus drove (a trail of the bus's positions, so it
// keeps to the roads the bus took), closes in, and then hangs back at about `followDistance`
// metres, braking to a stop rather than coming nearer than `minDistance`. It never ends the
// level; it stops, lights and siren off, when the level ends. Moved as a kinematic body and kept
// on the ground by a ray down, so it needs no wheels.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <cstdint>
#include <deque>

class PoliceChase : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef target;  // what it chases; the level controller's BUS when not set
    ObjectRef lightA;  // the two flashers, lit in turn
    ObjectRef lightB;
    ObjectRef siren;  // an object with a looping AudioSource
    float flashInterval = 0.25f;
    float maxSpeed = 24;     // metres per second
    float acceleration = 6;  // metres per second, per second
    float braking = 12;      // metres per second, per second
    float followDistance = 20;
    float minDistance = 15;
    float trailSpacing = 3;  // metres between the recorded positions of the bus
    float turnDamping = 5;   // how quickly it turns to its heading
    float rideHeight = 0;    // its origin above the ground

    bool isChasing() const { return chasing_; }
    float speed() const { return speed_; }

    void StartChase();
    void StopChase();

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;
    static void describe(engine::TypeBuilder<PoliceChase>& t);

  private:
    engine::GameObject* chased() const;
    bool levelEnded() const;
    void drive(engine::Vec3 busAt, float dt);
    void keepOnGround(engine::Vec3& at);
    void setLights(bool a, bool b);

    bool chasing_ = false;
    bool targetReported_ = false;
    float speed_ = 0;
    std::deque<engine::Vec3> trail_;
    engine::Vec3 lastBusAt_{0};
    bool haveBus_ = false;
    int64_t startTicks_ = 0;
};
