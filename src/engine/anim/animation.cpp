/*
 * Plays one clip at a time on a game object. play() finds the clip's entry, binds it to the
 * object, sets the clip time to zero and poses at once; advance() then adds the ticks since its
 * last call, scaled by `speed`, and poses again. Clip time may run past the clip's length, and
 * wrapTicks() folds it when posing. stop() resets the time but leaves the last pose standing.
 */
#include "engine/anim/animation.h"

#include "engine/anim/animation_system.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("speed", &Animation::speed)
        .readOnly("playing", &Animation::playingValue)
        .readOnly("time", &Animation::time)
        .op("Play", &Animation::Play)
        .op("PlayClip", &Animation::PlayClip)
        .op("Stop", &Animation::Stop);
}
BUSLINE_COMPONENT(Animation);

std::string Animation::clipName(const std::string& entry) {
    const size_t slash = entry.rfind('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

// The default clip is asked before the list, and the first match wins where two entries share a
// clip name. The pointer leads into those fields and holds until they change.
const std::string* Animation::entryFor(const std::string& name) const {
    if (name.empty()) return nullptr;
    // Asked by its file name or by its clip name.
    const auto matches = [&](const std::string& e) { return e == name || clipName(e) == name; };
    if (!clip.empty() && matches(clip)) return &clip;
    auto it = std::find_if(clips.begin(), clips.end(), matches);
    return it == clips.end() ? nullptr : &*it;
}

bool Animation::play() {
    if (clip.empty()) {
        log::warn("Animation on '{}' has no default clip to play", gameObject().path());
        return false;
    }
    return play(clip);
}

bool Animation::play(const std::string& name) {
    const std::string* entry = entryFor(name);
    if (!entry) {
        log::warn("Animation on '{}' has no clip '{}'", gameObject().path(), name);
        return false;
    }
    // Bound on every play: the tree may have changed since the last one.
    bound_ = BoundClip(AnimationClip::find(world(), *entry), gameObject());
    current_ = clipName(*entry);
    playing_ = true;
    timeTicks_ = 0;
    clockTicks_ = world().time().gameTicks();
    pose();
    return true;
}

void Animation::stop() {
    playing_ = false;
    timeTicks_ = 0;
}

bool Animation::isPlaying(const std::string& name) const {
    return playing_ && current_ == clipName(name);
}

void Animation::setTime(float seconds) {
    timeTicks_ = std::max<int64_t>(0, Time::fromSeconds(std::isfinite(seconds) ? seconds : 0));
    if (playing_) pose();
}

float Animation::length() const {
    const std::string* entry = entryFor(currentClip());
    if (!entry) return 0;
    if (bound_.clip() && bound_.clip()->name() == *entry) return bound_.clip()->length();
    return AnimationClip::find(world(), *entry)->length();
}

void Animation::pose() const {
    const auto& c = bound_.clip();
    if (!c) return;
    bound_.apply(float(Time::toSeconds(c->wrapTicks(timeTicks_, c->wrapMode()))));
}

void Animation::advance(int64_t now) {
    int64_t elapsed = now - clockTicks_;
    // Moved on even when nothing plays, so idle time is not added to a clip later.
    clockTicks_ = now;
    if (!playing_ || !bound_.clip()) return;
    float s = std::isfinite(speed) ? speed : 0.0f;
    // Normal speed stays in whole ticks, free of rounding; at 0.5, 5 ticks become 3.
    timeTicks_ += s == 1.0f ? elapsed : int64_t(std::llround(double(elapsed) * s));
    const auto& c = bound_.clip();
    const int64_t len = c->lengthTicks();
    if (timeTicks_ < 0) {
        // Backwards past the start: a looping clip comes round from its end, the others hold
        // their first pose.
        const int64_t period = c->wrapMode() == WrapMode::PingPong ? 2 * len : len;
        const bool wraps = c->wrapMode() == WrapMode::Loop || c->wrapMode() == WrapMode::PingPong;
        // The % operator keeps the sign, hence the added period: a loop of 100 ticks at -30 gives
        // (-30 + 100) % 100 = 70.
        timeTicks_ = wraps && period > 0 ? (timeTicks_ % period + period) % period : 0;
    }
    pose();
    // Runs after pose(), so the end pose is the one that stays. Backwards, the end is 0, so such a
    // clip needs setTime() after play() or it stops on the first advance.
    if (c->wrapMode() == WrapMode::Once && (s < 0 ? timeTicks_ <= 0 : timeTicks_ >= len)) stop();
}

void Animation::onEnable() {
    auto& sys = world().system<AnimationSystem>();
    sys.add(sys.animations_, *this);
    // Restarts the clock, so time spent disabled is not counted.
    clockTicks_ = world().time().gameTicks();
    if (playAutomatically && !clip.empty()) play();
}

void Animation::onDisable() {
    if (auto* sys = world().findSystem<AnimationSystem>()) sys->remove(sys->animations_, *this);
}

}  // namespace engine
