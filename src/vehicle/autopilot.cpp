#include "vehicle/autopilot.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenario/expectation.h"
#include "engine/scenario/extensions.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "vehicle/bus_standard_input.h"
#include "vehicle/dash_board_controls.h"
#include "vehicle/vehicle_handover.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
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
// Backing up at a crawl, the tail is steered onto a nearer point: a drawbar is met to within a
// hand's breadth.
constexpr float kShortestReverseLook = 6.0f;
constexpr float kLongestReverseLook = 10.0f;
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

Autopilot::Autopilot(BusStandardInput& input, std::vector<Vec2> route, float cruiseSpeed,
                     const std::vector<size_t>& stops, Gear gear)
    : input_(&input), controller_(input.vehicleController), cruise_(cruiseSpeed), gear_(gear) {
    if (!controller_) controller_ = input.getComponent<engine::VehicleController>();
    for (DashBoardControls* d : input.world().findObjectsOfType<DashBoardControls>())
        if (d->bus.get() == &input.gameObject()) dashboard_ = d;
    // Points on top of each other make no direction to drive in; a stop on one of them is a stop
    // on the point kept.
    std::vector<size_t> kept;
    for (Vec2 p : route) {
        if (points_.empty() || glm::length(p - points_.back()) > 0.5f) points_.push_back(p);
        kept.push_back(points_.size() - 1);
    }
    if (points_.empty()) points_.push_back(ground(input.transform().position()));
    // Already at the target: a last stretch of one metre along the bus keeps the maths whole.
    if (points_.size() == 1) {
        const Vec2 way = gear_ == Gear::Reverse ? -flatForward(input) : flatForward(input);
        points_.insert(points_.begin(), points_[0] - way);
        for (size_t& k : kept) ++k;
    }
    along_.push_back(0);
    for (size_t i = 1; i < points_.size(); ++i)
        along_.push_back(along_.back() + glm::length(points_[i] - points_[i - 1]));
    total_ = along_.back();
    for (size_t i : stops) {
        if (i >= kept.size() || kept[i] + 1 >= points_.size()) continue;  // the end stops anyway
        size_t k = kept[i];
        if (stops_.empty() || along_[k] > stops_.back().along) stops_.push_back({points_[k], along_[k]});
    }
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

Vec2 Autopilot::target() const {
    return headingForEnd() ? points_.back() : stops_[next_].at;
}

float Autopilot::distanceToTarget() const {
    return glm::length(ground(busPosition()) - target());
}

float Autopilot::speedKmh() const {
    return controller_ ? controller_->speed() / kKmh : 0.0f;
}

float Autopilot::travelSpeed() const {
    if (!controller_) return 0;
    return reversing() ? -controller_->speed() : controller_->speed();
}

bool Autopilot::handedOver() const {
    BusStandardInput* mine = input_.get();
    if (!mine || mine->gameObject().activeInHierarchy()) return false;
    for (BusStandardInput* other : mine->world().findObjectsOfType<BusStandardInput>())
        if (other != mine && other->isActiveAndEnabled()) return true;
    return false;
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
    float toGo = distanceToGo();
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
//
// Backing up, the axle circles about the same point for the same wheel angle, only the other way
// round: looking along the way the bus goes (behind it), a goal off to the bus's right wants the
// wheels turned right.
float Autopilot::wantedSteer(const Axle& axle, float lookAhead, float maxSteer) const {
    Vec2 forward = flatForward(*input_);
    Vec2 right = flat(input_->transform().right(), Vec2(forward.y, -forward.x));
    if (reversing()) forward = -forward;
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

bool Autopilot::startEngine() {
    DashBoardControls* dash = dashboard_.get();
    if (!dash || !dash->waitingForEngine()) return false;
    auto* button = dash->engineStarUi->getComponent<engine::Button>();
    if (!button || !button->interactable || !button->isActiveAndEnabled()) return false;
    button->click();
    engine::log::info("drive: the engine is started with '{}'", dash->engineStarUi->path());
    return true;
}

bool Autopilot::selectGear() {
    BusStandardInput* in = input_.get();
    if (!in || (in->gearFactor == 1) == !reversing()) return false;
    // The HUD's gear button, as a player taps it: the level controller keeps its picture and the
    // reversing beep in step with the gear.
    for (engine::Button* b : in->world().findObjectsOfType<engine::Button>()) {
        if (!b->interactable || !b->isActiveAndEnabled()) continue;
        for (const engine::OpBinding& binding : b->onClick)
            if (binding.calls("GameplayScript", "GearButtonClicked")) {
                b->click();
                if ((in->gearFactor == 1) == !reversing()) {
                    engine::log::info("drive: {} gear with '{}'",
                                      reversing() ? "reverse" : "forward", b->gameObject().path());
                    return true;
                }
                break;
            }
    }
    in->ToggleGear();
    engine::log::info("drive: {} gear on '{}'", reversing() ? "reverse" : "forward",
                      in->gameObject().path());
    return true;
}

bool Autopilot::step() {
    if (!hasBus()) return false;
    if (startEngine()) return false;
    if (selectGear()) return false;
    const engine::VehicleController& vc = *controller_;
    float speed = travelSpeed();
    if (std::abs(speed) < kStandingKmh * kKmh && distanceToTarget() <= kArrivalRadius) {
        // Waiting at a stop on the footbrake, as a driver does; at the end the bus is parked.
        Controls standing;
        standing.brake = !headingForEnd();
        hold(standing);
        return true;
    }
    // A bus held in place (the fuel station holds it while it fills) goes nowhere whatever is
    // pressed: the foot stays on the brake until it is let go, so it does not leap off then.
    if (const auto* body = vc.getComponent<engine::Rigidbody>(); body && body->isKinematic()) {
        Controls held;
        held.brake = true;
        hold(held);
        return false;
    }
    track(ground(busPosition()));

    // Further ahead at speed: steadier on the straights, and the turn starts in time.
    float lookAhead = reversing() ? std::clamp(3.0f + std::abs(speed), kShortestReverseLook,
                                               kLongestReverseLook)
                                  : std::clamp(4.0f + std::abs(speed), kShortestLook, kLongestLook);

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

void Autopilot::goOn() {
    if (!headingForEnd()) ++next_;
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
constexpr int kDefaultReverseSpeed = 5;  // km/h, backing up
constexpr int kDefaultStopTimeout = 10;
// A bus that has not gone this far for a while is reported as stuck.
constexpr float kMoved = 1.0f;
constexpr double kStuckAfter = 3.0;

// Where the bus stops on the way, and what it waits for there.
struct Stop {
    Vec2 at{0};
    std::string until;  // a probe; none: it only stands for `wait`
    json is;
    double timeout = kDefaultStopTimeout;
    double wait = 0;
};

struct Order {
    Vec3 to{0};
    std::vector<Vec2> via;
    std::vector<Stop> stops;
    double timeout = kDefaultTimeout;
    float speed = kDefaultSpeed;
    bool reverse = false;
};

std::shared_ptr<const engine::scenario::CommandSpec> stopSpec() {
    using namespace engine::scenario;
    static const auto spec = std::make_shared<const CommandSpec>(CommandSpec{
        "drive: stop",
        "",
        {required("at", eitherType(refType(), codecType<Vec2>("[x, z]", "[x, z]")),
                  "where on the way to stand: an object (its position) or a point"),
         optional("until", textType("PROBE", "a probe"), "what to wait for"),
         optional("is", anyType(), "the value (or matcher) the probe is to show"),
         optional("timeout", secondsType(), "seconds of waiting for `until` before it fails",
                  kDefaultStopTimeout),
         optional("wait", secondsType(), "seconds to stand before `until` is looked at", 0)},
        true});
    return spec;
}

Vec2 placeOnGround(Host& host, const engine::scenario::Args& args, std::string_view key) {
    if (args.json(key).is_string()) return ground(host.object(args.text(key)).transform().position());
    return args.get<Vec2>(key);
}

Order readOrder(Host& host, const engine::scenario::Args& args) {
    Order order;
    order.to = args.json("to").is_string() ? host.object(args.text("to")).transform().position()
                                           : args.get<Vec3>("to");
    order.via = args.get<std::vector<Vec2>>("via");
    order.timeout = args.get<double>("timeout");
    order.reverse = args.get<bool>("reverse");
    order.speed = args.has("speed") ? args.get<float>("speed")
                  : order.reverse   ? float(kDefaultReverseSpeed)
                                    : float(kDefaultSpeed);
    const auto spec = stopSpec();
    const nlohmann::ordered_json& stops = args.ordered("stops");
    for (size_t i = 0; i < stops.size(); ++i) {
        nlohmann::ordered_json line;
        line[spec->name] = stops[i];
        const engine::scenario::Args a(*spec, line);
        if (a.has("until") != a.has("is"))
            throw ScriptError(fmt::format(
                "drive: 'stops[{}]' gives {} without {}; a stop waits until PROBE is v", i,
                a.has("until") ? "\"until\"" : "\"is\"", a.has("until") ? "\"is\"" : "\"until\""));
        Stop stop;
        stop.at = placeOnGround(host, a, "at");
        if (a.has("until")) stop.until = a.text("until"), stop.is = a.json("is");
        stop.timeout = a.get<double>("timeout");
        stop.wait = a.get<double>("wait");
        order.stops.push_back(std::move(stop));
    }
    return order;
}

// Puts each stop into the route on the stretch nearest to it, after the previous stop, so the
// bus is steered onto the spot itself. Gives the indices of the stops in the route.
std::vector<size_t> insertStops(std::vector<Vec2>& route, const std::vector<Stop>& stops) {
    std::vector<size_t> at;
    size_t from = 0;
    for (const Stop& s : stops) {
        size_t best = from;
        float nearest = 1e30f;
        for (size_t i = from; i + 1 < route.size(); ++i) {
            float d = distanceToSegment(s.at, route[i], route[i + 1]);
            if (d < nearest) nearest = d, best = i;
        }
        route.insert(route.begin() + std::ptrdiff_t(best + 1), s.at);
        from = best + 1;
        at.push_back(from);
    }
    return at;
}

BusStandardInput& controlsOf(Host& host) {
    // The vehicle the level is driven in now: the bus, or what a switch bay or a hitch handed over.
    engine::GameObject* bus = nullptr;
    if (auto* handover = host.world().findObjectOfType<VehicleHandover>())
        if (engine::GameObject* driven = handover->driven(); driven && driven->activeInHierarchy())
            bus = driven;
    try {
        if (!bus) bus = &host.object("Bus");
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
    return *input;
}

// Whether the bus has stood long enough at a stop, `seconds` after it came to a standstill.
bool waited(Host& host, const Stop& stop, size_t n, double seconds) {
    if (seconds < stop.wait) return false;
    if (stop.until.empty()) return true;
    json found;
    std::string missing;
    try {
        found = host.probe(stop.until);
    } catch (const engine::scenario::MissingTarget& e) {
        missing = e.what();
    }
    if (missing.empty() && engine::scenario::matches(found, stop.is)) return true;
    if (seconds - stop.wait >= stop.timeout)
        throw ExpectationFailed(fmt::format(
            "drive: at stop {} [{:.1f}, {:.1f}] the bus waited {} s until {}: wanted {}, found {}",
            n + 1, stop.at.x, stop.at.y, stop.timeout, stop.until, stop.is.dump(),
            missing.empty() ? found.dump() : "nothing (" + missing + ")"));
    return false;
}

void drive(Host& host, const engine::scenario::Args& args) {
    const Order order = readOrder(host, args);
    BusStandardInput& input = controlsOf(host);

    std::vector<Vec2> route;
    Vec3 start = input.transform().position();
    route.push_back(ground(start));
    route.insert(route.end(), order.via.begin(), order.via.end());
    route.push_back(ground(order.to));
    const std::vector<size_t> stops = insertStops(route, order.stops);
    Autopilot pilot(input, route, order.speed * kKmh, stops,
                    order.reverse ? Autopilot::Gear::Reverse : Autopilot::Gear::Forward);

    const int fps = host.fps();
    const int64_t frames = std::llround(order.timeout * fps);
    Vec3 anchor = start;
    int64_t anchorFrame = 0;
    bool acceleratorHeld = false;
    size_t stop = 0;
    int64_t standingSince = -1;  // the frame the bus came to stand at the current stop
    for (int64_t frame = 0;; ++frame) {
        if (!pilot.hasBus())
            throw ExpectationFailed(
                fmt::format("drive: the bus was removed after {:.1f} s", double(frame) / fps));
        // Backed onto a trailer's drawbar or parked in a switch bay: the level goes on in
        // another vehicle, and this drive is over.
        if (pilot.handedOver()) {
            pilot.releaseAll();
            engine::log::info("drive: '{}' was handed over {:.1f} m from [{:.1f}, {:.1f}] after "
                              "{:.2f} s",
                              input.gameObject().path(), pilot.distanceToTarget(),
                              pilot.target().x, pilot.target().y, double(frame) / fps);
            return;
        }
        if (pilot.step()) {
            if (pilot.headingForEnd()) {
                engine::log::info(
                    "drive: the bus stopped {:.1f} m from [{:.1f}, {:.1f}] after {:.2f} s",
                    pilot.distanceToTarget(), pilot.target().x, pilot.target().y,
                    double(frame) / fps);
                return;
            }
            if (standingSince < 0) {
                standingSince = frame;
                engine::log::info(
                    "drive: the bus stands at stop {}, {:.1f} m from [{:.1f}, {:.1f}], after "
                    "{:.2f} s",
                    stop + 1, pilot.distanceToTarget(), pilot.target().x, pilot.target().y,
                    double(frame) / fps);
            }
            double seconds = double(frame - standingSince) / fps;
            if (waited(host, order.stops[stop], stop, seconds)) {
                engine::log::info("drive: the bus drives on from stop {} after {:.2f} s there",
                                  stop + 1, seconds);
                pilot.goOn();
                ++stop;
                standingSince = -1;
            }
        }
        Vec3 at = pilot.busPosition();
        // Standing at a stop is no being stuck.
        if (standingSince >= 0 || glm::length(ground(at) - ground(anchor)) > kMoved)
            anchor = at, anchorFrame = frame;
        acceleratorHeld = input.acceleratorHeld;
        if (frame >= frames) break;
        host.runFrames(1);
    }
    pilot.releaseAll();

    Vec3 at = pilot.busPosition();
    std::string why;
    double standing = double(frames - anchorFrame) / fps;
    if (standingSince >= 0)
        why = fmt::format("; it stands at stop {}", stop + 1);
    else if (standing >= kStuckAfter)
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
     "a player would, standing at each of the `stops` on the way as long as it says; with "
     "`reverse` it backs there (see Driving from a script)",
     {required("to", engine::scenario::placeType(),
               "where to stop: an object (its position) or a point; only x and z count"),
      optional("via",
               engine::scenario::listType(engine::scenario::codecType<Vec2>("[x, z]", "[x, z]"),
                                          "[[x, z], ...]", "a list of [x, z] points"),
               "points on the ground to pass on the way, in order", json::array()),
      optional("stops",
               engine::scenario::listType(
                   engine::scenario::recordType(
                       stopSpec(), "{\"at\": ..., ...}",
                       "a stop {\"at\": [x, z] or REF, \"until\": PROBE, \"is\": v, \"timeout\": "
                       "s, \"wait\": s} with `at`"),
                   "[{\"at\": [x, z] or REF, \"until\": PROBE, \"is\": v, \"timeout\": s, "
                   "\"wait\": s}, ...]",
                   "a list of stops {\"at\": [x, z] or REF, \"until\": PROBE, \"is\": v, "
                   "\"timeout\": s, \"wait\": s}, each with `at`"),
               "places on the way, in order, where the bus stands on the footbrake for `wait` s "
               "and then until the probe `until` shows `is` (`timeout` s, default 10), then "
               "drives on",
               json::array()),
      optional("timeout",
               engine::scenario::codecType<double>(
                   "s", "a number of seconds above 0, up to 1e6",
                   [](const double& s) { return s > 0 && s <= 1e6; }),
               "seconds of script time before it gives up, stops included", kDefaultTimeout),
      optional("speed",
               engine::scenario::numberType(1, 80, "kmh", "km/h from 1 to 80"),
               "cruising speed in km/h; backing up, 5 unless given", kDefaultSpeed),
      optional("reverse", engine::scenario::flagType(),
               "back the bus along the way in reverse gear, tail first (the gear button is "
               "clicked as needed, either way); a drive whose vehicle is handed over on the way, "
               "as at a hitch, ends there",
               false)},
     true},
    drive);

}  // namespace
