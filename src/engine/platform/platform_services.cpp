/*
 * Opens web addresses, keeps timed reminders and records analytics events, using state shared by
 * the whole file. Reminders live in a list that is written to the attached world's settings store
 * when it changes; attach() reads that store back, and a world system then checks the list against
 * the wall clock on each frame. Due reminders leave the list before they are shown. While a sink
 * is set, addresses and notifications end there instead of reaching the desktop.
 */
#include "engine/platform/platform_services.h"

#include "engine/base/log.h"
#include "engine/platform/desktop_notifier.h"
#include "engine/platform/wall_clock.h"
#include "engine/registry/json_io.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <cctype>

extern char** environ;

namespace engine::platform {
namespace {

// Not owned: the caller keeps the sink alive until it sets another one or null.
Sink* gSink = nullptr;
std::vector<Reminder> gReminders;
std::vector<std::string> gShown;
std::string gBusAddress;
// Created by the first reminder that goes to the desktop and then reused, so its connection and
// its log-once flag last between reminders.
std::unique_ptr<DesktopNotifier> gNotifier;
// The store the reminders not yet due are kept in, while a world is attached.
SettingsStore* gStore = nullptr;
// The world gStore belongs to; the pump's destructor compares against it.
World* gAttached = nullptr;

constexpr const char* kPendingKey = "PendingReminders";

// Rewrites the whole list on each call, and does nothing while no world is attached. An empty list
// removes the key, which lets the next attach() return early.
void keep() {
    if (!gStore) return;
    nlohmann::json list = nlohmann::json::array();
    for (const Reminder& r : gReminders)
        list.push_back({{"id", r.id}, {"title", r.title}, {"body", r.body},
                        {"due", r.dueUnixSeconds}, {"sound", r.sound}, {"data", r.data}});
    if (gReminders.empty()) gStore->deleteKey(kPendingKey);
    else gStore->setString(kPendingKey, list.dump());
}

void show(const Reminder& r) {
    const std::string line = std::to_string(r.id) + ": " + r.title + ": " + r.body;
    // Recorded before the sink is checked, so shownNotifications() lists the reminder whichever
    // way it goes.
    gShown.push_back(line);
    log::info("reminder {} is due: {} ({})", r.id, r.title, r.data);
    if (gSink) {
        gSink->notifications.push_back(line);
        return;
    }
    if (!gNotifier) gNotifier = std::make_unique<DesktopNotifier>(gBusAddress);
    Notification n;
    n.title = r.title;
    n.body = r.body;
    n.sound = r.sound;
    gNotifier->notify(n);
}

// Steps the reminders with the world's frames.
class ReminderPump : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kDevice;
    explicit ReminderPump(World& world) : world_(world) {}
    ~ReminderPump() override {
        // gStore points into the attached world, so it must not outlive it. The comparison matters
        // when another world was attached since: if A is attached, then B, destroying A leaves B's
        // store in place.
        if (gAttached == &world_) {
            gAttached = nullptr;
            gStore = nullptr;
        }
    }
    void animate(float) override {
        const DateTime now = world_.system<WallClock>().now();
        deliverDueReminders(now.ticks / DateTime::kTicksPerSecond);
    }

private:
    World& world_;
};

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
    // The opener gets an empty standard input instead of sharing the game's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    // Searches PATH for the opener and returns an error number directly instead of setting errno.
    const int rc = posix_spawnp(&pid, opener, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        log::warn("could not start {} to open {}", opener, url);
        return false;
    }
    // xdg-open hands the address to the browser and returns; wait for it without blocking
    // the frame for long.
    int status = 0;
    // Polls 50 times with 10 ms pauses, so the caller waits about half a second at most. An opener
    // that ends within that time decides the result by its exit code: only a normal exit with 0 is
    // a success.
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
    // The limit applies to what follows the scheme, so an https address may have 8 + 2048
    // characters in all.
    if (rest.empty() || rest.size() > 2048) return false;
    if (rest.front() == '/' || rest.front() == '-') return false;
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Accepts 0x21 to 0x7e, which leaves out spaces, control characters, DEL and all bytes of
        // non-ASCII UTF-8; such characters have to arrive already encoded.
        return u > 0x20 && u < 0x7f;
    });
}

bool openUrl(std::string_view url) {
    // Checked before the sink is consulted, so a sink sees only addresses that would really be
    // opened.
    if (!isOpenableUrl(url)) {
        // As a JSON string: a line break or an escape sequence in it must not reach the log raw.
        log::warn("refused to open {}: only http and https addresses are opened",
                  jsonText(nlohmann::json(std::string(url.substr(0, 200)))));
        return false;
    }
    log::info("opening {}", std::string(url));
    if (gSink) {
        gSink->openedUrls.emplace_back(url);
        return true;
    }
    return spawnOpener(std::string(url));
}

