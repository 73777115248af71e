#pragma once
// The scenario runner's driver. {"drive": {"to": REF or [x, y, z], "via": [[x, z], ...],
// "timeout": s, "speed": kmh}} takes the bus named "Bus" along the ground through the via points
// to `to` and stops it there, with nothing but the turn buttons and pedals of its
// BusStandardInput, pressed and released as a player's fingers would. So a script proves that a
// level can be driven the way a person drives it, in the time the level gives.
//
// Steering follows the route by pure pursuit from the rear axle; the turn buttons only swing the
// wheels towards full lock or let them return, so the wanted wheel angle is held by tapping. The
// speed comes down in time for each corner (the sharper, the slower) and for the stop at the end.
#include "engine/math.h"
#include "engine/ref.h"

#include <vector>

namespace engine {
class VehicleController;
}
class BusStandardInput;

class Autopilot {
  public:
    // `route` holds [x, z] points on the ground from where the bus stands to where it is to stop;
    // `cruiseSpeed` is in m/s.
    Autopilot(BusStandardInput& input, std::vector<engine::Vec2> route, float cruiseSpeed);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Looks at the bus and holds the controls it needs for the coming frame. True once the bus
    // stands still within the arrival radius of the route's end; every control is released then.
    bool step();
    // Lets go of every control it holds.
    void releaseAll();

    // Whether the bus is still there to drive.
    bool hasBus() const;
    // Ground distance from the bus's centre to the end of the route, and the distance left along
    // the route (negative once the bus has gone past the end).
    float distanceToTarget() const;
    float distanceToGo() const { return total_ - progress_; }
    float speedKmh() const;
    engine::Vec3 busPosition() const;
    engine::Vec2 target() const { return points_.back(); }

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

    void track(engine::Vec2 centre);
    engine::Vec2 pointAt(float distance) const;
    float wantedSpeed(float lookAhead) const;
    Axle rearAxle() const;
    float wantedSteer(const Axle& axle, float lookAhead, float maxSteer) const;
    void hold(const Controls& wanted);

    engine::Ref<BusStandardInput> input_;
    engine::Ref<engine::VehicleController> controller_;
    std::vector<engine::Vec2> points_;
    std::vector<float> along_;  // distance along the route of each point
    std::vector<Corner> corners_;
    float total_ = 0;
    float cruise_;
    size_t segment_ = 0;
    float progress_ = 0;
    Controls held_;
};
