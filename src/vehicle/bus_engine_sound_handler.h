#pragma once
// The engine's two layers. The driving loop (`busEngineSound`) fades in while the vehicle moves and
// out while it stands: towards its ceiling at one unit of volume per second above 5 on "CarSpeed",
// down to silence at 5 or below. The ceiling is 0.2 just above 5 and rises to `fullSpeedVolume` at
// `topSpeed`; its pitch follows the speed smoothly from `pitchAtRest` to `pitchAtTopSpeed`. The
// idle loop (`idleSound`, optional) is heard while the engine runs (the vehicle's body is no longer
// held frozen), at `idleVolume` at rest and a little under it at speed, so a standing vehicle with
// its engine on is never silent. With the defaults (no idle layer, pitch 1, ceiling 0.2) only the
// driving loop's fade is left.
#include "engine/audio/audio_source.h"
#include "engine/registry/registry.h"
#include "engine/scene/component.h"

class BusEngineSoundHandler : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> busEngineSound;
    float speed = 0;
    engine::Ref<engine::AudioSource> idleSound;
    float idleVolume = 0.3f;          // the idle layer at rest, engine running
    float idleVolumeAtSpeed = 0.15f;  // ... and at `topSpeed`
    float topSpeed = 80;              // "CarSpeed" where pitch and loudness stop rising
    float pitchAtRest = 1;
    float pitchAtTopSpeed = 1;
    float fullSpeedVolume = 0.2f;  // the driving loop's ceiling at `topSpeed`
    float pitchLag = 0.35f;        // seconds the pitch takes to cover most of a change

    // How far along from rest to `topSpeed` a speed is, 0..1.
    float load(float carSpeed) const;
    // The driving loop's pitch a steady speed settles at.
    float targetPitch(float carSpeed) const;
    // The driving loop's volume ceiling at a speed above 5.
    float runCeiling(float carSpeed) const;

    void update() override;
    static void describe(engine::TypeBuilder<BusEngineSoundHandler>& t);

  private:
    bool engineRunning() const;
};
