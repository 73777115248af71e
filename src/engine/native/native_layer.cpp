/*
 * Wraps each platform call in a public, non-virtual method that records the name and argument and
 * then hands over to a protected virtual the concrete layer implements. Recording comes first, so
 * the call is on record whatever the implementation does, ending the game included. The recordings
 * belong to each layer, while the attached layer is one pointer for the whole process. The
 * `native` probe joins the two by reading the attached layer's recordings.
 */
#include "engine/native/native_layer.h"

#include "engine/scenario/extensions.h"

#include <array>

namespace engine {

namespace {

// Not owned. The destructor clears it, so it does not outlive the layer it points to.
NativeLayer* gAttached = nullptr;

// These names must match the strings passed to record(), or the probe refuses a call that was
// recorded. Keep the array size in step too: a spare slot would be an empty name, and
// isOperation("") would become true.
constexpr std::array<std::string_view, 10> kOperations = {
    "getChannel",  "getAge",   "getReward", "openVideo", "showTip",
    "changeState", "clickAge", "clickYS",   "moreGame",  "exit"};

// `native:changeState` lists what the game passed under that name; a misspelt name would read as
// "never called", so it is refused instead.
const bool kProbe = scenario::registerProbe(
    "native", [](scenario::Host&, std::string_view operation) -> nlohmann::json {
        if (!NativeLayer::isOperation(operation)) {
            std::string known;
            for (auto op : kOperations) known += (known.empty() ? "" : ", ") + std::string(op);
            throw scenario::ScriptError("native:" + std::string(operation) +
                                        ": not a call of the native layer (one of " + known + ")");
        }
        // With no layer attached the answer is an empty array, the same as for a call that was not
        // made.
        NativeLayer* layer = NativeLayer::attached();
        return layer ? layer->calls(operation) : nlohmann::json::array();
    });

}  // namespace

// The test matters when another layer has taken over: destroying the old one must not detach its
// successor.
NativeLayer::~NativeLayer() {
    if (gAttached == this) gAttached = nullptr;
}

NativeLayer* NativeLayer::attached() {
    return gAttached;
}
void NativeLayer::attach(NativeLayer* layer) {
    gAttached = layer;
}

bool NativeLayer::isOperation(std::string_view name) {
    for (auto op : kOperations)
        if (op == name) return true;
    return false;
}

// The map's transparent comparison lets a string_view be looked up without building a string; the
// key is built on a name's first call. changeState(3) followed by changeState(7) leaves [3, 7]
// under "changeState".
void NativeLayer::record(std::string_view name, nlohmann::json argument) {
    auto it = calls_.find(name);
    if (it == calls_.end()) it = calls_.emplace(std::string(name), nlohmann::json::array()).first;
    it->second.push_back(std::move(argument));
}

nlohmann::json NativeLayer::calls(std::string_view name) const {
    auto it = calls_.find(name);
    return it == calls_.end() ? nlohmann::json::array() : it->second;
}

std::string NativeLayer::getChannel() {
    record("getChannel", true);
    return channel();
}
int NativeLayer::getAge() {
    record("getAge", true);
    return age();
}
bool NativeLayer::getReward() {
    record("getReward", true);
    return rewardOffered();
}
void NativeLayer::openVideo() {
    record("openVideo", true);
    playAdvert();
}
void NativeLayer::showTip(const std::string& text) {
    // Bad UTF-8 in a tip must not make the recording unprintable later.
    nlohmann::json clean = nlohmann::json::parse(
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    record("showTip", std::move(clean));
    // The implementation gets the text as the game passed it; the replacement of bad bytes affects
    // the recording alone.
    toast(text);
}
void NativeLayer::changeState(int code) {
    record("changeState", code);
    stateChanged(code);
}
void NativeLayer::clickAge() {
    record("clickAge", true);
    openAgeNotice();
}
void NativeLayer::clickYS() {
    record("clickYS", true);
    openPrivacyPage();
}
void NativeLayer::moreGame() {
    record("moreGame", true);
    openMoreGames();
}
void NativeLayer::exit() {
    record("exit", true);
    exitFlow();
}

}  // namespace engine
