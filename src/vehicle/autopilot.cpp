#include "vehicle/autopilot.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenario/extensions.h"
#include "engine/world.h"
#include "vehicle/bus_standard_input.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kKmh = 1.0f / 3.6f;
// Planned braking, well inside what the brake pedal gives, so the bus always makes its marks.
constexpr float kPlanDecel = 1.5f;  // m/s²
// Sideways acceleration in a corner, gentle enough for standing passengers.
constexpr float kSideAccel = 1.2f;  // m/s²
// The tightest circle the bus drives around a corner, a little wider than full lock, and how
// much route a turn takes: a corner of angle a is driven on a radius of about kTurnLength / a.
constexpr float kTightestRadius = 11.0f;
constexpr float kTurnLength = 16.0f;
// Bends gentler than this are no corners.
constexpr float kCornerAngle = 4.0f * engine::math::kDeg2Rad;
// A corner keeps its speed until the bus is this far past it, as the body is still turning.
constexpr float kCornerExit = 6.0f;
// Pure pursuit looks 4 m plus one second ahead, within these bounds. Never much closer than full
// lock's circle: a 12 m bus has to start a right-angle turn that far before the corner.
constexpr float kShortestLook = 10.0f;
constexpr float kLongestLook = 16.0f;
// How much faster than wanted the bus may roll before the brake goes on.
constexpr float kSpeedBand = 0.5f;  // m/s
// The last metres: crawl in, and stand on the brake this short of the target.
constexpr float kCreep = 1.0f;       // m/s
constexpr float kCreepUntil = 1.0f;  // m to go
constexpr float kStopShort = 0.3f;   // m to go
// For a vehicle whose wheels do not say which axle steers.
constexpr float kPlainWheelbase = 5.0f;

Vec2 ground(Vec3 v) {
    return Vec2(v.x, v.z);
}

Vec2 flat(Vec3 v, Vec2 otherwise) {
    Vec2 g = ground(v);
    float length = glm::length(g);
    return length > 1e-4f ? g / length : otherwise;
}

Vec2 flatForward(const engine::Component& c) {
    return flat(c.transform().forward(), Vec2(0, 1));
}

float cornerSpeed(float angle, float cruise) {
    float radius = std::max(kTightestRadius, kTurnLength / angle);
    return std::min(cruise, std::sqrt(kSideAccel * radius));
}

// A point's parameter along segment a..b (0 at a, 1 at b).
float along(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    return glm::dot(p - a, d) / glm::dot(d, d);
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    float t = std::clamp(along(p, a, b), 0.0f, 1.0f);
    return glm::length(p - (a + (b - a) * t));
}

}  // namespace

Autopilot::Autopilot(BusStandardInput& input, std::vector<Vec2> route, float cruiseSpeed)
    : input_(&input), controller_(input.vehicleController), cruise_(cruiseSpeed) {
    if (!controller_) controller_ = input.getComponent<engine::VehicleController>();
    // Points on top of each other make no direction to drive in.
    for (Vec2 p : route)
        if (points_.empty() || glm::length(p - points_.back()) > 0.5f) points_.push_back(p);
    if (points_.empty()) points_.push_back(ground(input.transform().position()));
    // Already at the target: a last stretch of one metre along the bus keeps the maths whole.
    if (points_.size() == 1) points_.insert(points_.begin(), points_[0] - flatForward(input));
    along_.push_back(0);
    for (size_t i = 1; i < points_.size(); ++i)
        along_.push_back(along_.back() + glm::length(points_[i] - points_[i - 1]));
    total_ = along_.back();
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
        Vec2 in = glm::normalize(points_[i] - points_[i - 1]);
        Vec2 out = glm::normalize(points_[i + 1] - points_[i]);
        float angle = std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f));
        if (angle >= kCornerAngle) corners_.push_back({along_[i], cornerSpeed(angle, cruise_)});
    }
}

Autopilot::~Autopilot() {
    releaseAll();
}

bool Autopilot::hasBus() const {
    return input_ && controller_;
}

Vec3 Autopilot::busPosition() const {
    return input_ ? input_->transform().position() : Vec3(0);
}

float Autopilot::distanceToTarget() const {
    return glm::length(ground(busPosition()) - points_.back());
}

float Autopilot::speedKmh() const {
    return controller_ ? controller_->speed() / kKmh : 0.0f;
}

