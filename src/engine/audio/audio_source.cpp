/*
 * Keeps the playback state of a sound source in game time and tells the audio output, if there is
 * one, about each change. Playing, pausing and stopping switch the two flags `playing_` and
 * `paused_`, which are not set together, while `advance` moves the position by the game time since
 * `clockTicks_` and ends or wraps the clip. The output is looked up afresh for each notice and is
 * not asked for anything back, so the state develops the same way without one. Enabling joins the
 * audio system and disabling stops the sound and leaves it.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
AudioOutput* outputOf(const AudioSource& s) {
    auto* sys = s.world().findSystem<AudioSystem>();
    return sys ? sys->output() : nullptr;
}
}  // namespace

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.property("clip", &AudioSource::clip, &AudioSource::setClip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .property("loop", &AudioSource::loop, &AudioSource::setLoop)
        .property("mute", &AudioSource::mute, &AudioSource::setMute)
        .property("group", &AudioSource::group, &AudioSource::setGroup)
        .property("volume", &AudioSource::volume, &AudioSource::setVolume)
        .property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
        .property("time", &AudioSource::time, &AudioSource::setTime)
        .readOnly("playing", &AudioSource::isPlaying)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause);
}
BUSLINE_COMPONENT(AudioSource);

void AudioSource::setGroup(AudioGroup g) {
    if (group_ == g) return;
    group_ = g;
    notifyChanged();
}

float AudioSource::groupVolume() const {
    auto* audio = world().findSystem<AudioSystem>();
    return audio ? audio->groupVolume(group_) : 1.0f;
}

float AudioSource::heardVolume() const { return mute_ ? 0.0f : volume_ * groupVolume(); }

// Starts from the beginning even when the source is playing or paused; unPause is the way to carry
// on from the held position.
void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log::warn("AudioSource on '{}' is disabled or inactive; it cannot play",
                  gameObject().path());
        return;
    }
    if (!clip_) {
        log::debug("AudioSource on '{}' has no clip to play", gameObject().path());
        return;
    }
    positionTicks_ = 0;
    clockTicks_ = world().time().gameTicks();
    playing_ = true;
    paused_ = false;
    if (auto* out = outputOf(*this)) out->started(*this);
}

void AudioSource::stop() {
    // Remembered before the flags are cleared, so the output hears of a stop only when something
    // was playing or paused. The position returns to 0 in either case.
    bool was = playing_ || paused_;
    playing_ = paused_ = false;
    positionTicks_ = 0;
    if (was)
        if (auto* out = outputOf(*this)) out->stopped(*this);
}

void AudioSource::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    if (auto* out = outputOf(*this)) out->paused(*this);
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
    // While paused, advance leaves clockTicks_ alone. Without this fresh start the whole pause
    // would be added to the position on the next frame.
    clockTicks_ = world().time().gameTicks();
    if (auto* out = outputOf(*this)) out->started(*this);
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        log::warn("AudioSource on '{}' is disabled or inactive; it cannot play '{}'",
                  gameObject().path(), oneShot->name());
        return;
    }
    // A one-shot keeps the pitch it started with; a held pitch of 0 would never end, so it counts
    // as very slow.
    double ticks = double(oneShot->lengthTicks()) / std::max(pitch_, 0.01f);
    oneShotEnds_.push_back(world().time().gameTicks() + int64_t(std::llround(ticks)));
    if (auto* out = outputOf(*this))
        out->oneShot(*this, *oneShot, volume_ * std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioSource::setClip(AudioClipPtr c) {
    if (c == clip_) return;
    // Stopping comes before the exchange, so the output gets its notice while the source still
    // holds the old clip.
    stop();
    clip_ = std::move(c);
}

void AudioSource::setVolume(float v) {
    // NaN would pass through clamp and then differ from every stored value, so it is caught first.
    float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (c == volume_) return;
    volume_ = c;
    notifyChanged();
}

void AudioSource::setPitch(float p) {
    float c = std::isfinite(p) ? std::clamp(p, 0.0f, 3.0f) : 1.0f;
    if (c == pitch_) return;
    pitch_ = c;
    notifyChanged();
}

void AudioSource::setLoop(bool l) {
    if (l == loop_) return;
    loop_ = l;
    notifyChanged();
}

void AudioSource::setMute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    notifyChanged();
}

float AudioSource::time() const {
    return float(Time::toSeconds(positionTicks_));
}

// The clip has to be set before the time: without one the length is 0 and any time becomes 0.
// While playing, the output is told to start again from the new position.
void AudioSource::setTime(float seconds) {
    int64_t length = clip_ ? clip_->lengthTicks() : 0;
    positionTicks_ =
        std::clamp<int64_t>(Time::fromSeconds(std::isfinite(seconds) ? seconds : 0), 0, length);
    if (playing_)
        if (auto* out = outputOf(*this)) out->started(*this);
}

void AudioSource::notifyChanged() {
    // A source that is not playing sends nothing, as the output takes up the current settings at
    // the next `started`.
    if (!playing_) return;
    if (auto* out = outputOf(*this)) out->changed(*this);
}

void AudioSource::advance(int64_t now) {
    std::erase_if(oneShotEnds_, [now](int64_t end) { return end <= now; });
    if (!playing_) return;
    int64_t elapsed = now - clockTicks_;
    clockTicks_ = now;
    // At normal pitch the sum stays in whole ticks, free of rounding.
    positionTicks_ += pitch_ == 1.0f ? elapsed : int64_t(std::llround(double(elapsed) * pitch_));
    int64_t length = clip_ ? clip_->lengthTicks() : 0;
    if (positionTicks_ < length) return;
    // The overshoot is kept, so a loop does not drift: position 130 in a clip of 100 goes on at
    // 30. The test for length also prevents a division by zero; a clip without length stops on its
    // first advance even when looped.
    if (loop_ && length > 0)
        positionTicks_ %= length;
    else
        stop();
}

void AudioSource::onEnable() {
    world().system<AudioSystem>().add(*this);
    // Runs at each enabling, not just the first, and after joining the system, through which play
    // finds the output.
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    // Stopping also resets the position, so a source that is enabled again does not resume where
    // it was.
    stop();
    oneShotEnds_.clear();
    if (auto* sys = world().findSystem<AudioSystem>()) sys->remove(*this);
}

void AudioSource::onDestroy() {
    if (auto* out = outputOf(*this)) out->removed(*this);
}

}  // namespace engine
