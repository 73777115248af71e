#pragma once
// The publisher bridge: the game's one way to the publisher's native layer, which shows rewarded
// adverts and tips, reports the store channel and the player's age bracket, and opens the
// channel's age notice, privacy page, more-games page and exit flow. Game code reaches it only
// through Constant::instance(); the native side answers a completed advert through RewardNode.
//
// How a call is answered depends on where the game runs:
//   - with a native layer attached (the phone's, or the desktop stand-in) and isTest off, the
//     call goes to the layer, and its answers are kept in sChannel, nAge and bReward;
//   - in test mode no native call is made: the channel is "none", the age 18, no adverts are
//     offered, an advert counts as watched at once and exit ends the game;
//   - with no layer and isTest off, the kept answers come back and an advert counts as watched
//     at once, as in test mode; the other calls do nothing.
#include "engine/registry/binding.h"
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <functional>
#include <string>
#include <vector>

// The callback of a pending rewarded advert: code's (with the component it belongs to, if any),
// or a binding set in a scene.
struct RewardCallback {
    std::function<void()> run;
    engine::Ref<engine::Component> owner;
    bool owned = false;
    engine::OpBinding binding;

    // Runs it; false when the component it belongs to is gone, and then nothing runs.
    bool invoke() const;
};

namespace engine {
template <>
struct FieldCodec<RewardCallback> {
    static constexpr bool kIsArray = false;
    static constexpr bool kIsReference = true;
    static nlohmann::json toJson(const RewardCallback& c);
    static bool fromJson(const nlohmann::json& j, RewardCallback& out, FieldContext& ctx);
    static void copy(const RewardCallback& src, RewardCallback& dst, const RefRemap& m);
    static GameObject* target(const RewardCallback& c, int) { return c.binding.target.get(); }
};
}  // namespace engine

class Constant : public engine::Component {
  public:
    // The bridge in use: the first Constant made while no other was alive. Never fails: with none
    // in the scenes, a stand-by bridge with a new Constant's defaults (test mode) answers, and a
    // warning says so.
    static Constant& instance();
    // Whether a Constant of a scene is the bridge in use.
    static bool hasInstance();

    bool isTest = true;
    bool bReward = true;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    // The callback of the pending rewarded advert.
    std::vector<RewardCallback> rewardEvent;

    std::string getChannel();
    int getAge();
    bool getReward();
    // Asks for a rewarded advert. `callback` runs once if the advert is watched to the end and not
    // at all otherwise; a later request replaces it. Pass the component the callback belongs to
    // as `owner`, so that it is dropped if the component is destroyed before the reward arrives.
    void openVideo(std::function<void()> callback, engine::Component* owner = nullptr);
    void showTip(const std::string& text);
    void changeState(int code);
    void clickAge();
    void clickYS();
    void moreGame();
    void exit();

    // The native side's "RewardSuccess", delivered by RewardNode: runs the pending callback, once.
    void rewardSucceeded();

    void awake() override;
    static void describe(engine::TypeBuilder<Constant>& t);
};
