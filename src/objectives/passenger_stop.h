#pragma once
// What the bus stop and the drop stop of the passenger levels share: the fill bar that grows
// while the bus stands inside, the swap between the driven bus and the cut-scene bus model, and
// the passenger's walk. Not a component; the two stops keep their own fields.
#include "engine/scene/ref.h"

#include <string>

namespace engine {
class Collider;
class Component;
class GameObject;
class Image;
}  // namespace engine

namespace passenger_stop {

inline constexpr const char* kClip = "Take 001";

// One frame of the stop's bar: it grows while the bus stands still inside a stop that has not
// started its scene, and is empty in every other case. True once it is full, so the stop acts.
bool fill(engine::Component& stop, engine::Image* bar, bool startFilling, bool isParked);

// The bus's "Car" collider entering or leaving the stop's volume: leaving empties the bar.
void onVolume(engine::Collider& other, bool entered, bool& startFilling, engine::Image* bar);

// The driven bus's body out and the cut-scene model in (or back): `playerTaxi`'s parent carries
// the bus's rigid body, held kinematic for the scene.
void swapToCutScene(engine::GameObject* playerTaxi, engine::GameObject* fakeCar, bool cutScene);

// Seconds of `object`'s clip "Take 001"; 0 without one.
float clipLength(engine::Component& stop, engine::GameObject* object);

// Starts the passenger's walk: her clip "Take 001" (backwards from its end when leaving the bus)
// and, when she carries a PathFollower, her path, which moves her through the scene.
void walk(engine::GameObject* passenger, bool backwards);

// Reports, once at the stop's start, what the objects its scene data names lack; the lines name
// the stop and its type. A reference left unset is reported by the engine, as each stop declares
// its references required.
struct Checks {
    engine::Component& stop;
    const char* type;
    void playerTaxi(engine::GameObject* taxi) const;
    void clip(engine::GameObject* object, const char* field, const char* then) const;
    void passengerWalk(engine::GameObject* passenger, const char* field) const;
    // The level controller the stop waits on (its bar never fills without one).
    void controller() const;
};

}  // namespace passenger_stop
