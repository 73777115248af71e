#include "publisher/constant.h"

#include "engine/app/player.h"
#include "engine/base/log.h"
#include "engine/native/desktop_native.h"
#include "engine/native/edition.h"
#include "engine/native/native_layer.h"
#include "engine/scenario/extensions.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <memory>
#include <optional>

namespace {

// The bridge in use. A Ref, so an instance destroyed with its scene reads as absent.
engine::Ref<Constant> gLive;

// What a script's `native` command set for the bridge.
struct BridgeValues {
    // An empty optional means no script has set the value, so the bridge keeps its own. This keeps
    // an explicit false or 0 distinct from unset.
    std::optional<bool> test;
    std::optional<std::string> channel;
    std::optional<int> age;
    std::optional<bool> reward;

    void applyTo(Constant& c) const {
        if (test) c.isTest = *test;
        if (channel) c.sChannel = *channel;
        if (age) c.nAge = *age;
        if (reward) c.bReward = *reward;
    }
    // Later commands override only what they name: channel "oppo" followed by age 12 leaves both
    // set.
    void merge(const BridgeValues& later) {
        if (later.test) test = later.test;
        if (later.channel) channel = later.channel;
        if (later.age) age = later.age;
        if (later.reward) reward = later.reward;
    }
};

// Per world: the script's values (applied to the bridge in use and to every bridge that comes
// into use after it), and the stand-by bridge that answers while no scene has one.
struct BridgeSetup : engine::WorldSystem {
    static constexpr int kOrder = engine::system_order::kGame;
    explicit BridgeSetup(engine::World&) {}
    BridgeValues values;
    // Owned by the world's system, so it ends with that world and is not shared with another.
    std::unique_ptr<Constant> standby;
};

// Test mode and a missing native layer both mean: do not call out.
engine::NativeLayer* nativeFor(const Constant& c) {
    return c.isTest ? nullptr : engine::NativeLayer::attached();
}

}  // namespace

// ---------------------------------------------------------------- reward callbacks

bool RewardCallback::invoke() const {
    // The separate owned flag tells a callback that never had an owner, which may run, from one
    // whose owner has been destroyed, which must not.
    if (owned && !owner) return false;
    // A function takes precedence over a binding. With neither there is nothing to run, yet the
    // result is still true, because false is kept for a lost owner.
    if (run)
        run();
    else if (!binding.op.empty())
        binding.invoke();
    return true;
}

namespace engine {

nlohmann::json FieldCodec<RewardCallback>::toJson(const RewardCallback& c) {
    // A function cannot be written as JSON, so its owner's description, or plain true without an
    // owner, stands in for it.
    if (c.run)
        return {{"callback", c.owned ? describeComponent(c.owner.get()) : nlohmann::json(true)}};
    return FieldCodec<OpBinding>::toJson(c.binding);
}

bool FieldCodec<RewardCallback>::fromJson(const nlohmann::json& j, RewardCallback& out,
                                          FieldContext& ctx) {
    // Resetting first clears any function and owner left in the target; loading restores only a
    // binding.
    out = RewardCallback{};
    return FieldCodec<OpBinding>::fromJson(j, out.binding, ctx);
}

void FieldCodec<RewardCallback>::copy(const RewardCallback& src, RewardCallback& dst,
                                      const RefRemap& m) {
    FieldCodec<OpBinding>::copy(src.binding, dst.binding, m);
    dst.run = src.run;
    dst.owned = src.owned;
    // The owner goes through the map so that a copied callback follows the copied component. The
    // function is copied as it is.
    dst.owner = Ref<Component>(m.map(src.owner.get()));
}

}  // namespace engine

// ---------------------------------------------------------------- the bridge

Constant& Constant::instance() {
    // Checked on every call, so a scene bridge takes over from the stand-by as soon as it wakes,
    // and the stand-by answers again once that bridge is gone.
    if (Constant* live = gLive.get()) return *live;
    engine::World* world = engine::World::current();
    if (!world) {
        // Outside any world (tools, static set-up) there is nothing to keep per world.
        static Constant* orphan = new Constant();
        return *orphan;
    }
    BridgeSetup& setup = world->system<BridgeSetup>();
    // Built once per world, so the warning below appears once per world as well. Script values are
    // applied before any caller sees the bridge.
    if (!setup.standby) {
        setup.standby = std::make_unique<Constant>();
        setup.values.applyTo(*setup.standby);
        engine::log::warn(
            "publisher bridge: no Constant in the scene; a stand-by bridge answers "
            "(test mode unless a script set otherwise)");
    }
    return *setup.standby;
}

