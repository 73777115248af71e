#pragma once
// Engine log: debug, info, warning and error lines. Every line goes into an in-memory capture that
// the scenario runner and the tests read; lines at or above the minimum level (default: info) are
// also echoed to standard error and, once a file is opened, appended to it with their time.
// Logging never changes behaviour.
#include <fmt/format.h>

#include <filesystem>
#include <optional>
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

// Every line written so far, whatever the minimum level, formatted as "[level] message".
const std::vector<std::string>& captured();
void clearCaptured();

// Lines below this level are left off standard error and the log file (the capture keeps them).
void setMinimumLevel(LogLevel level);
LogLevel minimumLevel();
// "error", "warn" (or "warning"), "info", "debug".
std::optional<LogLevel> parseLevel(std::string_view name);
// Whether lines are echoed to standard error (default: yes).
void setEcho(bool echo);

// From now on, lines also go to `file`, each prefixed with the local date and time. What the file
// held before is kept as `file`.1 (and older runs as .2 ... .kKeptFiles); a file that outgrows
// kRotateBytes during the run is turned over the same way. False, with the reason in `error`,
// when the file cannot be opened; logging then goes on without it.
inline constexpr int kKeptFiles = 5;
inline constexpr size_t kRotateBytes = size_t(4) << 20;
bool openFile(const std::filesystem::path& file, std::string& error);
void closeFile();
// The file lines go to; empty when none is open.
std::filesystem::path filePath();

// Writes the last lines that passed the minimum level (at most kRecentLines, oldest first, one
// per line) to the file descriptor `fd`. Safe in a signal handler: it takes no lock, allocates
// nothing and calls only write(2); a line being written at that moment may come out cut short.
inline constexpr int kRecentLines = 30;
void writeRecent(int fd);

}  // namespace log
}  // namespace engine
