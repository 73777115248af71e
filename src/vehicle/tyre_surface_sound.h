#pragma once
// The tyres' own sound on loose ground: a gravel crunch on dirt, ballast, sand, loose rock and the
// fields, a soft squeak on snow; nothing on asphalt, concrete and the other made surfaces. The
// ground is told by the material of what the vehicle's wheels stand on (the vehicle controller on
// the same object) (most wheels decide); the
// loop for that ground rises with "CarSpeed" up to `maxVolume` at `fullVolumeSpeed`, the other
// fades out, each at `fadeRate` a second.
#include "engine/audio/audio_source.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/registry/registry.h"
#include "engine/scene/component.h"

#include <string_view>

class TyreSurfaceSound : public engine::Component {
  public:
    enum class Ground { Made, Gravel, Snow };

    engine::Ref<engine::AudioSource> gravelSound;
    engine::Ref<engine::AudioSource> snowSound;
    float maxVolume = 0.45f;
    float fullVolumeSpeed = 40;  // "CarSpeed"
    float fadeRate = 1.5f;

    // What a ground material sounds like under the tyres.
    static Ground groundOf(std::string_view material);
    // What the wheels stand on now; Made when in the air or without a vehicle.
    Ground ground() const;

    void update() override;
    static void describe(engine::TypeBuilder<TyreSurfaceSound>& t);
};
