/*
 * Turns clip JSON into shared, read-only clips and writes their sampled values onto objects.
 * AnimationClip::find asks the world's cache, which on a first request loads the file and hands
 * the document to parse. BoundClip then looks up each track's target once, and apply samples the
 * tracks onto those targets. Callers map their play time through wrapTicks before apply, since
 * sample knows nothing of wrap modes. Bad input is logged and dropped in small pieces (a track,
 * the length, the wrap mode), so the rest of the clip still plays.
 */
#include "engine/anim/animation_clip.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_builder.h"
#include "engine/ui/graphic.h"
#include "engine/scene/world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

class AnimationClipCache : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kCache;
    explicit AnimationClipCache(World& w) : world_(w) {}
    // Failures are cached as well: a missing file leaves an empty clip under its name, so it is
    // read and warned about once, and a file added later is not picked up by this cache. Each
    // caller gets the same pointer for a name, which lets Animator tell by comparing pointers that
    // a clip is already bound.
    AnimationClipPtr get(const std::string& name) {
        auto it = clips_.find(name);
        if (it != clips_.end()) return it->second;
        AnimationClipPtr clip = load(name);
        clips_[name] = clip;
        return clip;
    }

private:
    AnimationClipPtr load(const std::string& name) {
        std::filesystem::path file = world_.assets() / "animations" / (name + ".json");
        // A leading slash matters because joining a path with an absolute one discards the left
        // side. The ".." test is a plain substring search, so a name such as "a..b" is refused
        // too.
        bool escapes = name.empty() || name.find("..") != std::string::npos || name[0] == '/';
        if (escapes) {
            log::warn("animation clip '{}': not a name under assets/animations/; it is empty",
                      name);
            return AnimationClip::parse(name, nlohmann::json::object(), file.string());
        }
        std::string err;
        auto doc = SceneBuilder::parseFile(file, err);
        if (!doc) {
            log::warn("animation clip '{}': {}; it is empty", name, err);
            return AnimationClip::parse(name, nlohmann::json::object(), file.string());
        }
        return AnimationClip::parse(name, *doc, file.string());
    }
    World& world_;
    std::map<std::string, AnimationClipPtr, std::less<>> clips_;
};

std::optional<AnimatedProperty> propertyNamed(const std::string& s) {
    if (s == "position") return AnimatedProperty::Position;
    if (s == "rotation") return AnimatedProperty::Rotation;
    if (s == "scale") return AnimatedProperty::Scale;
    if (s == "active") return AnimatedProperty::Active;
    if (s == "alpha") return AnimatedProperty::Alpha;
    return std::nullopt;
}

std::optional<WrapMode> wrapNamed(const std::string& s) {
    if (s == "once") return WrapMode::Once;
    if (s == "loop") return WrapMode::Loop;
    if (s == "pingPong") return WrapMode::PingPong;
    if (s == "clamp") return WrapMode::Clamp;
    return std::nullopt;
}

// A key is [time, value] or {"time": t, "value": v}; the value is [x, y, z], for active a bool,
// for alpha a number.
std::optional<Keyframe> parseKey(const nlohmann::json& k, AnimatedProperty prop, std::string& why) {
    // Both spellings of a key are reduced to two pointers into `k`, so the checks below are
    // written once. They are valid only as long as `k` is.
    const nlohmann::json *t = nullptr, *v = nullptr;
    if (k.is_array() && k.size() == 2)
        t = &k[0], v = &k[1];
    else if (k.is_object() && k.contains("time") && k.contains("value"))
        t = &k["time"], v = &k["value"];
    else
        return why = "a key is [time, value] or {\"time\", \"value\"}, found " + k.dump(),
               std::nullopt;
    // The comma operator fills `why` first and then returns nullopt; the other refusals in this
    // function work the same way.
    if (!t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0)
        return why = "key time must be a number of seconds >= 0, found " + t->dump(), std::nullopt;
    Keyframe key;
    key.time = t->get<float>();
    if (prop == AnimatedProperty::Active) {
        if (!v->is_boolean())
            return why = "an active key is true or false, found " + v->dump(), std::nullopt;
        // The bool becomes 1 or 0, and apply turns it back by comparing x with 0.5.
        key.value = Vec3(v->get<bool>() ? 1.0f : 0.0f);
        return key;
    }
    if (prop == AnimatedProperty::Alpha) {
        if (!v->is_number() || !std::isfinite(v->get<double>()))
            return why = "an alpha key is a number, found " + v->dump(), std::nullopt;
        key.value = Vec3(v->get<float>(), 0, 0);
        return key;
    }
    if (!v->is_array() || v->size() != 3)
        return why = "a key value is [x, y, z], found " + v->dump(), std::nullopt;
    for (int i = 0; i < 3; ++i) {
        if (!(*v)[i].is_number())
            return why = "a key value is [x, y, z], found " + v->dump(), std::nullopt;
        key.value[i] = (*v)[i].get<float>();
    }
    return key;
}

}  // namespace

