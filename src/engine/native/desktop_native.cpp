#include "engine/native/desktop_native.h"

#include "engine/native/edition.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include "engine/app/app_options.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/app/player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// A phone shows a handful of toasts at most; older ones make room.
constexpr size_t kMaxToasts = 5;

// An empty result accepts the value and any other text is the complaint, as in the channel check
// below. fromOptions() reuses that text for its log line.
std::string checkAdverts(std::string_view v) {
    if (parseAdvertOutcome(v)) return {};
    return fmt::format("'{}' is not one of complete, close, none", v);
}

// The constant is there for its initializer, which declares the options during static
// initialization; the value itself is not read here.
const bool kOptionsDeclared = [] {
    declareOption({"channel", "NAME",
                   "store channel the desktop's publisher stand-in reports (default: none under a "
                   "Chinese locale, overseas under any other)",
                   [](std::string_view v) {
                       return v.empty() ? std::string("the channel name is empty") : std::string();
                   }});
    // The bounds match the clamp in fromOptions(), so change both together.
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
    // The test runs at each boot, not at registration, so a layer attached in the meantime keeps
    // its place. install() itself has no such restraint and replaces another layer.
    World::addBootHook([](World& world) {
        if (!NativeLayer::attached()) DesktopNative::install(world);
    });
    return true;
}();

}  // namespace

// The match is exact, case included: "Complete" gives nothing.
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
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can point out a newly added outcome that lacks a name.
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
    // The language code must be exactly two letters, ending there or at a separator: "zh_CN.UTF-8"
    // has '_' in third place and gives "none", while "zho" has 'o' there and gives "overseas". The
    // size tests come first, so no character past the end is read.
    const bool chinese = locale.size() >= 2 && (locale[0] == 'z' || locale[0] == 'Z') &&
                         (locale[1] == 'h' || locale[1] == 'H') &&
                         (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' ||
                          locale[2] == '.' || locale[2] == '@');
    return chinese ? "none" : "overseas";
}

