/*
 * Sends desktop notifications by building a Notify method call by hand with libdbus and waiting
 * for the service's reply. Each notify() first goes through connect(), which reuses the open
 * connection or opens and registers a new one, so a lost bus is retried on the next call. Failures
 * to connect or to get a usable answer go to logOnce() and come back to the caller as id 0.
 */
#include "engine/platform/desktop_notifier.h"

#include "engine/base/log.h"

#include <dbus/dbus.h>

#include <cstdlib>

namespace engine::platform {

// Owns one private connection. libdbus wants a private connection closed before its last reference
// is dropped, hence the order in the destructor.
struct DesktopNotifier::Bus {
    DBusConnection* connection = nullptr;
    ~Bus() {
        if (connection) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
    }
};

namespace {

// Appends one dictionary entry {key: variant} to an a{sv} being built.
template <typename T>
void hint(DBusMessageIter& dict, const char* key, int type, const char* signature, T value) {
    // libdbus copies from the address it is given, so a string is passed as a pointer to the
    // `const char*`. T must have exactly the width that `type` names. The variant has to be closed
    // before its entry, and the entry before the caller touches `dict` again.
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, &value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::string busAddress) : address_(std::move(busAddress)) {}
// Defaulted here and not in the header because unique_ptr needs the complete Bus type to delete
// it.
DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::logOnce(const std::string& why) {
    // The flag is never cleared, so after the first failure a later one stays silent, even for
    // another reason or after a success in between.
    if (reported_) return;
    reported_ = true;
    log::warn("desktop notifications are off: {}", why);
}

bool DesktopNotifier::connect() {
    if (bus_ && bus_->connection && dbus_connection_get_is_connected(bus_->connection)) return true;
    bus_.reset();
    std::string address = address_;
    // The variable is read again on each new connection attempt; an empty value counts as unset.
    if (address.empty()) {
        // Only a bus the session names: libdbus could otherwise try to launch one itself.
        const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!env || !*env) {
            logOnce("there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
            return false;
        }
        address = env;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &error);
    if (!c) {
        logOnce("cannot reach the session bus at " + address + " (" +
                (error.message ? error.message : "unknown error") + ")");
        dbus_error_free(&error);
        return false;
    }
    // Keeps libdbus from ending the whole process when the bus goes away.
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    // A bus accepts method calls only after this handshake. On failure `c` is not yet held by a
    // Bus, so it is closed and released by hand.
    if (!dbus_bus_register(c, &error)) {
        logOnce(std::string("the session bus refused us (") +
                (error.message ? error.message : "unknown error") + ")");
        dbus_error_free(&error);
        dbus_connection_close(c);
        dbus_connection_unref(c);
        return false;
    }
    // Made only after registration succeeded, so a connection found in bus_ is always a registered
    // one.
    bus_ = std::make_unique<Bus>();
    bus_->connection = c;
    return true;
}

uint32_t DesktopNotifier::notify(const Notification& n, int timeoutMs) {
    if (!connect()) return 0;
    DBusMessage* call = dbus_message_new_method_call(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify");
    if (!call) return 0;
    // These pointers borrow from `n`; appending copies the text into the message.
    const char* app = n.appName.c_str();
    const char* icon = n.icon.c_str();
    const char* title = n.title.c_str();
    const char* body = n.body.c_str();
    // Zero asks for a new notification instead of replacing an earlier one.
    dbus_uint32_t replaces = 0;
    dbus_int32_t expire = -1;  // the service's own default
    DBusMessageIter args, actions, hints;
    // The order of the appends is the method's signature, "susssasa{sv}i"; moving or dropping one
    // makes the service reject the call.
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
    // No action buttons, but the empty array must still be opened and closed so that its type is
    // part of the message.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
    dbus_message_iter_close_container(&args, &actions);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    hint<const char*>(hints, "desktop-entry", DBUS_TYPE_STRING, "s", app);
    // Urgency 1 is "normal" and must be sent as a single byte, not as an integer.
    hint<unsigned char>(hints, "urgency", DBUS_TYPE_BYTE, "y", 1);
    if (n.sound) hint<const char*>(hints, "sound-name", DBUS_TYPE_STRING, "s", "message-new-instant");
    dbus_message_iter_close_container(&args, &hints);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);

    DBusError error;
    dbus_error_init(&error);
    // Blocks the calling thread until the answer or the timeout. An error reply also comes back as
    // null with `error` filled in, so one branch handles both.
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(bus_->connection, call, timeoutMs, &error);
    dbus_message_unref(call);
    if (!reply) {
        logOnce(std::string("the notification service did not answer (") +
                (error.message ? error.message : "unknown error") + ")");
        dbus_error_free(&error);
        return 0;
    }
    dbus_uint32_t id = 0;
    // A reply whose first argument is not a uint32 counts as a failure, and the id goes back to 0.
    if (!dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
        logOnce("the notification service answered oddly");
        dbus_error_free(&error);
        id = 0;
    }
    dbus_message_unref(reply);
    return id;
}

}  // namespace engine::platform
