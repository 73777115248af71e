#pragma once
// The publisher's native layer. On a phone it is the host activity of the store channel's build:
// it shows rewarded adverts and toasts, reports the store channel and the player's age bracket,
// and opens the channel's own age notice, privacy page, more-games page and exit flow. It answers
// a completed advert later with the named message "RewardSuccess". The game talks to it only
// through its publisher bridge.
//
// One layer is attached for the process at a time; none means the platform has no such layer.
// Every call made through this interface is recorded under its name, in order, so scripts and
// tests can see what the game told the native side (the `native:OPERATION` probe).
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <string_view>

namespace engine {

class NativeLayer {
  public:
    NativeLayer() = default;
    NativeLayer(const NativeLayer&) = delete;
    NativeLayer& operator=(const NativeLayer&) = delete;
    // Detaches itself if it is the attached layer.
    virtual ~NativeLayer();

    // The calls, under the names and with the argument types the phone's layer offers. They
    // block until the layer answers.
    std::string getChannel();
    int getAge();
    bool getReward();
    void openVideo();
    void showTip(const std::string& text);
    void changeState(int code);
    void clickAge();
    void clickYS();
    void moreGame();
    void exit();

    // The argument of every call made under `name` so far, in order (true for calls without
    // one). An empty array when there was none.
    nlohmann::json calls(std::string_view name) const;
    void clearCalls() { calls_.clear(); }
    // Whether `name` is one of the calls above.
    static bool isOperation(std::string_view name);

    // The layer the bridge talks to; null when there is none.
    static NativeLayer* attached();
    // Not owned; null detaches.
    static void attach(NativeLayer* layer);

  protected:
    virtual std::string channel() = 0;
    virtual int age() = 0;
    virtual bool rewardOffered() = 0;
    virtual void playAdvert() = 0;
    virtual void toast(const std::string& text) = 0;
    virtual void stateChanged(int code) = 0;
    virtual void openAgeNotice() = 0;
    virtual void openPrivacyPage() = 0;
    virtual void openMoreGames() = 0;
    virtual void exitFlow() = 0;

  private:
    void record(std::string_view name, nlohmann::json argument);
    std::map<std::string, nlohmann::json, std::less<>> calls_;
};

}  // namespace engine