// Finds how far along the route the bus's centre is. The segment only moves forward, so a route
// that passes near itself never sends the bus back to an earlier part.
void Autopilot::track(Vec2 centre) {
    const size_t last = points_.size() - 2;
    while (segment_ < last) {
        Vec2 a = points_[segment_], b = points_[segment_ + 1], c = points_[segment_ + 2];
        if (along(centre, a, b) >= 1 ||
            distanceToSegment(centre, b, c) < distanceToSegment(centre, a, b))
            ++segment_;
        else
            break;
    }
    Vec2 a = points_[segment_], b = points_[segment_ + 1];
    float t = std::max(0.0f, along(centre, a, b));
    if (segment_ < last) t = std::min(t, 1.0f);
    progress_ = along_[segment_] + t * (along_[segment_ + 1] - along_[segment_]);
}

// Past the end the route goes on straight, so the bus lines up with its last stretch.
Vec2 Autopilot::pointAt(float distance) const {
    size_t i = segment_;
    while (i + 2 < points_.size() && along_[i + 1] < distance) ++i;
    float length = along_[i + 1] - along_[i];
    Vec2 a = points_[i], b = points_[i + 1];
    return a + (b - a) * ((distance - along_[i]) / length);
}

float Autopilot::wantedSpeed(float lookAhead) const {
    float want = cruise_;
    // The bus starts to turn once it looks past a corner, so it has to be slow by then.
    for (const Corner& c : corners_) {
        float ahead = c.at - progress_;
        if (ahead < -kCornerExit) continue;
        float room = std::max(0.0f, ahead - lookAhead);
        want = std::min(want, std::sqrt(c.speed * c.speed + 2 * kPlanDecel * room));
    }
    float toGo = total_ - progress_;
    float stop = toGo <= kStopShort ? 0.0f : std::sqrt(2 * kPlanDecel * (toGo - kStopShort));
    if (toGo > kCreepUntil) stop = std::max(stop, kCreep);
    return std::min(want, stop);
}

// The middle of the fixed axle, which turns about a point on its own line, and the distance to
// the steered axle in front of it.
Autopilot::Axle Autopilot::rearAxle() const {
    Vec3 rear(0), front(0);
    int rears = 0, fronts = 0;
    for (const engine::VehicleWheel& w : controller_->wheels) {
        const engine::WheelCollider* wc = w.collider.get();
        if (!wc) continue;
        Vec3 mount = wc->transform().transformPoint(wc->center);
        if (w.steer) {
            front += mount;
            ++fronts;
        } else {
            rear += mount;
            ++rears;
        }
    }
    if (rears == 0 || fronts == 0) return {ground(busPosition()), kPlainWheelbase};
    Vec2 at = ground(rear / float(rears));
    float wheelbase = glm::dot(ground(front / float(fronts)) - at, flatForward(*input_));
    return {at, std::max(1.0f, wheelbase)};
}

// Pure pursuit: the wheel angle that puts the rear axle on a circle through the point one
// look-ahead further along the route.
float Autopilot::wantedSteer(const Axle& axle, float lookAhead, float maxSteer) const {
    Vec2 forward = flatForward(*input_);
    Vec2 right = flat(input_->transform().right(), Vec2(forward.y, -forward.x));
    Vec2 toGoal = pointAt(progress_ + lookAhead) - axle.at;
    float distance = glm::length(toGoal);
    if (distance < 1e-3f) return 0;
    float alpha = std::atan2(glm::dot(toGoal, right), glm::dot(toGoal, forward));
    // A goal behind the bus: turn as hard as the wheels go, towards its side.
    if (std::abs(alpha) > engine::math::kPi / 2) return std::copysign(maxSteer, alpha);
    float curvature = 2 * std::sin(alpha) / distance;
    float steer = std::atan(axle.wheelbase * curvature) * engine::math::kRad2Deg;
    return std::clamp(steer, -maxSteer, maxSteer);
}