DesktopNativeSettings DesktopNativeSettings::fromOptions() {
    DesktopNativeSettings s;
    // The locale only supplies the starting value; a non-empty --channel replaces it below.
    s.channel = channelForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
    const AppOptions& o = options();
    if (auto channel = o.get("channel"); channel && !channel->empty()) s.channel = *channel;
    // Clamped while still 64 bits wide, so a huge number cannot wrap when narrowed to int: 999
    // becomes 150.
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
    : world_(world), settings_(DesktopNativeSettings::fromOptions()) {
    // The edition is chosen, stored and logged as the layer comes up.
    Editions::of(world);
}

// The edition overrides the settings and is asked on each call, so Editions::set() takes effect
// even while an advert is on screen.
AdvertOutcome DesktopNative::adverts() const {
    return Editions::of(world_).advertsOffered() ? settings_.adverts : AdvertOutcome::None;
}

DesktopNative& DesktopNative::install(World& world) {
    auto& standIn = world.system<DesktopNative>();
    if (NativeLayer::attached() != &standIn) {
        NativeLayer::attach(&standIn);
        log::info("publisher layer: desktop stand-in (channel '{}', age {}, adverts {})",
                  standIn.settings_.channel, standIn.settings_.age,
                  advertOutcomeName(standIn.adverts()));
    }
    return standIn;
}

float DesktopNative::advertSecondsLeft() const {
    if (!showing_) return 0.0f;
    // The deadline can pass before the next input() ends the advert, so the difference is held at
    // zero.
    return float(Time::toSeconds(std::max<int64_t>(0, endsAt_ - world_.time().gameTicks())));
}

std::vector<std::string> DesktopNative::toasts() const {
    std::vector<std::string> out;
    int64_t now = world_.time().realTicks();
    // Expired toasts stay in the list until input() erases them, so they are filtered here too,
    // with the same boundary: one that expires exactly now is already gone.
    for (const Toast& t : toasts_)
        if (t.untilRealTicks > now) out.push_back(t.text);
    return out;
}

bool DesktopNative::rewardOffered() {
    if (!Editions::of(world_).advertsOffered()) return false;
    // An explicit reward setting decides within the phone edition; only when it is unset does the
    // answer follow the advert outcome. Setting it to false withholds the offer although
    // playAdvert() would still play.
    return settings_.reward.value_or(settings_.adverts != AdvertOutcome::None);
}

void DesktopNative::playAdvert() {
    if (adverts() == AdvertOutcome::None) {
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
    // None has already returned above, so anything but Complete means Close here.
    bool completes = settings_.adverts == AdvertOutcome::Complete;
    // A negative duration counts as zero, which ends the advert at the next input point unless an
    // answer comes first.
    float seconds =
        std::max(0.0f, completes ? settings_.advertSeconds : settings_.closeAfterSeconds);
    endsAt_ = world_.time().gameTicks() + Time::fromSeconds(seconds);
    // The overlay comes after showing_ and endsAt_ are set, because its first countdown text is
    // worked out from both.
    showOverlay();
    log::info(
        "publisher stand-in: rewarded advert on screen ({} after {} s; {} watches it to the "
        "end, {} closes it)",
        completes ? "watched" : "closed", seconds, settings_.watchKey, settings_.closeKey);
}

// Only records the answer; input() acts on it. Without an advert on screen it is dropped, so a
// late answer cannot end the next advert.
void DesktopNative::watchToEnd() {
    if (showing_) choice_ = Choice::Watch;
}

void DesktopNative::closeAdvert() {
    if (showing_) choice_ = Choice::Close;
}

// An answer outranks the deadline, and a key pressed this frame replaces an answer recorded
// earlier. If both keys go down together, watching wins.
void DesktopNative::input() {
    if (showing_) {
        // A world without an Input system still ends adverts, through recorded choices and the
        // deadline.
        if (const Input* in = world_.findSystem<Input>()) {
            if (in->keyDown(settings_.watchKey))
                choice_ = Choice::Watch;
            else if (in->keyDown(settings_.closeKey))
                choice_ = Choice::Close;
        }
        // When only the deadline has passed, the outcome is read afresh, so a switch to the
        // desktop edition during the advert ends it without a reward.
        if (choice_ == Choice::Watch)
            endAdvert(true);
        else if (choice_ == Choice::Close)
            endAdvert(false);
        else if (world_.time().gameTicks() >= endsAt_)
            endAdvert(adverts() == AdvertOutcome::Complete);
        else
            updateOverlay();
    }
    choice_ = Choice::None;
    int64_t now = world_.time().realTicks();
    std::erase_if(toasts_, [now](const Toast& t) { return t.untilRealTicks <= now; });
}

// The advert is marked over and hidden before the reward is sent, so a receiver that asks for
// another advert starts a new one instead of joining this one.
void DesktopNative::endAdvert(bool watched) {
    showing_ = false;
    choice_ = Choice::None;
    hideOverlay();
    if (!watched) {
        log::info("publisher stand-in: advert closed before the end; no reward");
        return;
    }
    log::info("publisher stand-in: advert watched to the end");
    // The target is looked up by name at the moment of reward, so it may be created while the
    // advert plays. If it is not found, nothing is retried.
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

namespace {

RectTransform& place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    // Reuses a RectTransform the object already has, so the caller need not know whether one was
    // added.
    auto* r = o.getComponent<RectTransform>();
    if (!r) r = o.addComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return *r;
}

Text& label(World& w, GameObject& parent, const char* name, const std::string& text, int size,
            Vec2 pos, Vec2 box) {
    GameObject* o = w.createObject(name, &parent);
    place(*o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    // The text must not catch the pointer, or the label on top of the Close button would take its
    // clicks.
    t->raycastTarget = false;
    return *t;
}

}  // namespace

// The phone's advert covers the whole screen and takes every touch until it ends: a shade over
// every canvas, the advert's panel with its countdown, and its close button.
void DesktopNative::showOverlay() {
    // The panel is built once and reused; if the object behind the reference is gone, a new one is
    // built below.
    if (GameObject* shown = overlay_.get()) {
        shown->setActive(true);
        updateOverlay();
        return;
    }
    GameObject* root = world_.createObject(kOverlayName);
    // A scene change while the advert plays must not take the panel away.
    world_.dontDestroyOnLoad(root);
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortOrder = 30000;
    GameObject* shade = world_.createObject("Shade", root);
    place(*shade, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shade->addComponent<Image>()->color = Color{0.02f, 0.03f, 0.05f, 0.92f};

    GameObject* panel = world_.createObject("Panel", root);
    place(*panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 360});
    panel->addComponent<Image>()->color = Color{0.12f, 0.16f, 0.22f, 1};
    label(world_, *panel, "Title", "Advert", 44, {0, 110}, {560, 64});
    countdown_ = Ref<Text>(&label(world_, *panel, "Countdown", "", 30, {0, 20}, {560, 50}));

    GameObject* close = world_.createObject("Close", panel);
    place(*close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {240, 72});
    close->addComponent<Image>()->color = Color{0.85f, 0.85f, 0.88f, 1};
    close->addComponent<Button>()->addListener([this] { closeAdvert(); });
    label(world_, *close, "Label", "Close", 30, {0, 0}, {220, 64}).color =
        Color{0.1f, 0.1f, 0.1f, 1};

    overlay_ = Ref<GameObject>(root);
    updateOverlay();
}

void DesktopNative::updateOverlay() {
    if (!countdown_) return;
    // Rounds up, so 2.3 s reads as 3. The small subtraction absorbs rounding noise: 3.00005 would
    // otherwise show 4 rather than 3.
    const int left = int(std::ceil(advertSecondsLeft() - 1e-4f));
    countdown_->text = adverts() == AdvertOutcome::Complete
                           ? fmt::format("Reward in {} s", left)
                           : fmt::format("Closing in {} s (no reward)", left);
}

void DesktopNative::hideOverlay() {
    // Kept for the next advert, out of sight and out of the pointer's way.
    if (GameObject* o = overlay_.get()) o->setActive(false);
}

void DesktopNative::toast(const std::string& text) {
    log::info("tip: {}", text);
    // Toasts are appended in order, so the front is the oldest. Expired ones not yet erased by
    // input() count towards the limit as well.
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
