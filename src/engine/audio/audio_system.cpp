#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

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
