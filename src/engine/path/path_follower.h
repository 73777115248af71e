#pragma once
// Moves its object along a WaypointPath at `speed` metres per second of game time (in the
// per-frame step). StartMove begins at the first waypoint: the object travels there from where it
// stands when `moveToPath` is set, else it is put there at once. At the last waypoint it stops
// (loop type none, then calls `onComplete` if bound), heads back to the first and goes round again
// (loop), or turns back along the path (pingPong). With `orientToPath` it faces the waypoint it
// is heading for. SetPath switches to another path and starts on it.
#include "engine/registry/binding.h"
#include "engine/scene/component.h"
#include "engine/path/waypoint_path.h"
#include "engine/registry/registry.h"
#include "engine/render/named_enum.h"

namespace engine {

enum class PathLoop { None, Loop, PingPong };
template <>
struct EnumNames<PathLoop> {
    static constexpr std::pair<PathLoop, const char*> list[] = {
        {PathLoop::None, "none"}, {PathLoop::Loop, "loop"}, {PathLoop::PingPong, "pingPong"}};
};
template <>
struct FieldCodec<PathLoop> : NamedEnumCodec<PathLoop> {};

class PathFollower : public Component {
public:
    Ref<WaypointPath> path;
    float speed = 5.0f;
    PathLoop loopType = PathLoop::None;
    bool orientToPath = true;
    bool moveToPath = false;
    bool moveOnStart = false;
    OpBinding onComplete;

    void startMove();
    // Stops where it is; the next StartMove begins the path again.
    void stop();
    void pause();
    void resume();
    void setPath(WaypointPath* p);
    void changeSpeed(float metresPerSecond);

    bool isMoving() const { return state_ == State::Moving; }
    bool isPaused() const { return state_ == State::Paused; }
    // The waypoint it is heading for (-1 while idle or still on its way to the path).
    int targetWaypoint() const;

    void StartMove() { startMove(); }
    void Stop() { stop(); }
    void Pause() { pause(); }
    void Resume() { resume(); }
    void SetPath(GameObject* pathObject);
    void ChangeSpeed(float metresPerSecond) { changeSpeed(metresPerSecond); }
    static void describe(TypeBuilder<PathFollower>& t);

    void start() override;
    void update() override;

private:
    enum class State { Idle, Moving, Paused };
    // Called on arriving at the waypoint it was heading for; false when the path is done.
    bool arrive(int count);
    void face(Vec3 target);
    State state_ = State::Idle;
    bool approaching_ = false;
    int next_ = 0;
    int direction_ = 1;
};

}  // namespace engine