bool Constant::hasInstance() {
    // Counts only a scene bridge and, unlike instance(), never creates a stand-by.
    return gLive.get() != nullptr;
}

void Constant::awake() {
    if (gLive) return;  // another bridge is in use; this one stays idle
    gLive = engine::Ref<Constant>(this);
    // Script values are applied over those from the scene, so a command given before the scene
    // loaded still holds.
    if (auto* setup = world().findSystem<BridgeSetup>()) setup->values.applyTo(*this);
}

std::string Constant::getChannel() {
    // Test mode gives a fixed answer and leaves the stored channel untouched, so it is intact when
    // test mode is turned off.
    if (isTest) return "none";
    engine::NativeLayer* native = nativeFor(*this);
    if (!native) return sChannel;
    std::string channel = native->getChannel();
    if (channel.empty()) {
        engine::log::warn(
            "publisher bridge: the native layer reported no store channel; keeping '{}'", sChannel);
        return sChannel;
    }
    // Remembered, so a later empty answer from the native layer falls back to the last good
    // channel.
    sChannel = std::move(channel);
    return sChannel;
}

int Constant::getAge() {
    if (isTest) return 18;
    engine::NativeLayer* native = nativeFor(*this);
    if (!native) return nAge;
    int age = native->getAge();
    // Only negative ages are refused; 0 is accepted and stored.
    if (age < 0) {
        engine::log::warn("publisher bridge: the native layer reported age {}; keeping {}", age,
                          nAge);
        return nAge;
    }
    nAge = age;
    return nAge;
}

namespace {
// The desktop edition has no publisher: no advert is offered, in test mode or out of it.
bool editionHasAdverts() {
    engine::World* world = engine::World::current();
    return !world || engine::Editions::of(*world).advertsOffered();
}
}  // namespace

bool Constant::getReward() {
    if (!editionHasAdverts()) {
        bReward = false;
        return false;
    }
    if (isTest) return false;
    engine::NativeLayer* native = nativeFor(*this);
    if (!native) return bReward;
    bReward = native->getReward();
    return bReward;
}

void Constant::openVideo(std::function<void()> callback, engine::Component* owner) {
    RewardCallback entry;
    entry.run = std::move(callback);
    entry.owned = owner != nullptr;
    entry.owner = engine::Ref<engine::Component>(owner);
    rewardEvent.clear();
    if (!editionHasAdverts()) {
        // As when the native side has no advert to show: the callback never runs.
        engine::log::info("publisher bridge: no rewarded adverts in the desktop edition");
        return;
    }
    engine::NativeLayer* native = nativeFor(*this);
    if (!native) {
        // Counts as watched at once. Nothing is left pending, so a stray "RewardSuccess" later
        // cannot pay for it a second time.
        if (!entry.invoke())
            engine::log::warn(
                "publisher bridge: the advert's callback belongs to a destroyed "
                "component; dropped");
        return;
    }
    rewardEvent.push_back(std::move(entry));
    native->openVideo();
}

void Constant::rewardSucceeded() {
    if (rewardEvent.empty()) {
        engine::log::warn(
            "publisher bridge: \"RewardSuccess\" with no rewarded advert waiting; "
            "nothing is granted");
        return;
    }
    // Taken out before running: a callback runs once per completed advert, and one that asks for
    // the next advert must not see itself still pending.
    std::vector<RewardCallback> due = std::move(rewardEvent);
    // A moved-from vector is valid but its contents are unspecified; clearing makes it surely
    // empty before the callbacks run.
    rewardEvent.clear();
    for (const RewardCallback& c : due)
        if (!c.invoke())
            engine::log::warn(
                "publisher bridge: the rewarded advert's callback belongs to a "
                "destroyed component; dropped");
}

void Constant::showTip(const std::string& text) {
    if (engine::NativeLayer* native = nativeFor(*this))
        native->showTip(text);
    else
        engine::log::debug("publisher bridge: tip not passed on (test mode or no native layer): {}",
                           text);
}

void Constant::changeState(int code) {
    // An out-of-range code is only reported; it is still passed on below.
    if (code < 1 || code > 10)
        engine::log::warn("publisher bridge: state code {} is outside 1..10", code);
    if (engine::NativeLayer* native = nativeFor(*this)) native->changeState(code);
}

