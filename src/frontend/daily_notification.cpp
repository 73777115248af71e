/*
 * Each start throws away the pending reminder and plans a new one from the current time, so the
 * wait is counted from the latest start.
 */
#include "frontend/daily_notification.h"

#include "engine/app/device.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/wall_clock.h"
#include "engine/scene/world.h"

void DailyNotification::start() {
    // Cancelled before `Hours` is checked, so a scene with an unusable value ends up with no
    // reminder rather than with the one left from an earlier start.
    engine::platform::cancelReminder(kReminderId);
    // A phone takes up to a few weeks ahead; beyond that (or before now) is a scene mistake.
    if (Hours < 0 || Hours > 24 * 366) {
        engine::log::debug("DailyNotification on '{}': {} hours is no time to remind in; no "
                           "reminder scheduled",
                           gameObject().path(), Hours);
        return;
    }
    const engine::DateTime now = world().system<engine::WallClock>().now();
    engine::platform::Reminder r;
    r.id = kReminderId;
    r.title = world().system<engine::Device>().productName();
    r.body = MessageText;
    // The tick count is cut to whole seconds before the hours are added: with Hours = 24 the
    // reminder is due 86400 seconds after now.
    r.dueUnixSeconds = now.ticks / engine::DateTime::kTicksPerSecond + int64_t(Hours) * 3600;
    r.sound = true;
    r.data = "notification created at " + engine::formatLocal(now);
    if (!engine::platform::scheduleReminder(r))
        engine::log::debug("DailyNotification on '{}': the reminder could not be scheduled",
                           gameObject().path());
}

void DailyNotification::describe(engine::TypeBuilder<DailyNotification>& t) {
    t.field("Hours", &DailyNotification::Hours).field("MessageText", &DailyNotification::MessageText);
}
BUSLINE_COMPONENT(DailyNotification);
