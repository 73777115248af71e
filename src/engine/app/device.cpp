/*
 * Answers questions about the machine and the application, letting a script's override win over
 * the real value. Names come from the build file once, at construction, while memory and processor
 * count are read anew on each call. Reachability comes from a detached thread that shares a Check
 * with the device and reports back under its mutex.
 */
#include "engine/app/device.h"

#include "engine/base/log.h"
#include "engine/app/resources.h"
#include "engine/scene/scene_builder.h"

#include <netdb.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace engine {

using Clock = std::chrono::steady_clock;

// One name lookup at a time, on its own thread: a resolver that hangs must never hold a frame.
// The thread keeps the state alive, so a device destroyed mid-lookup leaves it nothing to touch.
struct Device::Check {
    // Guards the fields below, which the lookup thread and internetReachable() both use.
    std::mutex mutex;
    std::condition_variable finished;
    bool running = false;
    // Set by the first finished lookup, whether it succeeded or failed, and not cleared again.
    bool everAnswered = false;
    bool reachable = false;
    Clock::time_point startedAt{};
};

Device::Device(World& world) : check_(std::make_shared<Check>()) {
    std::filesystem::path file = world.assets() / "build.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::string error;
    auto doc = SceneBuilder::parseFile(file, error);
    if (!doc || !doc->is_object()) return;  // the world reports a bad build file already
    // An absent key keeps the default silently; an empty or non-string value keeps it and logs an
    // error.
    auto text = [&](const char* key, std::string& out) {
        if (!doc->contains(key)) return;
        const auto& v = (*doc)[key];
        if (v.is_string() && !v.get<std::string>().empty())
            out = v.get<std::string>();
        else
            log::error("{}: '{}' must be a non-empty string; using '{}'", file.string(), key, out);
    };
    text("applicationId", applicationId_);
    text("productName", productName_);
    text("onlineCheckHost", checkHost_);
}

Device::~Device() = default;

int Device::systemMemoryMb() const {
    if (memoryOverride_) return *memoryOverride_;
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("MemTotal:")) continue;
        // Skips the nine characters of "MemTotal:". A figure of 2048000 kB gives 2000 MB.
        std::istringstream fields(line.substr(9));
        long long kb = 0;
        if (fields >> kb) return int(kb / 1024);
    }
    log::warn("device: cannot read MemTotal from /proc/meminfo");
    return 0;
}

// The affinity mask comes first, so a process pinned to two of eight processors reports 2.
// hardware_concurrency() may return 0, hence the floor of 1.
int Device::processorCount() const {
    if (processorOverride_) return *processorOverride_;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    unsigned n = std::thread::hardware_concurrency();
    return n ? int(n) : 1;
}

const std::string& Device::applicationId() const {
    return appIdOverride_ ? *appIdOverride_ : applicationId_;
}

bool Device::internetReachable() {
    if (onlineOverride_) return *onlineOverride_;
    std::unique_lock lock(check_->mutex);
    auto now = Clock::now();
    // Age counts from the start of the last lookup, not from its answer.
    bool stale = !check_->everAnswered || now - check_->startedAt > std::chrono::seconds(30);
    if (stale && !check_->running) {
        check_->running = true;
        check_->startedAt = now;
        // Captures copies of the state and host rather than the device, which may be gone before
        // the lookup ends.
        std::thread([state = check_, host = checkHost_] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_ADDRCONFIG;
            addrinfo* found = nullptr;
            // Runs without the mutex, so callers can still read the previous answer. Only the name
            // is resolved; no connection is made.
            bool ok = getaddrinfo(host.c_str(), "443", &hints, &found) == 0;
            if (found) freeaddrinfo(found);
            std::lock_guard guard(state->mutex);
            state->reachable = ok;
            state->running = false;
            state->everAnswered = true;
            state->finished.notify_all();
        }).detach();
    }
    // Waiting releases the mutex so the thread can store its result; on a timeout the answer is
    // false. Once any answer exists, a stale one is returned at once while the new lookup runs.
    if (!check_->everAnswered)
        check_->finished.wait_for(lock, std::chrono::seconds(1),
                                  [&] { return check_->everAnswered; });
    return check_->reachable;
}

}  // namespace engine
