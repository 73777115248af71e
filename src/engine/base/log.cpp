#include "engine/base/log.h"

#include <cstdio>

namespace engine::log {
namespace {
struct State {
    std::vector<std::string> lines;
    LogLevel minimum = LogLevel::Debug;
    bool echo = true;
};
State& state() {
    static State s;
    return s;
}
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void write(LogLevel level, std::string_view message) {
    State& s = state();
    if (level < s.minimum) return;
    std::string line = fmt::format("[{}] {}", levelName(level), message);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Keep the capture bounded so a long run that logs every frame cannot grow without limit.
    if (s.lines.size() >= 100000) s.lines.erase(s.lines.begin(), s.lines.begin() + 50000);
    s.lines.push_back(std::move(line));
}

const std::vector<std::string>& captured() { return state().lines; }
void clearCaptured() { state().lines.clear(); }
void setMinimumLevel(LogLevel level) { state().minimum = level; }
void setEcho(bool echo) { state().echo = echo; }

}  // namespace engine::log
