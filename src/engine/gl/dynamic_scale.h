#pragma once
// The dynamic resolution's controller: the share of the window's pixels the 3D scene is drawn at,
// moved after every frame by how long the frame's work took against the frame time aimed at.
// The work is the time from one picture on screen to the next less what the frame slept (the
// frame cap's wait for its turn): a frame that finished early and slept out the rest of its turn
// has room to grow even though pictures come no faster than the cap.
#include <algorithm>
#include <cmath>

namespace engine::gl {

class DynamicScale {
  public:
    // The scale moves in steps of this share of the window, at most once every this many
    // frames, and only when the recent work is this far off its target.
    static constexpr float kStep = 0.05f;
    static constexpr int kHold = 12;
    static constexpr double kTooSlow = 1.08, kRoomToGrow = 0.75;

    // The frame time aimed at (a display refresh); 0 leaves the scale at its highest.
    void setTarget(double seconds) { target_ = seconds; }
    double target() const { return target_; }
    float scale() const { return scale_; }
    // Puts the scale within the quality level's bounds (they may have changed).
    void clamp(float low, float high) { scale_ = std::clamp(scale_, std::min(low, high), high); }

    // After a frame shown `sinceLast` seconds after the one before, of which it slept `slept`:
    // the scale for the next frame, between `low` and `high`.
    float frame(double sinceLast, double slept, float low, float high) {
        if (target_ <= 0 || low >= high) {
            scale_ = high;
            return scale_;
        }
        const double work = std::max(0.0, sinceLast - std::max(0.0, slept));
        // A frame of half a second or more is a load or a stall, not the picture's cost.
        if (work > 0.5) return scale_;
        smoothed_ = smoothed_ <= 0 ? work : smoothed_ + (work - smoothed_) * 0.15;
        if (++sinceChange_ < kHold) return scale_;
        float next = scale_;
        if (smoothed_ > target_ * kTooSlow) {
            // The raster cost follows the pixels, the square of the scale: step by what the
            // frame is over, a step at least.
            const float wanted = scale_ * float(std::sqrt(target_ / smoothed_));
            next = std::min(scale_ - kStep, std::round(wanted / kStep) * kStep);
        } else if (smoothed_ < target_ * kRoomToGrow) {
            next = scale_ + kStep;
        }
        next = std::clamp(next, low, high);
        if (next != scale_) {
            scale_ = next;
            sinceChange_ = 0;
        }
        return scale_;
    }

  private:
    double target_ = 0;
    float scale_ = 1;
    double smoothed_ = 0;  // the recent work per frame, seconds
    int sinceChange_ = 0;
};

}  // namespace engine::gl
