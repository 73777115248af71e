#pragma once
// GL textures: pictures loaded from files, pixels made at run time (texts), and render targets a
// camera draws into (a mini-map) that the UI then shows like any picture.
#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine::gl {

// How the 3D scene samples the pictures it tiles: through mipmaps (built as each picture loads)
// and with anisotropic filtering (sharp textures on a road seen at a grazing angle). Both stay
// off on a software renderer, where building the levels costs seconds at load and every
// sampled level costs each frame; the UI always draws a picture's full-size level.
struct TextureFiltering {
    bool mipmaps = false;
    float anisotropy = 1;  // samples along the slope; 1: none
    bool operator==(const TextureFiltering&) const = default;
};
// Mipmaps apply to pictures loaded after the change.
void setTextureFiltering(TextureFiltering f);
TextureFiltering textureFiltering();
// The most anisotropy the driver offers; 1 where it has no anisotropic filtering.
float maxAnisotropy();
// Sets a sampler's minifying filter and anisotropy to the filtering now in force.
void applyTextureFiltering(unsigned sampler);

class Texture {
  public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // RGBA8 pixels; the first row lands at texture coordinate v = 0. Replaces what it held.
    void setPixels(int width, int height, const uint8_t* rgba, bool smooth = true);
    // Replaces a `size` block of texels at `at` (rows as setPixels takes them).
    void update(glm::ivec2 at, glm::ivec2 size, const uint8_t* rgba);
    // Reads the texels back, rows as setPixels takes them.
    void readPixels(std::vector<uint8_t>& rgba) const;
    // Null (logged) when the file is missing or not a picture stb_image reads.
    static std::unique_ptr<Texture> load(const std::filesystem::path& file);

    unsigned id() const { return id_; }
    glm::ivec2 size() const { return size_; }
    // Whether it holds mipmap levels below its full size.
    bool mipmapped() const { return mipmapped_; }
    // Different for every picture set (setPixels), over the whole run: a copy made of it knows
    // whether it is still the same picture.
    uint64_t serial() const { return serial_; }
    // A camera draws into it: it changes every frame.
    bool drawnInto() const { return drawnInto_; }

  private:
    friend class RenderTarget;
    unsigned id_ = 0;
    glm::ivec2 size_{0};
    bool mipmapped_ = false;
    uint64_t serial_ = 0;
    bool drawnInto_ = false;
};

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the colour texture and depth buffer when the size changes.
    void resize(glm::ivec2 size);
    void bind() const;
    const Texture& color() const { return color_; }
    glm::ivec2 size() const { return color_.size_; }
    unsigned framebuffer() const { return fbo_; }

  private:
    unsigned fbo_ = 0, depth_ = 0;
    Texture color_;
};

}  // namespace engine::gl
