#include "engine/native/desktop_native.h"

#include "engine/app/app_options.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/app/player.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

// A phone shows a handful of toasts at most; older ones make room.
constexpr size_t kMaxToasts = 5;

std::string checkAdverts(std::string_view v) {
    if (parseAdvertOutcome(v)) return {};
    return fmt::format("'{}' is not one of complete, close, none", v);
}

const bool kOptionsDeclared = [] {
    declareOption({"channel", "NAME",
                   "store channel the desktop's publisher stand-in reports (default: none under a "
                   "Chinese locale, overseas under any other)",
                   [](std::string_view v) {
                       return v.empty() ? std::string("the channel name is empty") : std::string();
                   }});
    declareOption(
        {"age", "N", "age bracket the publisher stand-in reports (default 18)", intRange(0, 150)});
    declareOption({"adverts", "KIND",
                   "how the publisher stand-in's rewarded adverts end: complete (watched to the "
                   "end; default), close (closed early) or none (no advert available)",
                   checkAdverts});
    return true;
}();

// Every boot of a world gets the stand-in unless a native layer is attached already, so the
// player and scripts see the desktop's layer without asking for it.
const bool kBootHook = [] {
    World::addBootHook([](World& world) {
        if (!NativeLayer::attached()) DesktopNative::install(world);
    });
    return true;
}();

}  // namespace

std::optional<AdvertOutcome> parseAdvertOutcome(std::string_view name) {
    if (name == "complete") return AdvertOutcome::Complete;
    if (name == "close") return AdvertOutcome::Close;
    if (name == "none") return AdvertOutcome::None;
    return std::nullopt;
}

std::string_view advertOutcomeName(AdvertOutcome outcome) {
    switch (outcome) {
        case AdvertOutcome::Complete:
            return "complete";
        case AdvertOutcome::Close:
            return "close";
        case AdvertOutcome::None:
            return "none";
    }
    return "complete";
}

std::string channelForLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // POSIX precedence: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
    std::string_view locale;
    for (const char* v : {lcAll, lcMessages, lang})
        if (v && *v) {
            locale = v;
            break;
        }
    const bool chinese = locale.size() >= 2 && (locale[0] == 'z' || locale[0] == 'Z') &&
                         (locale[1] == 'h' || locale[1] == 'H') &&
                         (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' ||
                          locale[2] == '.' || locale[2] == '@');
    return chinese ? "none" : "overseas";
}

DesktopNativeSettings DesktopNativeSettings::fromOptions() {
    DesktopNativeSettings s;
    s.channel = channelForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
    const AppOptions& o = options();
    if (auto channel = o.get("channel"); channel && !channel->empty()) s.channel = *channel;
    if (o.has("age")) s.age = int(std::clamp<int64_t>(o.getInt("age", s.age), 0, 150));
    if (auto adverts = o.get("adverts")) {
        if (auto outcome = parseAdvertOutcome(*adverts))
            s.adverts = *outcome;
        else
            log::error("option --adverts: {}; adverts complete", checkAdverts(*adverts));
    }
    return s;
}

DesktopNative::DesktopNative(World& world)
    : world_(world), settings_(DesktopNativeSettings::fromOptions()) {}

DesktopNative& DesktopNative::install(World& world) {
    auto& standIn = world.system<DesktopNative>();
    if (NativeLayer::attached() != &standIn) {
        NativeLayer::attach(&standIn);
        log::info("publisher layer: desktop stand-in (channel '{}', age {}, adverts {})",
                  standIn.settings_.channel, standIn.settings_.age,
                  advertOutcomeName(standIn.settings_.adverts));
    }
    return standIn;
}

float DesktopNative::advertSecondsLeft() const {
    if (!showing_) return 0.0f;
    return float(Time::toSeconds(std::max<int64_t>(0, endsAt_ - world_.time().gameTicks())));
}

std::vector<std::string> DesktopNative::toasts() const {
    std::vector<std::string> out;
    int64_t now = world_.time().realTicks();
    for (const Toast& t : toasts_)
        if (t.untilRealTicks > now) out.push_back(t.text);
    return out;
}

bool DesktopNative::rewardOffered() {
    return settings_.reward.value_or(settings_.adverts != AdvertOutcome::None);
}

void DesktopNative::playAdvert() {
    if (settings_.adverts == AdvertOutcome::None) {
        log::info("publisher stand-in: no rewarded advert is available");
        return;
    }
    if (showing_) {
        // The phone's advert covers the screen; a second request while it plays changes nothing.
        log::warn("publisher stand-in: an advert is already on screen; the new request joins it");
        return;
    }
    showing_ = true;
    choice_ = Choice::None;
    bool completes = settings_.adverts == AdvertOutcome::Complete;
    float seconds =
        std::max(0.0f, completes ? settings_.advertSeconds : settings_.closeAfterSeconds);
    endsAt_ = world_.time().gameTicks() + Time::fromSeconds(seconds);
    log::info(
        "publisher stand-in: rewarded advert on screen ({} after {} s; {} watches it to the "
        "end, {} closes it)",
        completes ? "watched" : "closed", seconds, settings_.watchKey, settings_.closeKey);
}

void DesktopNative::watchToEnd() {
    if (showing_) choice_ = Choice::Watch;
}

void DesktopNative::closeAdvert() {
    if (showing_) choice_ = Choice::Close;
}

void DesktopNative::input() {
    if (showing_) {
        if (const Input* in = world_.findSystem<Input>()) {
            if (in->keyDown(settings_.watchKey))
                choice_ = Choice::Watch;
            else if (in->keyDown(settings_.closeKey))
                choice_ = Choice::Close;
        }
        if (choice_ == Choice::Watch)
            endAdvert(true);
        else if (choice_ == Choice::Close)
            endAdvert(false);
        else if (world_.time().gameTicks() >= endsAt_)
            endAdvert(settings_.adverts == AdvertOutcome::Complete);
    }
    choice_ = Choice::None;
    int64_t now = world_.time().realTicks();
    std::erase_if(toasts_, [now](const Toast& t) { return t.untilRealTicks <= now; });
}

void DesktopNative::endAdvert(bool watched) {
    showing_ = false;
    choice_ = Choice::None;
    if (!watched) {
        log::info("publisher stand-in: advert closed before the end; no reward");
        return;
    }
    log::info("publisher stand-in: advert watched to the end");
    GameObject* target = world_.find(settings_.rewardTarget);
    if (!target) {
        log::error(
            "publisher stand-in: no active object '{}' to send \"RewardSuccess\" to; the "
            "reward is lost",
            settings_.rewardTarget);
        return;
    }
    target->sendMessage("RewardSuccess");
}

void DesktopNative::toast(const std::string& text) {
    log::info("tip: {}", text);
    if (toasts_.size() >= kMaxToasts) toasts_.erase(toasts_.begin());
    toasts_.push_back(
        {text, world_.time().realTicks() + Time::fromSeconds(settings_.toastSeconds)});
}

void DesktopNative::stateChanged(int code) {
    lastState_ = code;
    log::debug("publisher stand-in: state {}", code);
}

void DesktopNative::openAgeNotice() {
    log::info("publisher stand-in: the channel's age notice");
}
void DesktopNative::openPrivacyPage() {
    log::info("publisher stand-in: the channel's privacy page");
}
void DesktopNative::openMoreGames() {
    log::info("publisher stand-in: the channel's more-games page");
}

void DesktopNative::exitFlow() {
    log::info("publisher stand-in: exit flow; the game ends");
    requestStop();
}

}  // namespace engine
