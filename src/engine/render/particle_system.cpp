/*
 * Emits, moves and retires particles on the game clock, and reads and writes their settings as
 * JSON. `play` arms a cycle; each `simulate` then ages and moves the living particles before
 * releasing bursts and the steady rate through `emit`, which calls `spawn` up to the cap.
 * `playing_` outlasts `emitting_` until the last particle is gone. `clockTicks_` holds the tick of
 * the last step, so whatever starts the system must refresh it before the next one.
 */
#include "engine/render/particle_system.h"

#include "engine/scene/object.h"
#include "engine/render/particle_simulation.h"
#include "engine/render/render_scene.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

nlohmann::json FieldCodec<ParticleRange>::toJson(const ParticleRange& r) {
    if (r.min == r.max) return double(r.min);
    return {double(r.min), double(r.max)};
}

bool FieldCodec<ParticleRange>::fromJson(const nlohmann::json& j, ParticleRange& out,
                                         FieldContext& ctx) {
    float v[2];
    if (j.is_number()) {
        if (!FieldCodec<float>::fromJson(j, v[0], ctx)) return false;
        out = ParticleRange(v[0]);
        return true;
    }
    // A pair may come in either order: [5, 2] is stored as 2 to 5.
    if (!j.is_array() || j.size() != 2)
        return ctx.error("expected a number or [min, max], found " + j.dump()), false;
    if (!floatsFromJson(j, v, 2, ctx)) return false;
    out = ParticleRange(std::min(v[0], v[1]), std::max(v[0], v[1]));
    return true;
}

nlohmann::json FieldCodec<ParticleBurst>::toJson(const ParticleBurst& b) {
    return {{"time", double(b.time)}, {"count", b.count}};
}

bool FieldCodec<ParticleBurst>::fromJson(const nlohmann::json& j, ParticleBurst& out,
                                         FieldContext& ctx) {
    if (!j.is_object() || !j.contains("time") || !j.contains("count"))
        return ctx.error("a burst is {\"time\": seconds, \"count\": n}, found " + j.dump()), false;
    // Decoded into a local so that a failure leaves `out` untouched.
    ParticleBurst b;
    if (!FieldCodec<float>::fromJson(j["time"], b.time, ctx)) return false;
    if (!FieldCodec<int>::fromJson(j["count"], b.count, ctx)) return false;
    if (b.time < 0 || b.count < 0) return ctx.error("a burst's time and count must be >= 0"), false;
    out = b;
    return true;
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("bursts", &ParticleSystem::bursts)
        .field("shape", &ParticleSystem::shape)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
        .field("material", &ParticleSystem::material)
        .field("visualOnly", &ParticleSystem::visualOnly)
        .readOnly("playing", &ParticleSystem::isPlaying)
        .readOnly("emitting", &ParticleSystem::isEmitting)
        .readOnly("particleCount", &ParticleSystem::particleCount)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Pause", &ParticleSystem::Pause)
        .op("Clear", &ParticleSystem::Clear)
        .op("Emit", &ParticleSystem::Emit);
}
BUSLINE_COMPONENT(ParticleSystem);

