/*
 * Packs pictures into one texture: the page asks its packer for a cell, builds the bordered copy
 * in a scratch buffer, uploads that and answers with the inner rectangle in page coordinates.
 */
#include "engine/gl/ui_atlas.h"

#include <cstring>

namespace engine::gl {

AtlasPage::AtlasPage(glm::ivec2 size) : packer_(size) {
    texture_.setPixels(size.x, size.y, nullptr);
}

std::optional<glm::vec4> AtlasPage::add(glm::ivec2 size, const uint8_t* rgba) {
    if (size.x <= 0 || size.y <= 0) return std::nullopt;
    const glm::ivec2 cell = size + 2;
    std::optional<glm::ivec2> at = packer_.place(cell);
    if (!at) return std::nullopt;
    // The picture one texel in, its edge rows and columns repeated around it.
    bordered_.resize(size_t(cell.x) * size_t(cell.y) * 4);
    const size_t row = size_t(size.x) * 4, cellRow = size_t(cell.x) * 4;
    for (int y = 0; y < cell.y; ++y) {
        const int from = std::clamp(y - 1, 0, size.y - 1);
        const uint8_t* src = rgba + size_t(from) * row;
        uint8_t* dst = bordered_.data() + size_t(y) * cellRow;
        std::memcpy(dst + 4, src, row);
        std::memcpy(dst, src, 4);
        std::memcpy(dst + cellRow - 4, src + row - 4, 4);
    }
    texture_.update(*at, cell, bordered_.data());
    const glm::vec2 page(packer_.size());
    // The border is left out: on a 1024x1024 page a 30x10 picture in the cell at (0, 0) gets u
    // from 1/1024 to 31/1024 and v from 1/1024 to 11/1024.
    const glm::vec2 lo = glm::vec2(*at + 1) / page, hi = glm::vec2(*at + 1 + size) / page;
    return glm::vec4(lo, hi);
}

}  // namespace engine::gl
