#pragma once
// Game and real time, counted in integer ticks so that long runs do not drift. A tick is
// 1/3,600,000 s: the physics step (0.02 s) and the frame lengths of all common rates are whole
// numbers of ticks.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr int64_t kTicksPerSecond = 3'600'000;
    static constexpr int64_t kFixedStepTicks = kTicksPerSecond / 50;   // 0.02 s
    static constexpr int64_t kMaxFrameTicks = kTicksPerSecond / 3;     // longer frames count as 1/3 s

    static constexpr double toSeconds(int64_t ticks) { return double(ticks) / kTicksPerSecond; }
    static int64_t fromSeconds(double seconds);

    // Game seconds of the current frame; inside a physics step, the fixed step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : float(toSeconds(deltaTicks_)); }
    float unscaledDeltaTime() const { return float(toSeconds(realDeltaTicks_)); }
    float fixedDeltaTime() const { return float(toSeconds(kFixedStepTicks)); }
    // Game seconds since the world began (at the start of the current frame's advance).
    double time() const { return toSeconds(inFixedStep_ ? fixedTicks_ : gameTicks_); }
    double realtimeSinceStartup() const { return toSeconds(realTicks_); }
    double fixedTime() const { return toSeconds(fixedTicks_); }
    int64_t gameTicks() const { return gameTicks_; }
    int64_t realTicks() const { return realTicks_; }
    int64_t deltaTicks() const { return deltaTicks_; }
    int64_t frameCount() const { return frameCount_; }
    int64_t physicsStepCount() const { return physicsSteps_; }
    bool inFixedStep() const { return inFixedStep_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

private:
    friend class World;
    int64_t gameTicks_ = 0;
    int64_t realTicks_ = 0;
    int64_t deltaTicks_ = 0;
    int64_t realDeltaTicks_ = 0;
    int64_t fixedTicks_ = 0;
    int64_t physicsAccumulator_ = 0;
    int64_t physicsSteps_ = 0;
    int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    bool inFixedStep_ = false;
};

}  // namespace engine
