/*
 * Moves its object along a WaypointPath at a steady speed. startMove() picks the first target,
 * update() spends each frame's travel distance on the way to next_, and arrive() chooses the
 * target after it or reports the end. Pausing keeps the target and direction, whereas startMove()
 * always begins again from the first waypoint.
 */
#include "engine/path/path_follower.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PathFollower::describe(TypeBuilder<PathFollower>& t) {
    t.field("path", &PathFollower::path)
        .field("speed", &PathFollower::speed)
        .field("loopType", &PathFollower::loopType)
        .field("orientToPath", &PathFollower::orientToPath)
        .field("moveToPath", &PathFollower::moveToPath)
        .field("moveOnStart", &PathFollower::moveOnStart)
        .field("onComplete", &PathFollower::onComplete)
        .readOnly("moving", &PathFollower::isMoving)
        .readOnly("paused", &PathFollower::isPaused)
        .op("StartMove", &PathFollower::StartMove)
        .op("Stop", &PathFollower::Stop)
        .op("Pause", &PathFollower::Pause)
        .op("Resume", &PathFollower::Resume)
        .op("SetPath", &PathFollower::SetPath)
        .op("ChangeSpeed", &PathFollower::ChangeSpeed);
}
BUSLINE_COMPONENT(PathFollower);

void PathFollower::startMove() {
    WaypointPath* p = path.get();
    if (!p || p->count() == 0) {
        log::warn("PathFollower on '{}': no path with waypoints to follow", gameObject().path());
        state_ = State::Idle;
        return;
    }
    state_ = State::Moving;
    direction_ = 1;
    next_ = 0;
    approaching_ = moveToPath;
    // Without an approach the object jumps to waypoint 0 and heads for 1. On a path of one
    // waypoint next_ stays 0, and the next moving update() arrives there at once.
    if (!approaching_) {
        transform().setPosition(p->worldPoint(0));
        if (p->count() > 1) {
            next_ = 1;
            face(p->worldPoint(1));
        }
    }
}

void PathFollower::stop() {
    state_ = State::Idle;
    approaching_ = false;
}

void PathFollower::pause() {
    if (state_ == State::Moving) state_ = State::Paused;
}

void PathFollower::resume() {
    if (state_ == State::Paused) state_ = State::Moving;
}

void PathFollower::setPath(WaypointPath* p) {
    path = p;
    startMove();
}

void PathFollower::SetPath(GameObject* pathObject) {
    auto* p = pathObject ? pathObject->getComponent<WaypointPath>() : nullptr;
    if (!p) {
        log::error("PathFollower on '{}': SetPath needs an object with a WaypointPath, got '{}'",
                   gameObject().path(), pathObject ? pathObject->path() : "nothing");
        return;
    }
    setPath(p);
}

void PathFollower::changeSpeed(float s) {
    // NaN and infinities become 0, as do negative speeds, so the follower stands still instead of
    // getting an unusable position.
    speed = std::isfinite(s) ? std::max(s, 0.0f) : 0.0f;
}

int PathFollower::targetWaypoint() const {
    return state_ == State::Idle || approaching_ ? -1 : next_;
}

void PathFollower::start() {
    if (moveOnStart) startMove();
}

void PathFollower::face(Vec3 target) {
    if (!orientToPath) return;
    Vec3 d = target - transform().position();
    // A direction of almost no length gives no usable rotation, so the present one is kept.
    if (glm::dot(d, d) > 1e-10f) transform().setRotation(math::lookRotation(d));
}

bool PathFollower::arrive(int count) {
    if (approaching_) {
        approaching_ = false;
        next_ = 0;
    }
    // With three waypoints and next_ at 2 going forward, this gives 3, past the end. Loop then
    // heads straight back to 0, while PingPong turns round and heads for 1. On a single waypoint
    // the PingPong clamp keeps next_ at 0.
    int after = next_ + direction_;
    if (after >= 0 && after < count) {
        next_ = after;
        return true;
    }
    switch (loopType) {
        case PathLoop::None:
            return false;
        case PathLoop::Loop:
            next_ = 0;
            return true;
        case PathLoop::PingPong:
            direction_ = -direction_;
            next_ = std::clamp(next_ + direction_, 0, count - 1);
            return true;
    }
    return false;
}

void PathFollower::update() {
    if (state_ != State::Moving) return;
    WaypointPath* p = path.get();
    if (!p || p->count() == 0) {
        // Losing the path midway stops the follower without invoking onComplete.
        stop();
        return;
    }
    int count = p->count();
    float budget = std::max(speed, 0.0f) * world().time().deltaTime();
    Vec3 pos = transform().position();
    // A frame may pass several waypoints; the cap keeps a path of coincident points from spinning.
    for (int guard = 0; guard < count * 2 + 4; ++guard) {
        // The path may have fewer waypoints than when next_ was chosen.
        next_ = std::clamp(next_, 0, count - 1);
        Vec3 target = p->worldPoint(next_);
        float d = glm::distance(pos, target);
        // With a budget of 5 and a target 2 away, the object reaches it and 3 carry over to the
        // next leg; a target 6 away is then approached by 3/6 of the gap.
        if (d > budget) {
            pos += (target - pos) * (budget / d);
            transform().setPosition(pos);
            face(target);
            return;
        }
        budget -= d;
        pos = target;
        transform().setPosition(pos);
        if (!arrive(count)) {
            // Idle is set before the callback, so a handler that starts a new move is not undone
            // afterwards.
            state_ = State::Idle;
            if (!onComplete.op.empty()) onComplete.invoke();
            return;
        }
        face(p->worldPoint(next_));
        if (budget <= 0) return;
    }
}

}  // namespace engine
