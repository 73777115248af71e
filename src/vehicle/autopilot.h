#pragma once
// The scenario runner's driver. {"drive": {"to": REF or [x, y, z], "via": [[x, z], ...],
// "stops": [...], "timeout": s, "speed": kmh, "reverse": bool}} takes the bus named "Bus" (or the
// vehicle a switch bay or a hitch handed the level over to) along the ground through
// the via points to `to` and stops it there, with nothing but the turn buttons and pedals of its
// BusStandardInput, pressed and released as a player's fingers would. On the way it stops where
// an objective wants it standing (a pump lane, a checkpost, a gate) and waits on the footbrake
// until the script's condition holds. So a script proves that a level can be driven the way a
// person drives it, in the time the level gives.
//
// Steering follows the route by pure pursuit from the rear axle; the turn buttons only swing the
// wheels towards full lock or let them return, so the wanted wheel angle is held by tapping. The
// speed comes down in time for each corner (the sharper, the slower) and for the stop at the end.
// A bus that the cockpit holds until its engine is started is started first, with the engine
// button, as a player does.
//
// In reverse the bus backs along the route tail first: the gear button puts it in reverse gear
// (and a forward drive puts it back in forward gear), the accelerator drives it backwards, and
// pure pursuit from the same fixed axle looks behind the bus, where a turn button swings the
// tail towards its own side. The cruising speed is a crawl, as a driver backs up.
#include "engine/base/math.h"
#include "engine/scene/ref.h"

#include <vector>

namespace engine {
class VehicleController;
}
class BusStandardInput;
class DashBoardControls;

class Autopilot {
  public:
    // `route` holds [x, z] points on the ground from where the bus stands to where it is to stop;
    // `stops` the indices, in order, of points on the way where it is to stop and wait as well;
    // `cruiseSpeed` is in m/s.
    enum class Gear { Forward, Reverse };
    Autopilot(BusStandardInput& input, std::vector<engine::Vec2> route, float cruiseSpeed,
              const std::vector<size_t>& stops = {}, Gear gear = Gear::Forward);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Looks at the bus and holds the controls it needs for the coming frame. True once the bus
    // stands still within the arrival radius of where it is to stop next: at a stop on the way
    // it stays on the footbrake until goOn(); at the route's end every control is released. A
    // bus held in place (kinematic) is waited out on the footbrake wherever it stands.
    bool step();
    // Drives on from the stop the bus stands at towards the next one, or the route's end.
    void goOn();
    // Whether the next place to stop is the route's end.
    bool headingForEnd() const { return next_ >= stops_.size(); }
    // Lets go of every control it holds.
    void releaseAll();
    // Presses the dashboard's engine button when the dashboard holds the bus until the engine is
    // started; true when it did.
    bool startEngine();
    // Clicks the gear button when the bus is not in the gear the drive wants: the HUD's button
    // where the scene has one showing, the bus's own gear toggle otherwise. True when it did.
    bool selectGear();
    bool reversing() const { return gear_ == Gear::Reverse; }

    // Whether the bus is still there to drive.
    bool hasBus() const;
    // Whether the bus is no longer the vehicle driven in the scene: it went inactive (a switch
    // bay or a hitch took it away) while another vehicle's controls are active.
    bool handedOver() const;
    // Ground distance from the bus's centre to where it is to stop next, and the distance left
    // along the route to there (negative once the bus has gone past it).
    float distanceToTarget() const;
    float distanceToGo() const { return stopAt() - progress_; }
    float speedKmh() const;
    // Metres per second in the drive's direction: positive while it goes where it is sent.
    float travelSpeed() const;
    engine::Vec3 busPosition() const;
    engine::Vec2 target() const;

    static constexpr float kArrivalRadius = 2.0f;  // metres from the target's centre
    static constexpr float kStandingKmh = 0.5f;    // slower than this stands still

  private:
    struct Corner {
        float at;     // distance along the route
        float speed;  // m/s to pass it at
    };
    struct Axle {
        engine::Vec2 at;
        float wheelbase;
    };
    struct Controls {
        bool accelerator = false, brake = false, left = false, right = false;
    };

    struct Stop {
        engine::Vec2 at;
        float along;  // distance along the route
    };

    float stopAt() const { return headingForEnd() ? total_ : stops_[next_].along; }
    void track(engine::Vec2 centre);
    engine::Vec2 pointAt(float distance) const;
    float wantedSpeed(float lookAhead) const;
    Axle rearAxle() const;
    float wantedSteer(const Axle& axle, float lookAhead, float maxSteer) const;
    void hold(const Controls& wanted);

    engine::Ref<BusStandardInput> input_;
    engine::Ref<engine::VehicleController> controller_;
    engine::Ref<DashBoardControls> dashboard_;  // the one that freezes this bus, if any
    std::vector<engine::Vec2> points_;
    std::vector<float> along_;  // distance along the route of each point
    std::vector<Corner> corners_;
    std::vector<Stop> stops_;
    size_t next_ = 0;  // the stop the bus heads for
    float total_ = 0;
    float cruise_;
    Gear gear_;
    size_t segment_ = 0;
    float progress_ = 0;
    Controls held_;
};
