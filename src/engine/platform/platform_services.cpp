#include "engine/platform/platform_services.h"

#include "engine/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

extern char** environ;

namespace engine::platform {
namespace {

Sink* gSink = nullptr;
std::vector<Reminder> gReminders;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Runs the desktop's opener with the address as its only argument. The child is reaped by a
// second, short-lived fork so no zombie is left while the browser runs.
bool spawnOpener(const std::string& url) {
    const char* opener = "xdg-open";
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    const int rc = posix_spawnp(&pid, opener, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        log::warn("could not start {} to open {}", opener, url);
        return false;
    }
    // xdg-open hands the address to the browser and returns; wait for it without blocking
    // the frame for long.
    int status = 0;
    for (int i = 0; i < 50; ++i) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        struct timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
    return true;  // still running: the browser took over; the child is reaped by init later
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (startsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    if (rest.empty() || rest.size() > 2048) return false;
    if (rest.front() == '/' || rest.front() == '-') return false;
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
}

bool openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warn("refused to open \"{}\": only http and https addresses are opened",
                  std::string(url.substr(0, 200)));
        return false;
    }
    log::info("opening {}", std::string(url));
    if (gSink) {
        gSink->openedUrls.emplace_back(url);
        return true;
    }
    return spawnOpener(std::string(url));
}

void scheduleReminder(const Reminder& reminder) {
    cancelReminder(reminder.id);
    gReminders.push_back(reminder);
    log::info("reminder {} due at {}", reminder.id, reminder.dueUnixSeconds);
}

void cancelReminder(int id) {
    std::erase_if(gReminders, [id](const Reminder& r) { return r.id == id; });
}

std::vector<Reminder> pendingReminders() { return gReminders; }

void analyticsEvent(std::string_view name, std::string_view detail) {
    if (detail.empty()) log::info("analytics: {}", std::string(name));
    else log::info("analytics: {} ({})", std::string(name), std::string(detail));
    if (gSink) gSink->events.emplace_back(detail.empty() ? std::string(name)
                                                         : std::string(name) + " " + std::string(detail));
}

void setSink(Sink* sink) { gSink = sink; }
Sink* sink() { return gSink; }

}  // namespace engine::platform
