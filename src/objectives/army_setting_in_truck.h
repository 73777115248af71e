#pragma once
// The troop boarding of a military level. StartAnimation (its own volume, or the boarding point's
// full bar) holds the truck kinematic, switches to the boarding camera and sends the squad
// walking one after another, a second apart from 0.5 s; 4 s in, one voice-over is drawn at
// random (once until the next release). Each soldier reaching the door asks startTruck to let the
// truck go, which happens once none of the squad is left in the scene; goOn follows 4 s later.
// In level 23 the truck does not wait: it is let go 15 s after boarding starts, and the level's
// object tagged "chappe23" goes with it.
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/scene/routine.h"

#include <vector>

class ArmySettingInTruck : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef mainCamera;
    ObjectRef OtherCamera;
    ObjectRef truck;  // carries the rigid body held while the squad boards
    // In walking order; each with a PathFollower (disabled at rest) and a clip "walk".
    std::vector<ObjectRef> armyPerson;
    std::vector<engine::Ref<engine::AudioSource>> VoiceOversDepartureArrival;
    bool isPlayedVoiceOver = false;

    void StartAnimation();
    void startTruck();
    int countActive() const;
    void goOn();
    void DepartureArrivalVoiceOver();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<ArmySettingInTruck>& t);

  private:
    engine::Routine walk(size_t soldier, float delay);
    engine::Routine Chappeforlevel23();
    void holdTruck(bool held);
    void cameras(bool boarding);
};
