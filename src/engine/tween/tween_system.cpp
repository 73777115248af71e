/*
 * Steps the running tweens once per animate call, measuring time on the world's game-tick clock
 * rather than by the dt it is handed. A tween waits for its start tick, records its starting state
 * on its first live step, then receives eased fractions until its duration has passed. Finished
 * tweens leave the list before their completion messages go out.
 */
#include "engine/tween/tween_system.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"

#include <algorithm>

namespace engine {

// Ids count up from 1, so an id whose tween has already ended matches nothing when it is passed to
// stop.
tween::TweenId TweenSystem::add(Tween t) {
    t.id = nextId_++;
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

void TweenSystem::stop(const GameObject& object) {
    std::erase_if(tweens_, [&object](const Tween& t) { return t.object.get() == &object; });
}

void TweenSystem::stop(tween::TweenId id) {
    std::erase_if(tweens_, [id](const Tween& t) { return t.id == id; });
}

bool TweenSystem::has(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&object](const Tween& t) { return t.object.get() == &object; });
}

void TweenSystem::begin(Tween& t, GameObject& o) {
    t.begun = true;
    if (t.kind == Tween::Kind::Move) {
        // Turns the offset from the object's own axes into its parent's, the space localPosition
        // uses. Doing it once keeps the path straight if the object turns on the way.
        if (!t.worldSpace) t.offset = o.transform().localRotation() * t.offset;
        return;
    }
    t.startEuler = o.transform().localEulerAngles();
    t.from = t.startEuler[t.axis];
    // The signed shorter way round: from 350 to 10 the turn is +20, not -340.
    t.turn = math::deltaAngle(t.from, t.target);
}

void TweenSystem::apply(Tween& t, GameObject& o, float eased) {
    Transform& tr = o.transform();
    if (t.kind == Tween::Kind::Move) {
        // Adds only what is new since the last step, so several moves on one object add up. Going
        // from 0.5 to 0.75 adds a quarter of the offset.
        Vec3 step = t.offset * (eased - t.applied);
        if (t.worldSpace)
            tr.setPosition(tr.position() + step);
        else
            tr.setLocalPosition(tr.localPosition() + step);
    } else {
        // Rotation writes absolute angles built from the starting ones, so other changes to these
        // angles are overwritten while it runs.
        Vec3 e = t.startEuler;
        e[t.axis] = t.from + t.turn * eased;
        tr.setLocalEulerAngles(e);
    }
    t.applied = eased;
}

void TweenSystem::animate(float) {
    int64_t now = world_.time().gameTicks();
    std::vector<std::pair<Ref<GameObject>, std::string>> completions;
    std::vector<tween::TweenId> done;
    // Completion handlers may start or stop tweens, so they run after this pass.
    for (Tween& t : tweens_) {
        GameObject* o = t.object.get();
        if (!o) {
            done.push_back(t.id);
            continue;
        }
        if (now < t.startTicks) continue;
        if (!t.begun) begin(t, *o);
        int64_t elapsed = now - t.startTicks;
        bool finished = elapsed >= t.durationTicks;
        // A zero duration counts as finished, so it never reaches this division.
        float f = finished ? 1.0f : float(double(elapsed) / double(t.durationTicks));
        // The last step uses exactly 1, so the steps of a move sum to the whole offset.
        apply(t, *o, finished ? 1.0f : tween::evaluate(t.ease, f));
        if (!finished) continue;
        done.push_back(t.id);
        if (!t.completion.empty()) completions.emplace_back(t.completionTarget, t.completion);
    }
    std::erase_if(tweens_, [&done](const Tween& t) {
        return std::find(done.begin(), done.end(), t.id) != done.end();
    });
    for (auto& [target, op] : completions) {
        // An earlier message in this loop may have destroyed this target, so the Ref is resolved
        // just before sending.
        if (GameObject* o = target.get())
            o->sendMessage(op);
        else
            log::warn("tween completion '{}': its target object is gone", op);
    }
}

}  // namespace engine
