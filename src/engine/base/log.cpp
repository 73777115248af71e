/*
 * Formats each line once and hands it, under one mutex, to up to four places: standard error, the
 * log file, a fixed ring of recent lines and the in-memory capture. The ring lives outside State
 * because writeRecent() reads it without the mutex, relying on an atomic count instead. Opening a
 * file, or filling it, first shifts the older files along by one number and then starts an empty
 * one.
 */
#include "engine/base/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace engine::log {
namespace {

// The last lines shown, kept in fixed storage so a crash handler can read them without allocating.
struct RecentLines {
    // Bytes kept per line; the ring cuts longer lines at this length, while the capture, file and
    // echo get them whole.
    static constexpr size_t kWidth = 240;
    char text[kRecentLines][kWidth];
    size_t length[kRecentLines];
    std::atomic<uint64_t> count{0};
};

struct State {
    std::mutex mutex;
    std::vector<std::string> lines;
    LogLevel minimum = LogLevel::Info;
    bool echo = true;
    int fd = -1;
    std::filesystem::path file;
    size_t fileBytes = 0;
};
// Built on first use, so logging works even from another file's static initialiser.
State& state() {
    static State s;
    return s;
}
RecentLines gRecent;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// Call with the State mutex held: with one writer at a time the relaxed load is enough. The
// release store comes last so that a reader who sees the new count also sees the text and length
// behind it.
void remember(std::string_view line) {
    const uint64_t n = gRecent.count.load(std::memory_order_relaxed);
    const size_t slot = size_t(n % kRecentLines);
    const size_t len = std::min(line.size(), RecentLines::kWidth);
    std::memcpy(gRecent.text[slot], line.data(), len);
    gRecent.length[slot] = len;
    gRecent.count.store(n + 1, std::memory_order_release);
}

// write(2) may take only part of the data, so the loop goes on from where it stopped. An
// interrupted call is retried; after any other error the rest of the data is dropped silently, as
// the log has nowhere to report it.
void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

std::string timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    // strftime has no milliseconds, so they are added here, padded to three digits: 7 ms becomes
    // ".007".
    return fmt::format("{}.{:03}", buf, ms);
}

// file.(kKeptFiles-1) -> file.kKeptFiles, ..., file -> file.1; the oldest falls off the end.
void turnOver(const std::filesystem::path& file) {
    std::error_code ec;
    auto numbered = [&](int i) {
        std::filesystem::path p = file;
        p += "." + std::to_string(i);
        return p;
    };
    std::filesystem::remove(numbered(kKeptFiles), ec);
    // Counts down so that each target name is already free: 4 moves to 5 before 3 moves to 4. Gaps
    // in the numbering are skipped, and errors land in `ec`, which is not looked at.
    for (int i = kKeptFiles - 1; i >= 1; --i)
        if (std::filesystem::exists(numbered(i), ec))
            std::filesystem::rename(numbered(i), numbered(i + 1), ec);
    if (std::filesystem::exists(file, ec)) std::filesystem::rename(file, numbered(1), ec);
}

int openFresh(const std::filesystem::path& file) {
    // O_TRUNC makes the file start empty even if turnOver() could not move the old one, which
    // matches the byte count of 0 its callers set. O_CLOEXEC keeps the descriptor out of programs
    // the process starts.
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
}

}  // namespace

void write(LogLevel level, std::string_view message) {
    State& s = state();
    std::string line = fmt::format("[{}] {}", levelName(level), message);
    std::lock_guard lock(s.mutex);
    if (level >= s.minimum) {
        if (s.echo) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
        if (s.fd >= 0) {
            // One write per line, unbuffered, so nothing is lost when the process dies.
            std::string stamped = fmt::format("{} {}\n", timestamp(), line);
            writeAll(s.fd, stamped.data(), stamped.size());
            s.fileBytes += stamped.size();
            // Checked after the write, so a line is not split between two files; a file can pass
            // the 4 MiB limit by part of its last line.
            if (s.fileBytes >= kRotateBytes) {
                ::close(s.fd);
                turnOver(s.file);
                // If this fails the descriptor is negative and file output stops, while the other
                // destinations carry on.
                s.fd = openFresh(s.file);
                s.fileBytes = 0;
            }
        }
        remember(line);
    }
    // Keep the capture bounded so a long run that logs every frame cannot grow without limit.
    if (s.lines.size() >= 100000) s.lines.erase(s.lines.begin(), s.lines.begin() + 50000);
    s.lines.push_back(std::move(line));
}

// Hands out the live vector, not a copy: later writes and clearCaptured() change it, so copy any
// line that has to be kept.
const std::vector<std::string>& captured() {
    return state().lines;
}
void clearCaptured() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

void setMinimumLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().minimum = level;
}
LogLevel minimumLevel() {
    return state().minimum;
}

std::optional<LogLevel> parseLevel(std::string_view name) {
    if (name == "debug") return LogLevel::Debug;
    if (name == "info") return LogLevel::Info;
    if (name == "warn" || name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}

void setEcho(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

bool openFile(const std::filesystem::path& file, std::string& error) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.fd >= 0) ::close(s.fd);
    // The old file is let go before anything can fail, so a false return leaves no file open and
    // filePath() empty.
    s.fd = -1;
    s.file.clear();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = fmt::format("cannot create the folder {}: {}", file.parent_path().string(),
                            ec.message());
        return false;
    }
    turnOver(file);
    s.fd = openFresh(file);
    if (s.fd < 0) {
        error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    s.file = file;
    s.fileBytes = 0;
    return true;
}

void closeFile() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.file.clear();
}

std::filesystem::path filePath() {
    std::lock_guard lock(state().mutex);
    return state().file;
}

void writeRecent(int fd) {
    // Pairs with the release store in remember().
    const uint64_t n = gRecent.count.load(std::memory_order_acquire);
    // With 32 lines remembered this starts at 2 and prints 2 to 31; with 5 it starts at 0.
    const uint64_t first = n > uint64_t(kRecentLines) ? n - kRecentLines : 0;
    for (uint64_t i = first; i < n; ++i) {
        const size_t slot = size_t(i % kRecentLines);
        writeAll(fd, gRecent.text[slot], gRecent.length[slot]);
        writeAll(fd, "\n", 1);
    }
}

}  // namespace engine::log