bool Autopilot::step() {
    if (!hasBus()) return false;
    const engine::VehicleController& vc = *controller_;
    float speed = vc.speed();
    if (std::abs(speed) < kStandingKmh * kKmh && distanceToTarget() <= kArrivalRadius) {
        releaseAll();
        return true;
    }
    track(ground(busPosition()));

    // Further ahead at speed: steadier on the straights, and the turn starts in time.
    float lookAhead = std::clamp(4.0f + std::abs(speed), kShortestLook, kLongestLook);

    Controls wanted;
    float maxSteer = vc.maxSteerAngle;
    Axle axle = rearAxle();
    float steer = wantedSteer(axle, lookAhead, maxSteer);
    float wheels = vc.steerAngle();
    // Held buttons swing the wheels towards full lock, released ones let them come back to
    // straight: press the side that brings them nearest to the wanted angle by the next frame,
    // and a wheel angle between is held by tapping.
    float swing =
        vc.steeringSpeed > 0 ? vc.steeringSpeed * vc.world().time().deltaTime() : 2 * maxSteer;
    float ifRight = std::min(wheels + swing, maxSteer);
    float ifLeft = std::max(wheels - swing, -maxSteer);
    float ifNone = engine::math::moveTowards(wheels, 0, swing);
    float best = std::abs(ifNone - steer);
    if (std::abs(ifRight - steer) < best) wanted.right = true, best = std::abs(ifRight - steer);
    if (std::abs(ifLeft - steer) < best) wanted.right = false, wanted.left = true;

    float want = wantedSpeed(lookAhead);
    // Out of a corner the bus is still turning after it has passed it: no faster than the turn
    // of the wheels allows.
    float turning = std::max(std::abs(steer), std::abs(wheels)) * engine::math::kDeg2Rad;
    if (turning > 1e-3f)
        want = std::min(
            want, std::max(kCreep, std::sqrt(kSideAccel * axle.wheelbase / std::tan(turning))));
    if (want <= 0)
        wanted.brake = std::abs(speed) >= kStandingKmh * kKmh;
    else if (speed < want)
        wanted.accelerator = true;
    else if (speed > want + kSpeedBand)
        wanted.brake = true;
    hold(wanted);
    return false;
}

// Presses and releases only what changes, as fingers on the buttons would, and lets go before it
// presses, so the accelerator and the brake are never down together.
void Autopilot::hold(const Controls& wanted) {
    BusStandardInput* in = input_.get();
    if (!in) return;
    struct Button {
        bool Controls::*held;
        void (BusStandardInput::*press)();
        void (BusStandardInput::*release)();
    };
    static constexpr Button kButtons[] = {
        {&Controls::accelerator, &BusStandardInput::AcceleratorPressed,
         &BusStandardInput::AcceleratorReleased},
        {&Controls::brake, &BusStandardInput::BrakePressed, &BusStandardInput::BrakeReleased},
        {&Controls::left, &BusStandardInput::LeftPressed, &BusStandardInput::LeftReleased},
        {&Controls::right, &BusStandardInput::RightPressed, &BusStandardInput::RightReleased},
    };
    for (const Button& b : kButtons)
        if (held_.*b.held && !(wanted.*b.held)) (in->*b.release)(), held_.*b.held = false;
    for (const Button& b : kButtons)
        if (!(held_.*b.held) && wanted.*b.held) (in->*b.press)(), held_.*b.held = true;
}

void Autopilot::releaseAll() {
    hold(Controls{});
}

// ---------------------------------------------------------------- the scenario command

