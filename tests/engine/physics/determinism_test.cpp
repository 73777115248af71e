// A scripted drive of the reference bus on the proving ground for a fixed number of ticks. Run
// twice, it must end in the same state bit for bit; and it must end in the state recorded here,
// so that any change to the physics, the vehicle package or the proving ground shows up at once.
// After an intended change, run this test, check the drive still looks right, and paste the
// printed bits into kRecorded.
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene/world.h"

#include "engine/physics/reference_bus.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

using namespace engine;

namespace {

// Position, rotation (w, x, y, z) and velocity of the bus at the end of the drive.
using State = std::array<float, 10>;

constexpr std::array<uint32_t, 10> kRecorded = {
    0x42201219, 0xbb15b400, 0x42b80bfb, 0x3f7ee974, 0xb990ee7a,
    0xbdbc9eff, 0xb7d6d359, 0xbf5c2968, 0xb969a800, 0x40937efc,
};

State drive(uint64_t seed) {
    WorldOptions options;
    options.seed = seed;
    World world(options);
    GameObject* bus = loadProvingGroundWithReferenceBus(world);
    auto* vc = bus->getComponent<VehicleController>();
    auto* rb = bus->getComponent<Rigidbody>();
    // 25 s at 60 frames a second: away, a curve each way, a hard stop, backing up, away again.
    for (int frame = 0; frame < 1500; ++frame) {
        float t = float(frame) / 60.0f;
        vc->setThrottleInput(t < 8 ? 1.0f : t < 14 ? 0.5f : t < 17 ? 0.0f : t < 21 ? -1.0f : 1.0f);
        vc->setSteerInput(t < 8 ? 0.0f : t < 11 ? 0.6f : t < 14 ? -1.0f : 0.0f);
        vc->setBrakeInput(t >= 14 && t < 17 ? 1.0f : 0.0f);
        rb->setMass(t >= 14 && t < 17 ? 6000.0f : 3000.0f);
        world.frame(Time::kTicksPerSecond / 60);
    }
    Vec3 p = bus->transform().position();
    Quat q = bus->transform().rotation();
    Vec3 v = rb->velocity();
    return {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z};
}

std::string describe(const State& s) {
    std::string hex, values;
    for (float f : s) {
        hex += fmt::format("0x{:08x}, ", std::bit_cast<uint32_t>(f));
        values += fmt::format("{} ", f);
    }
    return "values " + values + "\nbits   " + hex;
}

bool sameBits(const State& a, const State& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
    return true;
}

}  // namespace

TEST(Determinism, TheScriptedDriveEndsWhereItWasRecorded) {
    State first = drive(12345);
    State second = drive(12345);
    EXPECT_TRUE(sameBits(first, second)) << "two runs of the same drive differ:\n"
                                         << describe(first) << "\n" << describe(second);
    State recorded;
    for (size_t i = 0; i < recorded.size(); ++i) recorded[i] = std::bit_cast<float>(kRecorded[i]);
    EXPECT_TRUE(sameBits(first, recorded))
        << "THE PHYSICS CHANGED: the scripted drive no longer ends where it was recorded.\n"
        << "now:      " << describe(first) << "\nrecorded: " << describe(recorded)
        << "\nIf the change was intended, check the drive and record the new bits.";
    // The drive went somewhere: a recording of a bus that never moved proves nothing.
    EXPECT_GT(glm::length(Vec2(first[0], first[2])), 50.0f);
}
