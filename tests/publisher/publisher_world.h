#pragma once
// A small world for the publisher bridge's tests: an object named as the native side addresses
// it, carrying the bridge and its RewardNode; frames at 60 per second; and a scenario host for
// driving the bridge's command and probe the way a script does.
#include "engine/base/log.h"
#include "engine/native/desktop_native.h"
#include "engine/native/edition.h"
#include "engine/scenario/extensions.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "publisher/constant.h"
#include "publisher/reward_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace publisher_test {

constexpr int64_t kFrame = engine::Time::kTicksPerSecond / 60;

// Runs whole frames until the world's game time reaches `seconds`.
inline void runTo(engine::World& w, double seconds) {
    while (w.time().gameTicks() < engine::Time::fromSeconds(seconds)) w.frame(kFrame);
}

// The publisher's behaviour is the phone edition's; the desktop edition has no adverts at all.
inline void phoneEdition(engine::World& w) {
    engine::Editions::of(w).set(engine::Edition::Phone);
}

inline bool logged(const std::string& part) {
    const auto& lines = engine::log::captured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class Host : public engine::scenario::Host {
  public:
    explicit Host(engine::World& w) : world_(w) {}
    engine::World& world() override { return world_; }
    engine::GameObject& object(std::string_view ref) override {
        if (auto* o = world_.find(ref)) return *o;
        throw engine::scenario::ScriptError("no object " + std::string(ref));
    }
    engine::Component& component(std::string_view ref) override {
        throw engine::scenario::ScriptError("no component " + std::string(ref));
    }
    void runFrames(int n) override {
        for (int i = 0; i < n; ++i) world_.frame(kFrame);
    }
    void runSeconds(double s) override { runTo(world_, world_.time().time() + s); }
    int fps() const override { return 60; }
    double scriptSeconds() const override { return world_.time().time(); }
    int line() const override { return 1; }
    void answer(const nlohmann::ordered_json&) override {}

    // Checks the line against the command's keys, as the runner does, then runs it.
    void command(const nlohmann::json& cmd) {
        const engine::scenario::Command* c = engine::scenario::findCommand(cmd.begin().key());
        c->run(*this, engine::scenario::Args(c->spec, nlohmann::ordered_json(cmd)));
    }
    nlohmann::json probe(std::string_view name) override {
        auto colon = name.find(':');
        return (*engine::scenario::findProbe(name.substr(0, colon)))(*this, name.substr(colon + 1));
    }

  private:
    engine::World& world_;
};

// A world whose "RewardNode" object carries the bridge, in test mode as a new Constant is.
struct BridgeWorld : ::testing::Test {
    engine::World world;
    engine::GameObject* node = nullptr;
    Constant* bridge = nullptr;
    Host host{world};

    void SetUp() override {
        engine::log::clearCaptured();
        phoneEdition(world);
        node = world.createObject("RewardNode");
        bridge = node->addComponent<Constant>();
        node->addComponent<RewardNode>();
    }
    // The desktop stand-in as the native layer, and the bridge talking to it.
    engine::DesktopNative& useStandIn(
        engine::AdvertOutcome adverts = engine::AdvertOutcome::Complete) {
        auto& standIn = engine::DesktopNative::install(world);
        auto s = standIn.settings();
        s.adverts = adverts;
        standIn.configure(s);
        bridge->isTest = false;
        return standIn;
    }
};

}  // namespace publisher_test
