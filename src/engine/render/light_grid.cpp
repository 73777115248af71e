/*
 * Sorts lights into a square grid of ground cells, so the lights reaching a spot can be read from
 * one cell. build() refills the whole grid, and lightsAt() looks up with the origin and cell size
 * it stored. A cell lists its lights nearest first, each as its index plus one, with zero marking
 * a free slot. Height is ignored throughout.
 */
#include "engine/render/light_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LightGrid::build(const std::vector<GridLight>& lights, Vec3 centre, float cellSize, int perCell) {
    cellSize_ = cellSize > 0 ? cellSize : 8.0f;
    perCell = std::clamp(perCell, 0, kPerCell);
    // Snapped to whole cells, so a cell covers the same ground while the eye moves.
    const float half = cellSize_ * float(kCells) * 0.5f;
    // With 8 m cells, an edge at -13 snaps down to -16. The origin's y holds world z.
    origin_ = {std::floor((centre.x - half) / cellSize_) * cellSize_,
               std::floor((centre.z - half) / cellSize_) * cellSize_};
    // Cleared before the early return, so a perCell of 0 leaves an empty grid, not the previous
    // one.
    std::fill(cells_.begin(), cells_.end(), uint8_t(0));
    if (perCell == 0) return;
    // Later lights are ignored. Index plus one has to fit a byte, so kMaxLights must not exceed
    // 255.
    const size_t count = std::min(lights.size(), size_t(kMaxLights));
    // Per cell, the distances of the lights named so far, to keep the nearest.
    std::vector<float> dist(cells_.size(), 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const GridLight& l = lights[i];
        // Written as a negation so that a NaN range is skipped too.
        if (!(l.range > 0)) continue;
        // With origin -16 and 8 m cells, a light at x = 3 with range 6 covers columns 1 to 3. A
        // light wholly off the grid ends with an empty span after clamping.
        int x0 = int(std::floor((l.position.x - l.range - origin_.x) / cellSize_));
        int x1 = int(std::floor((l.position.x + l.range - origin_.x) / cellSize_));
        int z0 = int(std::floor((l.position.z - l.range - origin_.y) / cellSize_));
        int z1 = int(std::floor((l.position.z + l.range - origin_.y) / cellSize_));
        x0 = std::max(x0, 0), z0 = std::max(z0, 0);
        x1 = std::min(x1, kCells - 1), z1 = std::min(z1, kCells - 1);
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx) {
                // The light's distance to the nearest point of the cell, across the ground.
                float lx = origin_.x + float(cx) * cellSize_, lz = origin_.y + float(cz) * cellSize_;
                float dx = std::max({lx - l.position.x, 0.0f, l.position.x - (lx + cellSize_)});
                float dz = std::max({lz - l.position.z, 0.0f, l.position.z - (lz + cellSize_)});
                float d = std::sqrt(dx * dx + dz * dz);
                // Drops the corner cells that the light's square touches but its circle does not.
                if (d >= l.range) continue;
                size_t at = size_t(cz * kCells + cx) * kPerCell;
                uint8_t* c = &cells_[at];
                float* cd = &dist[at];
                int n = 0;
                while (n < perCell && c[n] != 0) ++n;
                // In a full cell, a tie keeps the earlier light.
                if (n == perCell && d >= cd[n - 1]) continue;
                // Insert by distance; the farthest drops off a full cell.
                int k = std::min(n, perCell - 1);
                // With three slots holding distances 2, 5 and 9, a light at 4 overwrites the 9
                // with the 5 and lands between, giving 2, 4, 5.
                while (k > 0 && cd[k - 1] > d) {
                    c[k] = c[k - 1];
                    cd[k] = cd[k - 1];
                    --k;
                }
                c[k] = uint8_t(i + 1);
                cd[k] = d;
            }
    }
}

std::vector<int> LightGrid::lightsAt(float x, float z) const {
    std::vector<int> out;
    int cx = int(std::floor((x - origin_.x) / cellSize_));
    int cz = int(std::floor((z - origin_.y) / cellSize_));
    if (cx < 0 || cz < 0 || cx >= kCells || cz >= kCells) return out;
    const uint8_t* c = &cells_[size_t(cz * kCells + cx) * kPerCell];
    // A full cell has no closing zero, hence the bound on k. The results index the vector given to
    // build().
    for (int k = 0; k < kPerCell && c[k] != 0; ++k) out.push_back(int(c[k]) - 1);
    return out;
}

}  // namespace engine
