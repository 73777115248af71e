#pragma once
// Particles: points with a velocity and a lifetime, born from a shape at a rate and in bursts,
// simulated in the frame's animate phase (by ParticleSimulation) with the world's seeded random
// generator, so runs repeat. Game code may read and rewrite the live particles; one whose
// remaining lifetime is set to 0 dies at the next step.
//
// The emitting cycle lasts `duration` seconds; `rateOverTime` particles a second come out during
// it, and each burst puts out `count` at once when the cycle reaches its `time`. A looping system
// starts the next cycle at once; otherwise it stops emitting and, once its last particle has
// died, playing. stop() ends emission and lets the live particles finish; clear() removes them.
//
// Shapes, in the object's frame: a cone opening along +Z by `shapeAngle` from a disc of
// `shapeRadius`; a sphere of `shapeRadius` (particles fly outward); a box of `shapeBoxSize`
// (particles fly along +Z). Speeds, lifetimes and sizes may be a number or a [min, max] range.
//
// For the renderer: draw each live particle as a camera-facing quad of `startSize` metres at
// worldPosition(p), tinted by `startColor` (with `material`'s texture, if any); a fast one (rain)
// as a streak along its velocity (particle_streak.h).
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/registry/registry.h"
#include "engine/render/material.h"
#include "engine/render/named_enum.h"

#include <vector>

namespace engine {

struct Particle {
    Vec3 position{0};  // in the simulation space
    Vec3 velocity{0};  // metres per second, in the simulation space
    float remainingLifetime = 0;
    float startLifetime = 0;
    float startSize = 1;
    Color startColor;
};

struct ParticleBurst {
    float time = 0;
    int count = 0;
};

// A constant, or a range each new particle picks from.
struct ParticleRange {
    float min = 0, max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float a, float b) : min(a), max(b) {}
};

enum class ParticleShape { Cone, Sphere, Box };
template <>
struct EnumNames<ParticleShape> {
    static constexpr std::pair<ParticleShape, const char*> list[] = {
        {ParticleShape::Cone, "cone"},
        {ParticleShape::Sphere, "sphere"},
        {ParticleShape::Box, "box"}};
};
template <>
struct FieldCodec<ParticleShape> : NamedEnumCodec<ParticleShape> {};

// Local: particles move with the object; world: they stay where they were born.
enum class SimulationSpace { Local, World };
template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::pair<SimulationSpace, const char*> list[] = {
        {SimulationSpace::Local, "local"}, {SimulationSpace::World, "world"}};
};
template <>
struct FieldCodec<SimulationSpace> : NamedEnumCodec<SimulationSpace> {};

template <>
struct FieldCodec<ParticleRange> : PlainCodec<ParticleRange> {
    static nlohmann::json toJson(const ParticleRange& r);
    static bool fromJson(const nlohmann::json& j, ParticleRange& out, FieldContext& ctx);
};
template <>
struct FieldCodec<ParticleBurst> : PlainCodec<ParticleBurst> {
    static nlohmann::json toJson(const ParticleBurst& b);
    static bool fromJson(const nlohmann::json& j, ParticleBurst& out, FieldContext& ctx);
};

class ParticleSystem : public Component {
public:
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    Color startColor;
    float gravityModifier = 0;  // times 9.81 m/s² downward
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    Vec3 shapeBoxSize{1, 1, 1};
    MaterialPtr material;
    // Nothing but the picture reads these particles (rain, snow): a world nobody draws (a
    // headless run) does not simulate them, and the system stays empty there.
    bool visualOnly = false;

    // Starts a new cycle (resumes when paused).
    void play();
    void stop();
    void pause();
    void clear();
    // Puts out `count` particles at once, playing or not.
    void emit(int count);
    // Emitting, or still showing particles after stop().
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    // Seconds into the current cycle.
    float time() const;

    std::vector<Particle>& particles() { return particles_; }
    const std::vector<Particle>& particles() const { return particles_; }
    Vec3 worldPosition(const Particle& p) const;

    void Play() { play(); }
    void Stop() { stop(); }
    void Pause() { pause(); }
    void Clear() { clear(); }
    void Emit(int count) { emit(count); }
    static void describe(TypeBuilder<ParticleSystem>& t);

    void onEnable() override;
    void onDisable() override;

private:
    friend class ParticleSimulation;
    void simulate(int64_t now);
    void spawn();
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    int64_t cycleTicks_ = 0;
    int64_t clockTicks_ = 0;
    size_t nextBurst_ = 0;
    // The system's own random stream, seeded from the world's seed and the object's path when it
    // first spawns: particles never draw from the world's generator, so whether they run (a
    // window) or not (headless) leaves every gameplay draw as it was.
    Random random_;
    bool seeded_ = false;
    float rateCarry_ = 0;  // the part of a particle owed by the rate so far
    std::vector<Particle> particles_;
};

}  // namespace engine
