#pragma once
// A texture of many small UI pictures (texts, sprites), so that a screenful of them is drawn
// with one texture bound. Each picture keeps a border of its own edge texels, so bilinear
// filtering at its edge reads what it would read from a texture of its own clamped at the edge.
#include "engine/gl/texture.h"
#include "engine/gl/ui_batches.h"

#include <optional>
#include <vector>

namespace engine::gl {

class AtlasPage {
  public:
    explicit AtlasPage(glm::ivec2 size);
    // Copies a picture in (rows as Texture::setPixels takes them): the texture coordinates of
    // its corners in the page (u0, v0, u1, v1), or nothing when the page has no room left.
    std::optional<glm::vec4> add(glm::ivec2 size, const uint8_t* rgba);
    // Forgets every picture (their texels stay until written over).
    void clear() { packer_.clear(); }
    float filled() const { return packer_.filled(); }
    const Texture& texture() const { return texture_; }

  private:
    ShelfPacker packer_;
    Texture texture_;
    std::vector<uint8_t> bordered_;
};

// Texture coordinates `uv` of a picture of its own, moved to where the picture sits in a page.
inline glm::vec4 intoRegion(const glm::vec4& uv, const glm::vec4& region) {
    const glm::vec2 span(region.z - region.x, region.w - region.y);
    return {region.x + uv.x * span.x, region.y + uv.y * span.y, region.x + uv.z * span.x,
            region.y + uv.w * span.y};
}

}  // namespace engine::gl
