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
};

// Schedules a reminder, replacing any with the same id. Reminders due while the game runs are
// shown as desktop notifications; the rest are kept for the next start by whoever owns them.
void scheduleReminder(const Reminder& reminder);
void cancelReminder(int id);
std::vector<Reminder> pendingReminders();

// An analytics event: written to the log, nothing else.
void analyticsEvent(std::string_view name, std::string_view detail = {});

// What the services were asked to do, in order, for tests and scenarios. The opener is
// replaced while a sink is set: addresses are recorded, not opened.
struct Sink {
    std::vector<std::string> openedUrls;
    std::vector<std::string> notifications;  // "id: title: body"
    std::vector<std::string> events;
};
void setSink(Sink* sink);  // null restores the real services
Sink* sink();

}  // namespace engine::platform