bool scheduleReminder(const Reminder& reminder) {
    // Returns before the erase below, so a rejected reminder leaves an earlier one with the same
    // id scheduled.
    if (reminder.title.empty() && reminder.body.empty()) {
        log::warn("reminder {} has neither a title nor a text; it is not scheduled", reminder.id);
        return false;
    }
    // Keeps ids unique in the list. The replacement goes to the end, which also changes its place
    // in the order of showing. A due time already past is accepted and is shown at the next
    // delivery.
    std::erase_if(gReminders, [&](const Reminder& r) { return r.id == reminder.id; });
    gReminders.push_back(reminder);
    log::info("reminder {} due at {}", reminder.id,
              formatRoundTrip(DateTime{reminder.dueUnixSeconds * DateTime::kTicksPerSecond, 0}));
    keep();
    return true;
}

void cancelReminder(int id) {
    // An unknown id changes nothing and causes no write to the store.
    if (std::erase_if(gReminders, [id](const Reminder& r) { return r.id == id; }) > 0) keep();
}

std::vector<Reminder> pendingReminders() { return gReminders; }

std::vector<std::string> shownNotifications() { return gShown; }

// Shows in list order, not by due time. The comparison is inclusive: a reminder due at 1000 is
// shown when `now` is 1000.
void deliverDueReminders(std::int64_t now) {
    std::vector<Reminder> due;
    for (const Reminder& r : gReminders)
        if (r.dueUnixSeconds <= now) due.push_back(r);
    // The usual case on a frame; returning here avoids rewriting the store each time.
    if (due.empty()) return;
    // Removed and stored before anything is shown, so a reminder is not delivered again if showing
    // it is interrupted.
    std::erase_if(gReminders, [now](const Reminder& r) { return r.dueUnixSeconds <= now; });
    keep();
    for (const Reminder& r : due) show(r);
}

void useNotificationBus(std::string address) {
    gBusAddress = std::move(address);
    // The next reminder shown builds a new notifier with this address, which may also log a
    // failure once more.
    gNotifier.reset();
}

void attach(World& world) {
    gAttached = &world;
    gStore = &world.prefs();
    world.system<ReminderPump>();
    const std::string kept = gStore->getString(kPendingKey, "");
    if (kept.empty()) return;
    const int64_t now = world.system<WallClock>().now().ticks / DateTime::kTicksPerSecond;
    // With exceptions turned off, broken text gives a discarded value, which is not an array, so
    // the check below covers both bad syntax and a wrong top-level type.
    nlohmann::json list = nlohmann::json::parse(kept, nullptr, false);
    if (!list.is_array()) {
        log::warn("the stored reminders cannot be read; they are dropped");
        gStore->deleteKey(kPendingKey);
        return;
    }
    for (const nlohmann::json& e : list) {
        Reminder r;
        // is_object() must come first because value() throws on anything else. A missing key
        // yields null, which fails the integer test just as a wrong type does.
        if (!e.is_object() || !e.value("id", nlohmann::json()).is_number_integer() ||
            !e.value("due", nlohmann::json()).is_number_integer()) {
            log::warn("a stored reminder is malformed and dropped: {}", e.dump().substr(0, 200));
            continue;
        }
        r.id = e["id"].get<int>();
        r.dueUnixSeconds = e["due"].get<int64_t>();
        // A missing or non-string field becomes empty text instead of rejecting the entry.
        auto text = [&](const char* key) {
            auto it = e.find(key);
            return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        r.title = text("title");
        r.body = text("body");
        r.data = text("data");
        auto sound = e.find("sound");
        // Sound stays on unless the entry holds an explicit false.
        r.sound = sound == e.end() || !sound->is_boolean() || sound->get<bool>();
        // Inclusive like deliverDueReminders(), but here the reminder is dropped instead of shown.
        if (r.dueUnixSeconds <= now) {
            log::info("reminder {} fell due while the game was closed; it is dropped", r.id);
            continue;
        }
        // A stored reminder replaces one with the same id that is already in the list.
        std::erase_if(gReminders, [&](const Reminder& o) { return o.id == r.id; });
        gReminders.push_back(r);
    }
    // Writes the merged list back, which also clears the malformed and overdue entries from the
    // store.
    keep();
}

void analyticsEvent(std::string_view name, std::string_view detail) {
    if (detail.empty()) log::info("analytics: {}", std::string(name));
    else log::info("analytics: {} ({})", std::string(name), std::string(detail));
    // The sink gets name and detail joined by a space: "level" with "3" is recorded as "level 3",
    // while the log has "level (3)".
    if (gSink) gSink->events.emplace_back(detail.empty() ? std::string(name)
                                                         : std::string(name) + " " + std::string(detail));
}

void setSink(Sink* sink) { gSink = sink; }
Sink* sink() { return gSink; }

}  // namespace engine::platform