namespace {

using engine::scenario::ExpectationFailed;
using engine::scenario::Host;
using engine::scenario::optional;
using engine::scenario::required;
using engine::scenario::ScriptError;
using nlohmann::json;

constexpr int kDefaultTimeout = 120;
constexpr int kDefaultSpeed = 30;  // km/h
// A bus that has not gone this far for a while is reported as stuck.
constexpr float kMoved = 1.0f;
constexpr double kStuckAfter = 3.0;

struct Order {
    Vec3 to{0};
    std::vector<Vec2> via;
    double timeout = kDefaultTimeout;
    float speed = kDefaultSpeed;
};

Order readOrder(Host& host, const engine::scenario::Args& args) {
    Order order;
    order.to = args.json("to").is_string() ? host.object(args.text("to")).transform().position()
                                           : args.get<Vec3>("to");
    order.via = args.get<std::vector<Vec2>>("via");
    order.timeout = args.get<double>("timeout");
    order.speed = args.get<float>("speed");
    return order;
}

BusStandardInput& controlsOf(Host& host) {
    engine::GameObject* bus = nullptr;
    try {
        bus = &host.object("Bus");
    } catch (const ScriptError& e) {
        throw ScriptError(fmt::format("drive: there is no bus to drive: {}", e.what()));
    }
    auto* input = bus->getComponent<BusStandardInput>();
    if (!input)
        throw ScriptError(
            fmt::format("drive: '{}' has no BusStandardInput to drive it with", bus->path()));
    if (!input->isActiveAndEnabled())
        throw ExpectationFailed(
            fmt::format("drive: the controls of '{}' are not active", bus->path()));
    if (!input->getComponent<engine::VehicleController>())
        throw ScriptError(
            fmt::format("drive: '{}' has no VehicleController to drive", bus->path()));
    if (input->wheelMode)
        throw ScriptError(
            "drive: the bus is steered with the steering wheel; drive uses the turn buttons, so "
            "store {\"prefs\": {\"SelectedControls\": 1}} before the level loads");
    if (input->gearFactor != 1)
        throw ScriptError(
            "drive: the bus is in reverse gear and drive only goes forward; click the gear "
            "button first");
    return *input;
}

void drive(Host& host, const engine::scenario::Args& args) {
    const Order order = readOrder(host, args);
    BusStandardInput& input = controlsOf(host);

    std::vector<Vec2> route;
    Vec3 start = input.transform().position();
    route.push_back(ground(start));
    route.insert(route.end(), order.via.begin(), order.via.end());
    route.push_back(ground(order.to));
    Autopilot pilot(input, route, order.speed * kKmh);

    const int fps = host.fps();
    const int64_t frames = std::llround(order.timeout * fps);
    Vec3 anchor = start;
    int64_t anchorFrame = 0;
    bool acceleratorHeld = false;
    for (int64_t frame = 0;; ++frame) {
        if (!pilot.hasBus())
            throw ExpectationFailed(
                fmt::format("drive: the bus was removed after {:.1f} s", double(frame) / fps));
        if (pilot.step()) {
            engine::log::info(
                "drive: the bus stopped {:.1f} m from [{:.1f}, {:.1f}] after {:.2f} s",
                pilot.distanceToTarget(), pilot.target().x, pilot.target().y, double(frame) / fps);
            return;
        }
        Vec3 at = pilot.busPosition();
        if (glm::length(ground(at) - ground(anchor)) > kMoved) anchor = at, anchorFrame = frame;
        acceleratorHeld = input.acceleratorHeld;
        if (frame >= frames) break;
        host.runFrames(1);
    }
    pilot.releaseAll();

    Vec3 at = pilot.busPosition();
    std::string why;
    double standing = double(frames - anchorFrame) / fps;
    if (standing >= kStuckAfter)
        why = fmt::format(
            "; it has not moved for {:.1f} s{}", standing,
            acceleratorHeld ? " with the accelerator down: something is in the way" : "");
    else if (pilot.distanceToGo() < -Autopilot::kArrivalRadius)
        why = "; it went past the target";
    throw ExpectationFailed(fmt::format(
        "drive: the bus did not stop at [{:.1f}, {:.1f}] within {} s: it is at [{:.1f}, {:.1f}, "
        "{:.1f}], {:.1f} m from the target ({:.1f} m to go along the route), at {:.1f} km/h{}",
        pilot.target().x, pilot.target().y, order.timeout, at.x, at.y, at.z,
        pilot.distanceToTarget(), pilot.distanceToGo(), pilot.speedKmh(), why));
}

const bool kDriveCommand = engine::scenario::registerCommand(
    {"drive",
     "drive the bus through the `via` points and stop it at `to` with the bus's own buttons, as "
     "a player would (see Driving from a script)",
     {required("to", engine::scenario::placeType(),
               "where to stop: an object (its position) or a point; only x and z count"),
      optional("via",
               engine::scenario::listType(engine::scenario::codecType<Vec2>("[x, z]", "[x, z]"),
                                          "[[x, z], ...]", "a list of [x, z] points"),
               "points on the ground to pass on the way, in order", json::array()),
      optional("timeout",
               engine::scenario::codecType<double>(
                   "s", "a number of seconds above 0, up to 1e6",
                   [](const double& s) { return s > 0 && s <= 1e6; }),
               "seconds of script time before it gives up", kDefaultTimeout),
      optional("speed",
               engine::scenario::numberType(1, 80, "kmh", "km/h from 1 to 80"),
               "cruising speed in km/h", kDefaultSpeed)},
     true},
    drive);

}  // namespace