// Needs at least one key, in time order; parse sees to both. Times outside the keys hold the
// nearest end value. With z going from 0 at 0 s to 80 at 0.8 s, t = 0.2 gives f = 0.25 and z = 20.
Vec3 AnimationTrack::sample(float t) const {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than `t`. The two returns above leave `t` strictly between the
    // first and last key times, so `next` is neither begin nor end and both dereferences below are
    // valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    // The earlier key's value holds until the next key's time is reached: with false at 0 and true
    // at 0.5, t = 0.49 still gives false.
    if (property == AnimatedProperty::Active) return a.value;
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

AnimationClipPtr AnimationClip::find(World& world, const std::string& name) {
    return world.system<AnimationClipCache>().get(name);
}

// Returns a clip even when the document is unusable; it is then empty with length 0. The tracks
// are read before the length because the length defaults to the latest key time.
AnimationClipPtr AnimationClip::parse(std::string name, const nlohmann::json& doc,
                                      const std::string& where) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = std::move(name);
    if (!doc.is_object()) {
        log::error("{}: an animation clip is a JSON object", where);
        return clip;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "wrapMode" && it.key() != "length" && it.key() != "tracks")
            log::warn("{}: unknown key '{}' ignored", where, it.key());
    if (doc.contains("wrapMode")) {
        const auto& w = doc["wrapMode"];
        auto mode = w.is_string() ? wrapNamed(w.get<std::string>()) : std::nullopt;
        if (mode)
            clip->wrap_ = *mode;
        else
            log::error("{}: wrapMode is once, loop, pingPong or clamp, found {}; using once", where,
                       w.dump());
    }
    // Latest key time among the accepted tracks; a dropped track does not lengthen the clip.
    float last = 0;
    if (doc.contains("tracks")) {
        const auto& tracks = doc["tracks"];
        if (!tracks.is_array()) log::error("{}: tracks must be an array", where);
        // The array test is repeated in the loop condition so that a wrong type is logged once and
        // the loop body never runs.
        for (size_t i = 0; tracks.is_array() && i < tracks.size(); ++i) {
            const auto& tj = tracks[i];
            std::string at = fmt::format("{}: track {}", where, i);
            if (!tj.is_object()) {
                log::error("{}: a track is an object, found {}", at, tj.dump());
                continue;
            }
            AnimationTrack track;
            if (tj.contains("path") && !tj["path"].is_string()) {
                log::error("{}: path must be a string", at);
                continue;
            }
            // value() throws when the key exists with another type, so the string check above has
            // to come first. An absent path becomes "", the animated object itself.
            track.path = tj.value("path", std::string());
            auto prop = tj.contains("property") && tj["property"].is_string()
                            ? propertyNamed(tj["property"].get<std::string>())
                            : std::nullopt;
            if (!prop) {
                log::error("{}: property is position, rotation, scale, active or alpha, found {}",
                           at, tj.contains("property") ? tj["property"].dump() : "nothing");
                continue;
            }
            track.property = *prop;
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) {
                log::error("{}: keys must be a non-empty array", at);
                continue;
            }
            // A `continue` inside the key loop would skip just one key; the flag carries the
            // failure out, so one bad key drops the whole track.
            bool ok = true;
            for (const auto& k : tj["keys"]) {
                std::string why;
                auto key = parseKey(k, track.property, why);
                if (!key) {
                    log::error("{}: {}", at, why);
                    ok = false;
                    break;
                }
                track.keys.push_back(*key);
            }
            if (!ok) continue;
            // sample relies on this order for its search and its end values. The stable sort keeps
            // keys of equal time as written, which allows a jump: with two keys at 0.5, the
            // approach runs towards the first, and from 0.5 on the second one counts.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
            // Must read the keys before the track is moved away on the next line.
            last = std::max(last, track.keys.back().time);
            clip->tracks_.push_back(std::move(track));
        }
    }
    // An explicit length may differ from the last key. With keys up to 0.8 and length 1, the last
    // pose holds for 0.2 s; with length 0.5, wrapTicks stops short of the later keys.
    float length = last;
    if (doc.contains("length")) {
        const auto& l = doc["length"];
        if (l.is_number() && std::isfinite(l.get<double>()) && l.get<double>() >= 0)
            length = l.get<float>();
        else
            log::error("{}: length must be a number of seconds >= 0, found {}", where, l.dump());
    }
    clip->lengthTicks_ = Time::fromSeconds(length);
    return clip;
}

