/*
 * Turns the stream of shown frames into a plain-text performance report. Each shown frame appends
 * one entry to a set of parallel arrays, and a change of scene name empties them, so the averages
 * and percentiles describe just the latest scene. Process-wide figures come from getrusage and
 * /proc; they are sampled when a scene starts and again when the report is written, and the
 * difference gives the scene's CPU use.
 */
#include "engine/gl/frame_stats.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace engine::gl {

namespace {

// Picks the nearest rank rather than interpolating: 0.5 is added and the cast truncates. With 100
// values and p = 0.99, 98.01 + 0.5 becomes index 98, the second largest. The vector is taken by
// value because it gets sorted.
double percentile(std::vector<float> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(std::clamp(p * double(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)));
    return double(v[i]);
}

// The colon is part of the match, so a key that is a prefix of another does not match it. A line
// reading "VmRSS: 2048 kB" gives 2.0; a missing key gives 0.
double statusMiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(key + ":")) {
            std::istringstream f(line.substr(key.size() + 1));
            double kb = 0;
            f >> kb;
            return kb / 1024.0;
        }
    return 0;
}

}  // namespace

ProcessUsage processUsage() {
    ProcessUsage u;
    rusage r{};
    if (getrusage(RUSAGE_SELF, &r) == 0)
        u.cpuSeconds = double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                       double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    u.residentMiB = statusMiB("VmRSS");
    u.peakResidentMiB = statusMiB("VmHWM");
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot; the command name
    // (field 2) may hold spaces, so count from its closing parenthesis.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    timespec boot{};
    // The boot clock is used because the start time is also counted from boot, so the two can be
    // subtracted.
    if (close != std::string::npos && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
        // Skipping the parenthesis and the space after it leaves field 3 as the first token; the
        // loop then consumes fields 3 to 21, so the next read is field 22.
        std::istringstream f(stat.substr(close + 2));
        std::string field;
        for (int i = 3; i < 22 && (f >> field); ++i) {
        }
        unsigned long long ticks = 0;
        if (f >> ticks) {
            double now = double(boot.tv_sec) + double(boot.tv_nsec) / 1e9;
            // At 100 ticks a second, 250000 ticks is 2500 s after boot; a boot clock of 2512.5 s
            // then gives 12.5 s.
            u.sinceStartSeconds = now - double(ticks) / double(sysconf(_SC_CLK_TCK));
        }
    }
    return u;
}

void FrameStats::frameShown(const std::string& scene, double seconds, int drawCalls, int triangles,
                            bool kept) {
    ++totalFrames_;
    if (firstFrame_ < 0 || scene != scene_) {
        ProcessUsage u = processUsage();
        if (firstFrame_ < 0) firstFrame_ = u.sinceStartSeconds;
        scene_ = scene;
        sceneShown_ = u.sinceStartSeconds;
        sceneCpuStart_ = u.cpuSeconds;
        sceneClockStart_ = seconds;
        // The arrays are cleared together and grow together below, since the report reads them
        // with one shared index.
        times_.clear();
        drawCalls_.clear();
        triangles_.clear();
        uiCalls_.clear();
        scales_.clear();
        kept_.clear();
        last_ = -1;
    }
    times_.push_back(last_ < 0 ? 0.0f : float(seconds - last_));
    last_ = seconds;
    drawCalls_.push_back(drawCalls);
    triangles_.push_back(triangles);
    // Placeholders for this frame; uiDrawCalls and sceneScale overwrite the last entry, so they
    // must be called after this method.
    uiCalls_.push_back(0);
    scales_.push_back(1);
    kept_.push_back(kept);
}

void FrameStats::report(std::ostream& out, int skip) const {
    // At least one frame is skipped because the scene's first has a time of 0, which would pull
    // the figures down.
    size_t from = std::min(times_.size(), size_t(std::max(skip, 1)));
    std::vector<float> t(times_.begin() + std::ptrdiff_t(from), times_.end());
    double calls = 0, uiCalls = 0, tris = 0, scale = 0, kept = 0;
    for (size_t i = from; i < times_.size(); ++i) {
        kept += kept_[i] ? 1 : 0;
        calls += drawCalls_[i];
        uiCalls += uiCalls_[i];
        tris += triangles_[i];
        scale += scales_[i];
    }
    // Keeps the divisions below defined when no frame is left to measure.
    double n = std::max<double>(1, double(t.size()));
    double sum = 0;
    for (float x : t) sum += x;
    ProcessUsage u = processUsage();
    double sceneWall = last_ - sceneClockStart_;
    out << fmt::format("frames: {}\n", totalFrames_);
    out << fmt::format("scene: {}\n", scene_);
    out << fmt::format("scene frames: {}\n", times_.size());
    out << fmt::format("measured frames: {}\n", t.size());
    out << fmt::format("median frame ms: {:.2f}\n", percentile(t, 0.5) * 1000);
    out << fmt::format("p99 frame ms: {:.2f}\n", percentile(t, 0.99) * 1000);
    // Frames over total time, not the mean of each frame's rate: 10 ms and 30 ms give 2 / 0.04 =
    // 50.
    out << fmt::format("mean fps: {:.1f}\n", sum > 0 ? double(t.size()) / sum : 0.0);
    out << fmt::format("draw calls per frame: {:.0f}\n", calls / n);
    out << fmt::format("UI draw calls per frame: {:.0f}\n", uiCalls / n);
    out << fmt::format("triangles per frame: {:.0f}\n", tris / n);
    out << fmt::format("mean scene scale: {:.2f}\n", t.empty() ? 1.0 : scale / n);
    out << fmt::format("kept 3D frames: {:.2f}\n", t.empty() ? 0.0 : kept / n);
    out << fmt::format("first frame s: {:.3f}\n", firstFrame_);
    out << fmt::format("scene first frame s: {:.3f}\n", sceneShown_);
    out << fmt::format("scene cpu cores: {:.2f}\n",
                       sceneWall > 0 ? (u.cpuSeconds - sceneCpuStart_) / sceneWall : 0.0);
    out << fmt::format("cpu s: {:.2f}\n", u.cpuSeconds);
    out << fmt::format("wall s: {:.2f}\n", u.sinceStartSeconds);
    out << fmt::format("resident MiB: {:.1f}\n", u.residentMiB);
    out << fmt::format("peak resident MiB: {:.1f}\n", u.peakResidentMiB);
}

}  // namespace engine::gl
