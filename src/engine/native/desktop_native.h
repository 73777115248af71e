#pragma once
// The desktop's stand-in for the phone's publisher layer, so that every store channel's
// behaviour can be tried without a phone. It reports the channel, the age bracket and whether
// rewarded adverts are offered from its settings (the command line: --channel, --age,
// --adverts), and it plays a simulated rewarded advert:
//   - left alone, the advert ends watched after a few seconds of game time and the stand-in
//     sends "RewardSuccess" to the object named `rewardTarget`, as the phone would;
//   - with `--adverts close` it is closed before the end, and nothing comes back;
//   - with `--adverts none` there is no advert at all;
//   - the player may watch it to the end at once (End) or close it (Backspace).
// While an advert plays, a panel over everything shows its countdown and a close button, as a
// phone's advert does; the stand-in's answer (--adverts) follows that button: `close` presses it
// before the end. In the desktop edition (engine/native/edition.h) there are no adverts at all.
// Tips become toasts: logged, and kept for a few seconds for a renderer to show. The exit flow
// ends the application.
//
// It joins the frame at the input point: an advert that ends there delivers its reward before
// the frame's per-frame steps, the way the phone's message arrives between frames.
#include "engine/native/native_layer.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Text;

enum class AdvertOutcome { Complete, Close, None };

std::optional<AdvertOutcome> parseAdvertOutcome(std::string_view name);
std::string_view advertOutcomeName(AdvertOutcome outcome);

// The channel a desktop player gets by default: "none" (Chinese texts) under a Chinese locale
// ("zh", "zh_CN.UTF-8", "zh_TW", ...), "overseas" (English texts) under any other or none. The
// arguments are the values of LC_ALL, LC_MESSAGES and LANG, each possibly null.
std::string channelForLocale(const char* lcAll, const char* lcMessages, const char* lang);

struct DesktopNativeSettings {
    std::string channel = "none";
    int age = 18;
    // Whether rewarded adverts are offered; unset: whenever there are adverts.
    std::optional<bool> reward;
    AdvertOutcome adverts = AdvertOutcome::Complete;
    float advertSeconds = 5.0f;      // a complete advert ends watched after this long
    float closeAfterSeconds = 2.0f;  // with Close, the advert is closed after this long
    float toastSeconds = 3.0f;       // real seconds a toast stays up
    // The object the native side addresses its "RewardSuccess" message to.
    std::string rewardTarget = "RewardNode";
    std::string watchKey = "End";
    std::string closeKey = "Backspace";

    // The defaults, the channel by the user's locale, with --channel, --age and --adverts
    // applied where they were given.
    static DesktopNativeSettings fromOptions();
};

class DesktopNative : public WorldSystem, public NativeLayer {
  public:
    static constexpr int kOrder = system_order::kDesktopNative;
    explicit DesktopNative(World& world);

    // The world's stand-in, made if needed and attached as the native layer.
    static DesktopNative& install(World& world);

    const DesktopNativeSettings& settings() const { return settings_; }
    void configure(DesktopNativeSettings settings) { settings_ = std::move(settings); }

    // The advert's outcome in force: the settings', or none in the desktop edition.
    AdvertOutcome adverts() const;

    // What a renderer shows. The panel of the advert on screen is the root object named
    // kOverlayName (children Panel/Countdown, Panel/Close).
    static constexpr const char* kOverlayName = "AdvertOverlay";
    bool advertShowing() const { return showing_; }
    // Game seconds until the advert on screen ends by itself (watched or closed); 0 when none.
    float advertSecondsLeft() const;
    // The texts of the toasts up now, oldest first.
    std::vector<std::string> toasts() const;
    // The last state code the game reported; 0 before the first.
    int lastState() const { return lastState_; }

    // The player's answer to the advert on screen, taken at the next input point.
    void watchToEnd();
    void closeAdvert();

    void input() override;

  protected:
    std::string channel() override { return settings_.channel; }
    int age() override { return settings_.age; }
    bool rewardOffered() override;
    void playAdvert() override;
    void toast(const std::string& text) override;
    void stateChanged(int code) override;
    void openAgeNotice() override;
    void openPrivacyPage() override;
    void openMoreGames() override;
    void exitFlow() override;

  private:
    enum class Choice { None, Watch, Close };
    struct Toast {
        std::string text;
        int64_t untilRealTicks = 0;
    };
    void endAdvert(bool watched);
    void showOverlay();
    void updateOverlay();
    void hideOverlay();

    World& world_;
    DesktopNativeSettings settings_;
    bool showing_ = false;
    int64_t endsAt_ = 0;  // game ticks
    Choice choice_ = Choice::None;
    std::vector<Toast> toasts_;
    int lastState_ = 0;
    Ref<GameObject> overlay_;
    Ref<Text> countdown_;
};

}  // namespace engine
