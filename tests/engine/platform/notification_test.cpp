// Reminders: a due one reaches a real freedesktop notification service on a private session bus
// of the test's own, one not yet due is kept in the settings store and scheduled again by the
// next start, and a missing bus is logged once without stopping anything.
#include "engine/base/log.h"
#include "engine/platform/desktop_notifier.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/wall_clock.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

// Three tests drive the engine's reminders through a world's clock and frames. The first covers
// the whole path: PrivateBus starts a daemon and yields its address, Listener claims the
// notification name there, the engine is pointed at the same address, and a reminder falling due
// in simulated time must arrive as a Notify call. The second gives a notifier an address with no
// bus behind it. The third puts a Sink in the desktop's place and carries the reminder list from
// one World to the next through a shared SettingsStore. The bus address and the sink outlast a
// world, so the tests that set them also reset them.
extern char** environ;

namespace {

// A private session bus: dbus-daemon started for the test, stopped with it.
struct PrivateBus {
    // Stays 0 until a daemon is spawned and returns to 0 when the spawn fails, so the destructor
    // signals and reaps only a real child; kill with pid 0 would hit the test's own process group.
    pid_t pid = 0;
    std::string address;

    // Blocks until the daemon prints its address or its end of the pipe closes. False means no
    // daemon or no address, and the caller skips its test.
    bool start() {
        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the pipe's write end, which is where
        // --print-address=1 writes.
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        // With --nofork the daemon stays the direct child, so pid names the process to stop and
        // wait for.
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"),
                        nullptr};
        const int rc = posix_spawnp(&pid, "dbus-daemon", &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        // The parent drops its own write end before reading. While it stayed open, fgets would
        // never see end of file if the daemon died without printing.
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            pid = 0;
            return false;
        }
        FILE* f = fdopen(out[0], "r");
        char line[1024] = {};
        const bool got = f && fgets(line, sizeof line, f);
        if (f) fclose(f);
        address = got ? std::string(line) : "";
        // fgets keeps the line ending, which is not part of the address.
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
            address.pop_back();
        return !address.empty();
    }
    ~PrivateBus() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The notification service's part, as small as it can be: it owns the well-known name and
// answers Notify, recording the summary and the body.
struct Listener {
    DBusConnection* bus = nullptr;
    std::thread thread;
    // Set by the destroying thread and read by the serving one, hence atomic.
    std::atomic<bool> stop{false};
    // Guards received, which the serving thread appends to while the test reads it.
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> received;

    // The name is owned before the thread starts, so once this returns true a Notify call has a
    // destination, even if serve has not read yet.
    bool start(const std::string& address) {
        DBusError e;
        dbus_error_init(&e);
        bus = dbus_connection_open_private(address.c_str(), &e);
        // A privately opened connection must be registered with the bus before it can ask for a
        // name. The comma expression frees the error and yields false.
        if (!bus || !dbus_bus_register(bus, &e)) return dbus_error_free(&e), false;
        if (dbus_bus_request_name(bus, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                  &e) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            return dbus_error_free(&e), false;
        thread = std::thread([this] { serve(); });
        return true;
    }
    void serve() {
        dbus_uint32_t next = 1;
        while (!stop) {
            // Waits at most 50 ms for traffic, so a stop request is noticed soon and the
            // destructor's join does not hang on a quiet bus.
            dbus_connection_read_write(bus, 50);
            while (DBusMessage* m = dbus_connection_pop_message(bus)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
                    DBusMessageIter it;
                    dbus_message_iter_init(m, &it);
                    // Collects the top-level string arguments in order: application name, icon,
                    // summary, body. The numeric id between them is passed over, and the strings
                    // inside the actions array are not entered, so summary and body are at indexes
                    // 2 and 3.
                    std::vector<std::string> strings;
                    do {
                        if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
                            const char* s = nullptr;
                            dbus_message_iter_get_basic(&it, &s);
                            strings.emplace_back(s);
                        }
                    } while (dbus_message_iter_next(&it));
                    if (strings.size() >= 4) {
                        std::lock_guard g(lock);
                        received.emplace_back(strings[2], strings[3]);
                    }
                    DBusMessage* reply = dbus_message_new_method_return(m);
                    // Ids count from 1, since 0 is what notify returns on failure.
                    dbus_uint32_t id = next++;
                    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                    // This only queues the reply; the next dbus_connection_read_write sends it.
                    dbus_connection_send(bus, reply, nullptr);
                    dbus_message_unref(reply);
                }
                dbus_message_unref(m);
            }
        }
    }
    ~Listener() {
        stop = true;
        // The thread uses bus until serve returns, so it is joined before the connection is
        // closed. It is not joinable when start failed early.
        if (thread.joinable()) thread.join();
        if (bus) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
        }
    }
};

// Dereferences the parse result unchecked, so the text must be a valid round-trip date.
engine::DateTime at(const char* text) {
    return *engine::parseRoundTrip(text);
}

