/*
 * Puts up the notice and counts its time down frame by frame until it is hidden again.
 */
#include "frontend/link_notice.h"

#include "core/pref_keys.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

void LinkNotice::show(const std::string& url) {
    const bool chinese = world().prefs().getString(PrefKeys::Lang, "") == "zh";
    if (message)
        message->text = chinese ? fmt::format("无法打开链接：{}", url)
                                : fmt::format("This link could not be opened: {}", url);
    if (notice) notice->setActive(true);
    // Another link that fails while the notice is up replaces the text and starts the full time
    // again.
    left_ = seconds;
}

void LinkNotice::update() {
    if (left_ <= 0) return;
    // Unscaled time lets the notice run out even while game time is slowed or stopped.
    left_ -= world().time().unscaledDeltaTime();
    if (left_ <= 0 && notice) notice->setActive(false);
}

void LinkNotice::describe(engine::TypeBuilder<LinkNotice>& t) {
    t.field("notice", &LinkNotice::notice)
        .field("message", &LinkNotice::message)
        .field("seconds", &LinkNotice::seconds)
        .op("show", &LinkNotice::show);
}
BUSLINE_COMPONENT(LinkNotice);
