/*
 * Fades two looping sounds in and out according to the ground under the wheels and the stored
 * speed. Each frame update() asks ground() for a vote among the wheels, which sorts material names
 * through groundOf(). The sound that matches moves towards a loudness set by speed while the other
 * moves towards silence.
 */
#include "vehicle/tyre_surface_sound.h"

#include "core/pref_keys.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <cmath>

void TyreSurfaceSound::describe(engine::TypeBuilder<TyreSurfaceSound>& t) {
    t.field("gravelSound", &TyreSurfaceSound::gravelSound)
        .field("snowSound", &TyreSurfaceSound::snowSound)
        .field("maxVolume", &TyreSurfaceSound::maxVolume)
        .field("fullVolumeSpeed", &TyreSurfaceSound::fullVolumeSpeed)
        .field("fadeRate", &TyreSurfaceSound::fadeRate);
}
BUSLINE_COMPONENT(TyreSurfaceSound);

TyreSurfaceSound::Ground TyreSurfaceSound::groundOf(std::string_view material) {
    // Snow is tested first, so a name holding both "snow" and "field" counts as snow.
    if (material.find("snow") != std::string_view::npos) return Ground::Snow;
    for (std::string_view loose :
         {"dirt", "gravel", "ballast", "sand", "rock_loose", "field", "meadow", "grass", "verge"})
        if (material.find(loose) != std::string_view::npos) return Ground::Gravel;
    return Ground::Made;
}

TyreSurfaceSound::Ground TyreSurfaceSound::ground() const {
    const auto* vc = getComponent<engine::VehicleController>();
    if (!vc) return Ground::Made;
    int votes[3] = {0, 0, 0};
    for (const auto& wheel : vc->wheels) {
        engine::WheelHit hit;
        // A wheel off the ground casts no vote; one on a collider without a renderer or material
        // votes Made.
        if (!wheel.collider || !wheel.collider->getGroundHit(hit) || !hit.collider) continue;
        Ground g = Ground::Made;
        if (auto* renderer = hit.collider->getComponent<engine::MeshRenderer>())
            if (auto material = renderer->sharedMaterial()) g = groundOf(material->name);
        ++votes[int(g)];
    }
    // Made wins ties with either loose ground, and snow wins ties with gravel: 2 snow, 2 made
    // gives Made, but 2 snow, 2 gravel gives Snow.
    if (votes[int(Ground::Snow)] > votes[int(Ground::Made)] &&
        votes[int(Ground::Snow)] >= votes[int(Ground::Gravel)])
        return Ground::Snow;
    if (votes[int(Ground::Gravel)] > votes[int(Ground::Made)]) return Ground::Gravel;
    return Ground::Made;
}

void TyreSurfaceSound::update() {
    const float speed = world().prefs().getFloat(PrefKeys::CarSpeed, 0.0f);
    const float dt = world().time().deltaTime();
    const Ground now = ground();
    // Half of fullVolumeSpeed gives half of maxVolume; a fullVolumeSpeed of 0 or less plays at
    // maxVolume whatever the speed.
    const float loud =
        maxVolume * (fullVolumeSpeed > 0 ? std::clamp(speed / fullVolumeSpeed, 0.0f, 1.0f) : 1.0f);
    auto follow = [&](engine::AudioSource* source, Ground g) {
        if (!source) return;
        float target = now == g ? loud : 0.0f;
        float v = source->volume();
        // Capped at the remaining gap so the volume lands on the target instead of swinging around
        // it.
        float step = std::min(dt * fadeRate, std::abs(target - v));
        source->setVolume(v + (target > v ? step : -step));
        // A faster roll crunches quicker.
        source->setPitch(0.8f +
                         0.5f * std::clamp(speed / std::max(fullVolumeSpeed, 1.0f), 0.0f, 1.2f));
    };
    follow(gravelSound.get(), Ground::Gravel);
    follow(snowSound.get(), Ground::Snow);
}
