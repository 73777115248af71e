#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications.Notify) on the session D-Bus, spoken with libdbus directly:
// nothing is spawned. Without a session bus, or without a notification service on it, each
// notify() returns false; the reason is logged once per notifier.
#include <cstdint>
#include <memory>
#include <string>

namespace engine::platform {

struct Notification {
    std::string appName = "busline";
    std::string title;
    std::string body;
    std::string icon;   // a file path or a themed icon name; may be empty
    bool sound = true;  // asks the service for its "new message" sound
};

class DesktopNotifier {
public:
    // `busAddress` as D-Bus writes it ("unix:path=/run/user/1000/bus"); empty: the session bus
    // named by DBUS_SESSION_BUS_ADDRESS.
    explicit DesktopNotifier(std::string busAddress = {});
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Shows the notification; waits at most `timeoutMs` for the service's answer. The id the
    // service gave it, or 0 when it could not be shown.
    uint32_t notify(const Notification& n, int timeoutMs = 1000);

private:
    bool connect();
    void logOnce(const std::string& why);

    struct Bus;
    std::unique_ptr<Bus> bus_;
    std::string address_;
    bool reported_ = false;
};

}  // namespace engine::platform