TEST(Reminders, ADueReminderReachesTheDesktopNotificationService) {
    PrivateBus daemon;
    if (!daemon.start()) GTEST_SKIP() << "dbus-daemon cannot run here";
    Listener listener;
    ASSERT_TRUE(listener.start(daemon.address));
    engine::platform::useNotificationBus(daemon.address);
    // The reminders are the process's: start from none, whatever ran before in this process.
    for (const auto& left : engine::platform::pendingReminders())
        engine::platform::cancelReminder(left.id);

    engine::World world;
    world.system<engine::WallClock>().set(at("2026-12-25T08:00:00Z"));
    engine::platform::attach(world);
    engine::platform::Reminder r;
    r.id = 77;
    r.title = "busline";
    r.body = "Your daily reward is waiting";
    r.dueUnixSeconds = at("2026-12-25T08:00:02Z").ticks / engine::DateTime::kTicksPerSecond;
    ASSERT_TRUE(engine::platform::scheduleReminder(r));
    for (int i = 0; i < 60; ++i) world.frameSeconds(1.0 / 60);  // one second: not yet
    {
        std::lock_guard g(listener.lock);
        EXPECT_TRUE(listener.received.empty());
    }
    // Another 90 frames bring the total to 2.5 s against a due time of 2 s, so rounding in the
    // frame steps cannot leave the reminder short of it.
    for (int i = 0; i < 90; ++i) world.frameSeconds(1.0 / 60);
    // Frames advance simulated time, but delivery crosses the daemon and another thread, so
    // arrival is polled in real time for up to 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            // The lock is released before the sleep, or the listener could not record the message
            // being waited for.
            std::lock_guard g(listener.lock);
            if (!listener.received.empty()) break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no notification arrived";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::lock_guard g(listener.lock);
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].first, "busline");
    EXPECT_EQ(listener.received[0].second, "Your daily reward is waiting");
    EXPECT_TRUE(engine::platform::pendingReminders().empty());
    engine::platform::useNotificationBus({});
}

TEST(Reminders, WithoutABusTheFailureIsLoggedOnce) {
    engine::platform::DesktopNotifier notifier("unix:path=/nonexistent/busline-test-bus");
    engine::platform::Notification n;
    n.title = "t";
    // The captured log may already hold lines from earlier tests, so only those after this mark
    // are counted.
    const size_t before = engine::log::captured().size();
    EXPECT_EQ(notifier.notify(n), 0u);
    EXPECT_EQ(notifier.notify(n), 0u);
    const auto& lines = engine::log::captured();
    EXPECT_EQ(std::count_if(lines.begin() + long(before), lines.end(),
                            [](const std::string& l) {
                                return l.find("desktop notifications are off") != std::string::npos;
                            }),
              1);
}

TEST(Reminders, OnesNotYetDueComeBackAtTheNextStart) {
    // Records each notification as "id: title: body". It is a local, so it must be uninstalled
    // before the test returns.
    engine::platform::Sink sink;
    engine::platform::setSink(&sink);
    engine::SettingsStore store("");
    {
        engine::World world({.prefs = &store});
        world.system<engine::WallClock>().set(at("2026-12-25T08:00:00Z"));
        engine::platform::attach(world);
        engine::platform::Reminder later{
            1234, "busline", "Come back",
            at("2026-12-26T08:00:00Z").ticks / engine::DateTime::kTicksPerSecond};
        engine::platform::Reminder soon{
            5, "busline", "Soon",
            at("2026-12-25T09:00:00Z").ticks / engine::DateTime::kTicksPerSecond};
        engine::platform::scheduleReminder(later);
        engine::platform::scheduleReminder(soon);
        engine::platform::cancelReminder(1234);
        engine::platform::scheduleReminder(later);  // replaced, not doubled
    }
    const std::string kept = store.getString("PendingReminders");
    EXPECT_NE(kept.find("Come back"), std::string::npos);
    EXPECT_NE(kept.find("Soon"), std::string::npos);
    // The process starts again: nothing in memory (no world is attached, so the store keeps
    // its list), and one entry of the list is damaged.
    engine::platform::cancelReminder(1234);
    engine::platform::cancelReminder(5);
    EXPECT_EQ(store.getString("PendingReminders"), kept);
    // Drops the closing bracket and appends an entry whose id is a string: [a,b] becomes
    // [a,b,{"id":"x"}]. The list still parses; only that entry is bad.
    store.setString("PendingReminders", kept.substr(0, kept.size() - 1) + R"(,{"id":"x"}])");
    engine::World world({.prefs = &store});
    world.system<engine::WallClock>().set(
        at("2026-12-25T10:00:00Z"));  // "Soon" fell due while closed
    engine::platform::attach(world);
    auto pending = engine::platform::pendingReminders();
    // Of three stored entries one survives: "Soon" was due at 09:00 and it is now 10:00, the
    // damaged one is passed over, and 1234 is due the next day.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, 1234);
    world.system<engine::WallClock>().set(at("2026-12-26T08:00:01Z"));
    world.frameSeconds(1.0 / 60);
    // A single notification also shows that "Soon" was not raised late.
    ASSERT_EQ(sink.notifications.size(), 1u);
    EXPECT_EQ(sink.notifications[0], "1234: busline: Come back");
    EXPECT_EQ(store.getString("PendingReminders"), "");
    engine::platform::setSink(nullptr);
}

}  // namespace
