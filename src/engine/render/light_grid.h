#pragma once
// Which point and spot lights shade each spot of the ground: a square grid of cells over the
// world's X and Z around the eye, each naming up to four lights whose reach touches the cell,
// nearest first. The renderer looks up a pixel's cell, so a long road or a merged batch is lit by
// every lamp along it, not only by the few nearest its middle, and each pixel pays for the
// cell's few lights only.
#include "engine/base/math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct GridLight {
    Vec3 position{0};
    float range = 0;
};

class LightGrid {
public:
    static constexpr int kCells = 64;     // per side
    static constexpr int kPerCell = 4;    // lights one cell can name
    static constexpr int kMaxLights = 32; // lights the grid can name at all

    // Lays the grid out around `centre` with cells of `cellSize` metres and fills it from
    // `lights` (at most kMaxLights; the first ones win), naming at most `perCell` per cell.
    void build(const std::vector<GridLight>& lights, Vec3 centre, float cellSize, int perCell);

    // World X and Z of the grid's corner (cell 0, 0).
    Vec2 origin() const { return origin_; }
    float cellSize() const { return cellSize_; }
    // kCells x kCells cells of kPerCell bytes, row by row along Z: each byte a light's index
    // in the list plus one, 0 for none; a cell's lights come first, nearest first.
    const std::vector<uint8_t>& cells() const { return cells_; }
    // The lights of the cell holding world point (x, z), as indices into the list; empty outside.
    std::vector<int> lightsAt(float x, float z) const;

private:
    Vec2 origin_{0};
    float cellSize_ = 8;
    std::vector<uint8_t> cells_ = std::vector<uint8_t>(size_t(kCells * kCells * kPerCell), 0);
};

}  // namespace engine
