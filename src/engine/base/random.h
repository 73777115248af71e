#pragma once
// The engine's one random generator. A test or the scenario runner seeds it, so runs repeat.
#include "engine/base/math.h"

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 12345) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    float value();  // [0, 1]
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    uint64_t next();

private:
    uint64_t seed_ = 0;
    uint64_t state_[4] = {};
};

}  // namespace engine