// Resuming from a pause only lifts the pause; the cycle carries on where it was. A call while
// already emitting changes nothing, whereas one after `stop` begins a new cycle alongside the
// particles still alive.
void ParticleSystem::play() {
    clockTicks_ = world().time().gameTicks();
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    cycleTicks_ = 0;
    nextBurst_ = 0;
    rateCarry_ = 0;
    // `simulate` walks the bursts with a single index and halts at the first one not yet due, so
    // they must be in time order.
    std::stable_sort(
        bursts.begin(), bursts.end(),
        [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

// Ends emission only. Living particles run out their time, and `simulate` drops `playing_` once
// none remain.
void ParticleSystem::stop() {
    emitting_ = false;
    paused_ = false;
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::pause() {
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::clear() {
    particles_.clear();
    if (!emitting_) playing_ = false;
}

// Stops at the cap without queuing the rest: with 95 of 100 alive, a count of 20 adds 5.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) spawn();
}

float ParticleSystem::time() const {
    return float(Time::toSeconds(cycleTicks_));
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::Local ? transform().transformPoint(p.position)
                                                     : p.position;
}

void ParticleSystem::spawn() {
    // Seeded once, at the first particle, so a later change of path or a restart continues the
    // same stream.
    if (!seeded_) {
        // FNV-1a over the path: the same stream for the same object in every run.
        uint64_t h = 1469598103934665603ull;
        for (char c : gameObject().path()) h = (h ^ uint8_t(c)) * 1099511628211ull;
        random_.setSeed(world().random().seed() ^ h);
        seeded_ = true;
    }
    Random& rnd = random_;
    // A fixed value draws nothing from the stream, so turning it into a range shifts every draw
    // after it.
    auto pick = [&rnd](const ParticleRange& r) {
        return r.min == r.max ? r.min : rnd.range(r.min, r.max);
    };
    Vec3 pos(0), dir(0, 0, 1);
    switch (shape) {
        // One disc point sets both place and heading, so particles fan out from the axis: at 45
        // degrees a point on the rim, (1, 0), heads along (1, 0, 1) normalised, while the centre
        // goes straight ahead. The clamp to 89 keeps the tangent finite and positive.
        case ParticleShape::Cone: {
            Vec2 d = rnd.insideUnitCircle();
            float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * math::kDeg2Rad);
            pos = Vec3(d * std::max(shapeRadius, 0.0f), 0);
            dir = glm::normalize(Vec3(d * spread, 1));
            break;
        }
        case ParticleShape::Sphere: {
            Vec3 s = rnd.insideUnitSphere();
            pos = s * std::max(shapeRadius, 0.0f);
            // A point almost at the centre has no usable direction to normalise, so it goes up.
            dir = glm::length(s) > 1e-4f ? glm::normalize(s) : Vec3(0, 1, 0);
            break;
        }
        case ParticleShape::Box:
            pos = Vec3(rnd.range(-0.5f, 0.5f), rnd.range(-0.5f, 0.5f), rnd.range(-0.5f, 0.5f)) *
                  shapeBoxSize;
            break;
    }
    Particle p;
    float speed = pick(startSpeed);
    p.startLifetime = p.remainingLifetime = std::max(pick(startLifetime), 0.0f);
    p.startSize = pick(startSize);
    p.startColor = startColor;
    // World space fixes the emitter's transform at birth, so particles stay behind when it moves.
    // Local ones are stored untransformed and follow it through `worldPosition`.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().transformPoint(pos);
        p.velocity = transform().transformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(int64_t now) {
    int64_t elapsed = now - clockTicks_;
    // Advanced before the early returns, so time spent paused or undrawn is skipped rather than
    // made up in one large step.
    clockTicks_ = now;
    if (visualOnly && !world().drawn()) return;
    if (paused_ || elapsed < 0) return;
    float dt = float(Time::toSeconds(elapsed));

    Vec3 gravity = Vec3(0, -9.81f, 0) * gravityModifier;
    // Local velocities need gravity in the object's frame, or it would tilt with the object.
    if (simulationSpace == SimulationSpace::Local)
        gravity = transform().inverseTransformDirection(gravity);
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (playing_ && emitting_) {
        // At least a hundredth of a second, since a looping cycle of zero length would never leave
        // the loop below.
        int64_t cycle = std::max<int64_t>(Time::fromSeconds(duration), Time::kTicksPerSecond / 100);
        int64_t t = cycleTicks_ + elapsed;
        // Bursts due up to `t`, wrapping into new cycles while looping.
        for (;;) {
            // With a looping 5 s cycle at 4.9 s and a 0.2 s step, t is 5.1: the first pass fires
            // bursts up to 5, then t becomes 0.1 and the second fires those up to 0.1. A burst
            // timed beyond the duration never fires.
            int64_t reach = std::min(t, cycle);
            while (nextBurst_ < bursts.size() &&
                   Time::fromSeconds(bursts[nextBurst_].time) <= reach)
                emit(bursts[nextBurst_++].count);
            if (t < cycle) break;
            if (!looping) {
                emitting_ = false;
                break;
            }
            t -= cycle;
            nextBurst_ = 0;
        }
        cycleTicks_ = emitting_ ? t : cycle;
        // The fraction is carried over so that slow rates still emit: at 10 per second and 0.016 s
        // steps each adds 0.16, and the seventh reaches 1.12, releasing one and keeping 0.12.
        rateCarry_ += std::max(rateOverTime, 0.0f) * dt;
        int n = int(rateCarry_);
        rateCarry_ -= float(n);
        emit(n);
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::onEnable() {
    auto& scene = world().system<RenderScene>();
    scene.add(scene.particles_, *this);
    world().system<ParticleSimulation>();
    // Without this, a system that does not play on awake would count its disabled time in its
    // first step.
    clockTicks_ = world().time().gameTicks();
    if (playOnAwake) play();
}

// Leaves nothing alive or playing, so enabling again starts from an empty system.
void ParticleSystem::onDisable() {
    stop();
    clear();
    if (auto* scene = world().findSystem<RenderScene>()) scene->remove(scene->particles_, *this);
}

}  // namespace engine
