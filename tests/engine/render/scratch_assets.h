#pragma once
// A throwaway assets folder for tests that need files of their own (bad data, exact sound
// lengths), and the frame stepping the render, audio, animation, tween and path tests share.
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace busline_test {

constexpr int64_t kFrame60 = engine::Time::kTicksPerSecond / 60;

inline void runFrames(engine::World& w, int n) {
    for (int i = 0; i < n; ++i) w.frame(kFrame60);
}

// Runs 60 fps frames until `seconds` of game time have passed since the world began.
inline void runUntil(engine::World& w, double seconds) {
    while (w.time().gameTicks() < engine::Time::fromSeconds(seconds)) w.frame(kFrame60);
}

// Whether a captured log line of at least warning level mentions every one of `parts`.
inline bool logged(std::initializer_list<std::string> parts) {
    for (const auto& line : engine::log::captured()) {
        if (line.rfind("[debug]", 0) == 0 || line.rfind("[info]", 0) == 0) continue;
        if (std::all_of(parts.begin(), parts.end(),
                        [&](const std::string& p) { return line.find(p) != std::string::npos; }))
            return true;
    }
    return false;
}

// Warning and error lines captured so far.
inline std::vector<std::string> problems() {
    std::vector<std::string> out;
    for (const auto& line : engine::log::captured())
        if (line.rfind("[debug]", 0) != 0 && line.rfind("[info]", 0) != 0) out.push_back(line);
    return out;
}

struct ScratchAssets {
    std::filesystem::path root;
    ScratchAssets() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "busline-assets-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) root = tmpl;
    }
    ~ScratchAssets() {
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    void write(const std::string& rel, const std::string& bytes) const {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
};

}  // namespace busline_test