void Constant::clickAge() {
    if (engine::NativeLayer* native = nativeFor(*this)) native->clickAge();
}

void Constant::clickYS() {
    if (engine::NativeLayer* native = nativeFor(*this)) native->clickYS();
}

void Constant::moreGame() {
    if (engine::NativeLayer* native = nativeFor(*this)) native->moreGame();
}

void Constant::exit() {
    // Test mode has no native layer to close the game, so it is stopped from here. Outside test
    // mode the request goes to the native layer, and without one nothing happens.
    if (isTest) {
        engine::log::info("publisher bridge: exit in test mode; the game ends");
        engine::requestStop();
        return;
    }
    if (engine::NativeLayer* native = nativeFor(*this)) native->exit();
}

void Constant::describe(engine::TypeBuilder<Constant>& t) {
    t.field("isTest", &Constant::isTest)
        .field("bReward", &Constant::bReward)
        .field("sChannel", &Constant::sChannel)
        .field("nAge", &Constant::nAge)
        .field("rewardEvent", &Constant::rewardEvent)
        .op("getChannel", &Constant::getChannel)
        .op("getAge", &Constant::getAge)
        .op("getReward", &Constant::getReward)
        .op("showTip", &Constant::showTip)
        .op("changeState", &Constant::changeState)
        .op("clickAge", &Constant::clickAge)
        .op("clickYS", &Constant::clickYS)
        .op("moreGame", &Constant::moreGame)
        .op("exit", &Constant::exit);
}
BUSLINE_COMPONENT(Constant);

namespace {

// `static:Constant.instance`: the scene bridge in use, as "Path:Constant", or null.
const bool kStatics = [] {
    // The setter refuses every value, so scripts can read which bridge is in use but cannot
    // replace it.
    engine::Registry::instance().addStatic({"Constant", "instance",
                                            [] { return engine::describeComponent(gLive.get()); },
                                            [](const nlohmann::json&) { return false; }});
    return true;
}();

// {"native": {...}} configures the bridge (now and whenever another comes into use) and the
// desktop stand-in. The runner checks the whole line before anything changes.
namespace scenario = engine::scenario;

const bool kNativeCommand = scenario::registerCommand(
    {"native",
     "configure the publisher bridge and its stand-in",
     {scenario::optional("test", scenario::flagType(), "test mode: the bridge never calls out"),
      scenario::optional("channel", scenario::textType("\"...\"", "a channel name"),
                         "the publisher channel"),
      scenario::optional("age", scenario::wholeType(0, 150, "n", "a whole number from 0 to 150"),
                         "the player's age"),
      scenario::optional("reward", scenario::flagType(), "whether adverts give rewards"),
      scenario::optional("adverts", scenario::choiceType({"complete", "close", "none"}),
                         "how adverts end: watched to the end (the stand-in's default), closed "
                         "early (no reward), or none available")},
     true},
    [](scenario::Host& host, const scenario::Args& args) {
        // Only the arguments present are filled in, so omitted ones leave earlier settings alone.
        BridgeValues wanted;
        if (args.has("test")) wanted.test = args.get<bool>("test");
        if (args.has("reward")) wanted.reward = args.get<bool>("reward");
        if (args.has("channel")) wanted.channel = args.text("channel");
        if (args.has("age")) wanted.age = args.get<int>("age");
        std::optional<engine::AdvertOutcome> adverts;
        if (args.has("adverts")) adverts = engine::parseAdvertOutcome(args.text("adverts"));

        BridgeSetup& setup = host.world().system<BridgeSetup>();
        // Merged before applying, so the bridges receive the accumulated values and a bridge that
        // appears later gets the same set.
        setup.values.merge(wanted);
        if (Constant* live = gLive.get()) setup.values.applyTo(*live);
        // The stand-by is updated even while a scene bridge is in use, since it may have to answer
        // again later.
        if (setup.standby) setup.values.applyTo(*setup.standby);

        engine::DesktopNative& standIn = engine::DesktopNative::install(host.world());
        engine::DesktopNativeSettings s = standIn.settings();
        if (wanted.channel) s.channel = *wanted.channel;
        if (wanted.age) s.age = *wanted.age;
        if (wanted.reward) s.reward = *wanted.reward;
        if (adverts) s.adverts = *adverts;
        standIn.configure(std::move(s));
    });

}  // namespace
