#pragma once
// Engine log: debug, info, warning and error lines go to standard error and into an in-memory
// capture that the scenario runner reads. Logging never changes behaviour.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

namespace log {

void write(LogLevel level, std::string_view message);

template <typename... Args>
void debug(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void info(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void warn(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void error(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Every line written so far, formatted as "[level] message".
const std::vector<std::string>& captured();
void clearCaptured();
// Lines below this level are neither printed nor captured (default: Debug, everything).
void setMinimumLevel(LogLevel level);
// Whether lines are echoed to standard error (default: yes).
void setEcho(bool echo);

}  // namespace log
}  // namespace engine
