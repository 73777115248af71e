#pragma once
// Moves the player over to another vehicle in the middle of a level: the truck handed over at a
// switch bay, the tractor and trailer once hitched, the truck a level resumes in at its
// checkpoint, or the vehicle a level starts in instead of the bus. It sits on the object named
// "MAIN", which those objectives notify.
//
// The vehicle taken over is the active one with a BusStandardInput that is not driven yet. Every
// reference of the scene to the vehicle driven so far (the HUD's pedals, turn buttons and gear,
// the level controller's BUS, the cameras' targets and mounts, the engine sounds) is turned to the
// same part of the new vehicle: its object, a child at the same path (EngineSound, BrakeSound,
// CameraMounts/CabA...), or a component of the same type on those; the cockpit's switches reach
// the lamps by the bus's paths under "Lamps". A reference to a part the new vehicle has no
// counterpart for is let go (set to none), so nothing works the vehicle left behind. The guidance
// arrow rides over to the new vehicle; the gear and the steering scheme carry over; held controls
// are let go.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class VehicleHandover : public engine::Component {
  public:
    // Takes over the newly shown vehicle (the switch bay and the hitch send it).
    void ChangeFinalTruck();
    // Lets go of every control of the vehicle driven now (sent by the hitch as it starts).
    void ResetVals();

    // The vehicle driven now: the level controller's BUS, else the object named "Bus".
    engine::GameObject* driven() const;
    // Moves over to `next`; false when it is already driven or carries no BusStandardInput.
    bool takeOver(engine::GameObject& next);
    // Moves over to the vehicle waiting to be taken over, if there is one, and turns the guidance
    // arrow to the level's destination (the step that showed it is done).
    bool takeOverShown();

    static void describe(engine::TypeBuilder<VehicleHandover>& t);
};
