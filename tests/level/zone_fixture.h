#pragma once
// The level fixture with trigger volumes placed away from the bus's parking spot, and a bus that
// is moved in and out of them. Moving returns the game time of the physics step that saw the bus
// arrive, so waits counted from an entry or an exit can be checked to the frame.
#include "level/level_fixture.h"

#include <algorithm>
#include <string>

namespace level_test {

struct ZoneScene : LevelScene {
    engine::Vec3 away{0, 0, -200};

    engine::GameObject* volume(const std::string& name, engine::Vec3 at,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.createObject(name, parent);
        o->transform().setPosition(at);
        auto* box = o->addComponent<engine::BoxCollider>();
        box->setSize({6, 4, 14});
        box->setIsTrigger(true);
        return o;
    }
    // Puts the bus there and steps until a physics step has run with it there; the time returned
    // is when trigger events of that move happened.
    double moveBus(engine::Vec3 at) {
        bus->transform().setPosition(at);
        const int64_t steps = world.time().physicsStepCount();
        while (world.time().physicsStepCount() == steps) world.frame(kFrame);
        return world.time().time();
    }
    void wait(double seconds) { runTo(world.time().time() + seconds); }
    // Log lines holding `part` (and `also`, when given).
    static int logCount(const std::string& part, const std::string& also = {}) {
        const auto& lines = engine::log::captured();
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos && l.find(also) != std::string::npos;
        }));
    }
};

}  // namespace level_test
