#pragma once
// What the windowed player measured while it ran, for `--stats`: every frame's time (from one
// picture on screen to the next), draw calls and triangles, and what the process cost. The
// report is plain `key: value` lines, so bench/frame_rate.sh can read it.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine::gl {

struct ProcessUsage {
    double sinceStartSeconds = 0;  // since the process started (from /proc/self/stat)
    double cpuSeconds = 0;         // user and system time of every thread
    double residentMiB = 0;        // resident memory now
    double peakResidentMiB = 0;    // the most it has been
};

// Read from /proc; zeros where that cannot be read.
ProcessUsage processUsage();

// Frame times are kept for the scene on screen: a new scene starts them again, so a run that
// boots, passes the menus and then plays a level reports the level.
class FrameStats {
  public:
    // One picture of scene `scene` went on screen at `seconds` (any steady clock) after drawing
    // so much; `kept`: its 3D picture was the one kept from before, shown again.
    void frameShown(const std::string& scene, double seconds, int drawCalls, int triangles,
                    bool kept = false);
    int frames() const { return int(times_.size()); }
    // The share of the window's pixels the 3D scene of the frame just shown was drawn at.
    void sceneScale(float scale) {
        if (!scales_.empty()) scales_.back() = scale;
    }
    // How many of the frame just shown's draw calls painted the UI (the HUD, the menus).
    void uiDrawCalls(int calls) {
        if (!uiCalls_.empty()) uiCalls_.back() = calls;
    }
    // Seconds from process start to the first picture; negative before it.
    double firstFrameSeconds() const { return firstFrame_; }

    // The report; frame times skip the first `skip` frames (loading, the first shader builds).
    void report(std::ostream& out, int skip) const;

  private:
    std::vector<float> times_;  // frame i's time; the first frame has none of its own (0)
    std::vector<int> drawCalls_, triangles_, uiCalls_;
    std::vector<float> scales_;
    std::vector<bool> kept_;
    std::string scene_;
    int totalFrames_ = 0;
    double last_ = -1;
    double firstFrame_ = -1;
    double sceneShown_ = -1;      // seconds since process start of the scene's first frame
    double sceneCpuStart_ = 0;    // the process's CPU seconds then
    double sceneClockStart_ = 0;  // `seconds` then
};

}  // namespace engine::gl
