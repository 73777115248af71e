/*
 * Holds weak references to the sources and drives them once per frame: animate() moves each one up
 * to the current game tick, drops references that have died, works out the focus mute and calls
 * the output's sync() last. Setters outside the frame tell the output at once, if there is one.
 * The group volumes are read from the settings in the constructor and written back by
 * setGroupVolume().
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kSoundVolume = "SoundVolume";

float storedVolume(const SettingsStore& prefs, const char* key) {
    if (!prefs.hasKey(key)) return 1.0f;
    // The fallback of -1 lies outside the accepted range, so if it comes back the key is reported
    // instead of passing for a volume.
    const float v = prefs.getFloat(key, -1.0f);
    if (!std::isfinite(v) || v < 0.0f || v > 1.0f) {
        log::warn("settings: '{}' is not a volume from 0 to 1; playing at full volume", key);
        return 1.0f;
    }
    return v;
}
}  // namespace

AudioSystem::AudioSystem(World& world)
    : world_(world),
      musicVolume_(storedVolume(world.prefs(), kMusicVolume)),
      soundVolume_(storedVolume(world.prefs(), kSoundVolume)) {}

void AudioSystem::setGroupVolume(AudioGroup g, float v) {
    // std::clamp lets NaN through, hence the finite test first.
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    float& current = g == AudioGroup::Music ? musicVolume_ : soundVolume_;
    // Stored before the equality check: a bad stored value was read as 1, and setting 1 must still
    // overwrite it.
    world_.prefs().setFloat(g == AudioGroup::Music ? kMusicVolume : kSoundVolume, v);
    if (current == v) return;
    current = v;
    if (!output_) return;
    for (AudioSource* s : sources())
        if (s->group() == g) output_->changed(*s);
}

void AudioSystem::setOutput(AudioOutput* output) {
    output_ = output;
    if (!output_) return;
    output_->listenerVolumeChanged(heardVolume());
    for (AudioSource* s : sources())
        if (s->isPlaying()) output_->started(*s);
}

void AudioSystem::setListenerVolume(float v) {
    listenerVolume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    if (output_) output_->listenerVolumeChanged(heardVolume());
}

float AudioSystem::heardVolume() const { return focusMuted_ ? 0.0f : listenerVolume_; }

// Returns a fresh list, so a callback that adds or removes a source does not disturb the caller's
// loop.
std::vector<AudioSource*> AudioSystem::sources() const {
    std::vector<AudioSource*> out;
    for (const auto& r : sources_)
        if (r) out.push_back(r.get());
    return out;
}

void AudioSystem::add(AudioSource& s) {
    for (const auto& r : sources_)
        if (r.get() == &s) return;
    sources_.emplace_back(&s);
}

void AudioSystem::remove(AudioSource& s) {
    // Dead references are swept out here as well.
    std::erase_if(sources_, [&s](const Ref<AudioSource>& r) { return !r || r.get() == &s; });
}

void AudioSystem::animate(float) {
    int64_t now = world_.time().gameTicks();
    // A source that stops here may be removed by game code reacting later; index, don't iterate.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (AudioSource* s = sources_[i].get()) s->advance(now);
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    // A window in the background is silent; the sources play on, so nothing is out of step
    // when the player comes back.
    const bool muted = !world_.system<Input>().focused();
    if (muted != focusMuted_) {
        focusMuted_ = muted;
        if (output_) output_->listenerVolumeChanged(heardVolume());
    }
    if (output_) output_->sync();
}

}  // namespace engine
