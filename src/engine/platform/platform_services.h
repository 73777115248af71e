#pragma once
// Services the desktop offers a game: opening a web address in the user's browser, local
// reminders shown as desktop notifications, and analytics events. The game reaches them only
// through these calls, so a test or a scenario can watch what was asked (`sink`).
//
// Addresses: only http:// and https:// are opened; anything else (file:, javascript:, a bare
// word, an address with control characters or spaces) is refused with a log line. The address
// is handed to the desktop's opener as one argument, without a shell.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace engine::platform {

// Whether `url` may be opened: an absolute http or https address of printable ASCII.
bool isOpenableUrl(std::string_view url);

// Opens `url` in the desktop's browser. False (with a log line) when refused or when the opener
// could not be started.
bool openUrl(std::string_view url);

struct Reminder {
    int id = 0;
    std::string title;
    std::string body;
    std::int64_t dueUnixSeconds = 0;  // wall-clock time it falls due
    bool sound = true;
    std::string data;                 // the scheduler's own note, kept with it and logged
};

// Schedules a reminder, replacing any with the same id; false (logged) when it has no title and
// no body. A reminder that falls due while the game runs is shown as a desktop notification (or
// recorded in the sink); those not yet due when the game ends are kept in the settings store of
// the world given to attach() and scheduled again at the next start.
bool scheduleReminder(const Reminder& reminder);
void cancelReminder(int id);
std::vector<Reminder> pendingReminders();
// What was shown, "id: title: body", in order, this run.
std::vector<std::string> shownNotifications();

// Ties the reminders to `world`: those kept in its settings store ("PendingReminders") are
// scheduled again (any that fell due while the game was not running are dropped, with a log
// line), and every frame the due ones are shown, by the world's wall clock. The desktop player
// and the scenario runner call it once for their world.
void attach(World& world);
// Shows every reminder due at `nowUnixSeconds` (attach() does this every frame).
void deliverDueReminders(std::int64_t nowUnixSeconds);
// The session bus the notifications go to; empty: DBUS_SESSION_BUS_ADDRESS (tests use a private bus).
void useNotificationBus(std::string address);

// An analytics event: written to the log, nothing else.
void analyticsEvent(std::string_view name, std::string_view detail = {});

// What the services were asked to do, in order, for tests and scenarios. The opener is
// replaced while a sink is set: addresses are recorded, not opened, and notifications are
// recorded, not sent to the desktop.
struct Sink {
    std::vector<std::string> openedUrls;
    std::vector<std::string> notifications;  // "id: title: body"
    std::vector<std::string> events;
};
void setSink(Sink* sink);  // null restores the real services
Sink* sink();

}  // namespace engine::platform