// For a length of 100 ticks, a play time of 250 gives 50 in Loop and 100 in Once and Clamp.
// Negative times give 0, and the length check keeps the modulo from dividing by zero. Loop maps
// exactly 100 to 0, so it goes straight to the start and not to the end pose.
int64_t AnimationClip::wrapTicks(int64_t t, WrapMode mode) const {
    int64_t len = lengthTicks_;
    if (t <= 0 || len <= 0) return 0;
    switch (mode) {
        case WrapMode::Loop:
            return t % len;
        case WrapMode::PingPong: {
            // One cycle is there and back, 2 * len. With len 100, time 130 gives 70 on the way
            // back, and 250 gives 50 on the way forward again.
            int64_t m = t % (2 * len);
            return m <= len ? m : 2 * len - m;
        }
        case WrapMode::Once:
        case WrapMode::Clamp:
            return std::min(t, len);
    }
    return 0;
}

BoundClip::BoundClip(AnimationClipPtr clip, GameObject& root) : clip_(std::move(clip)) {
    if (!clip_) return;
    for (const auto& track : clip_->tracks()) {
        GameObject* target = track.path.empty() ? &root : root.transform().find(track.path);
        if (!target)
            log::warn("animation '{}' on '{}': no child '{}'; its track is skipped", clip_->name(),
                      root.path(), track.path);
        // A missing target is stored as well, because apply pairs targets_[i] with tracks[i] by
        // index.
        targets_.emplace_back(target);
    }
}

void BoundClip::apply(float seconds) const {
    if (!clip_) return;
    const auto& tracks = clip_->tracks();
    // Tracks apply in file order, so where two drive the same property of one object, the later
    // one wins.
    for (size_t i = 0; i < tracks.size() && i < targets_.size(); ++i) {
        GameObject* o = targets_[i].get();
        if (!o) continue;
        Vec3 v = tracks[i].sample(seconds);
        switch (tracks[i].property) {
            case AnimatedProperty::Position:
                o->transform().setLocalPosition(v);
                break;
            case AnimatedProperty::Rotation:
                o->transform().setLocalEulerAngles(v);
                break;
            case AnimatedProperty::Scale:
                o->transform().setLocalScale(v);
                break;
            case AnimatedProperty::Active:
                // Calls setActive only on a change, since a playing clip repeats the same value
                // for many frames.
                if (o->activeSelf() != (v.x > 0.5f)) o->setActive(v.x > 0.5f);
                break;
            case AnimatedProperty::Alpha:
                // Only the alpha is written, the rest of the colour stays; a target without a
                // Graphic is left alone.
                if (auto* graphic = o->getComponent<Graphic>()) graphic->color.a = v.x;
                break;
        }
    }
}

}  // namespace engine
