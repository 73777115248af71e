/*
 * Uploads pixels and decoded picture files to GL textures, sets how samplers filter them, and
 * gives cameras a framebuffer with a texture to draw into. load() and RenderTarget::resize() both
 * build on setPixels(), so each texture starts with a single level and clamped edges. The
 * filtering choice is one global value that load() and applyTextureFiltering() read, so it should
 * be set before pictures load. A GL context must be current throughout.
 */
#include "engine/gl/texture.h"

#include "engine/app/picture.h"
#include "engine/base/log.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <algorithm>

namespace engine::gl {

namespace {
TextureFiltering gFiltering;
}  // namespace

void setTextureFiltering(TextureFiltering f) {
    // The upper limit comes from the driver: a request for 16 where it offers 8 becomes 8, and
    // without the extension any request becomes 1.
    f.anisotropy = std::clamp(f.anisotropy, 1.0f, maxAnisotropy());
    gFiltering = f;
}

TextureFiltering textureFiltering() {
    return gFiltering;
}

float maxAnisotropy() {
    // Asked on the first call and kept for the run, so that call already needs a current context.
    static const float most = [] {
        if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
            !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
            return 1.0f;
        GLfloat m = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m);
        return std::max(m, 1.0f);
    }();
    return most;
}

void applyTextureFiltering(unsigned sampler) {
    // A picture without levels has its last level set to its first (see setPixels), so the
    // mipmapped filter reads it as a plain bilinear one.
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                        gFiltering.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Without the extension GL does not know this parameter and would raise an error.
    if (maxAnisotropy() > 1)
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, gFiltering.anisotropy);
}

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

// A null `rgba` reserves storage with undefined contents, which is what RenderTarget uses. The
// texture is left bound, and load() relies on that.
void Texture::setPixels(int width, int height, const uint8_t* rgba, bool smooth) {
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Plain bilinear filtering here; the 3D scene's sampler adds mipmaps and anisotropy where
    // the renderer is a graphics card's (see TextureFiltering).
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only the full-size level, until load() builds the others: a sampler that asks for mipmaps
    // then reads this one level instead of finding the picture incomplete (and black).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    mipmapped_ = false;
    size_ = {width, height};
    static uint64_t pictures = 0;
    // Counting starts at 1, so a serial of 0 means no picture was ever set. update() does not
    // change it.
    serial_ = ++pictures;
}

// Needs storage from an earlier setPixels(), with the block inside it. Only the full-size level is
// written.
void Texture::update(glm::ivec2 at, glm::ivec2 size, const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Texture::readPixels(std::vector<uint8_t>& rgba) const {
    rgba.resize(size_t(size_.x) * size_t(size_.y) * 4);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

std::unique_ptr<Texture> Texture::load(const std::filesystem::path& file) {
    std::string error;
    std::optional<Picture> picture = decodePicture(file, error);
    if (!picture) {
        log::warn("texture: {}", error);
        return nullptr;
    }
    auto t = std::make_unique<Texture>();
    t->setPixels(picture->width, picture->height, picture->rgba.get());
    // A 1x1 picture has no smaller level to build.
    if (gFiltering.mipmaps && (picture->width > 1 || picture->height > 1)) {
        // Lifts the limit setPixels() put at level 0, which would otherwise stop glGenerateMipmap
        // from building any levels. 1000 is GL's own default.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
        glGenerateMipmap(GL_TEXTURE_2D);
        t->mipmapped_ = true;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

void RenderTarget::resize(glm::ivec2 size) {
    // At least 1x1, since an attachment with a zero side makes the framebuffer incomplete.
    // Clamping before the comparison lets repeated calls with an empty size return early.
    size = glm::max(size, glm::ivec2(1));
    if (fbo_ && size == color_.size_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &depth_);
    }
    // The texture keeps its id across resizes but gets new storage and a new serial; the old
    // contents are lost.
    color_.setPixels(size.x, size.y, nullptr);
    color_.drawnInto_ = true;
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("render texture {}x{}: the framebuffer is incomplete", size.x, size.y);
    // The window's framebuffer is bound again on this path, so call bind() after resizing and
    // before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Sets the viewport as well, so whoever draws to the window next must restore both.
void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, color_.size_.x, color_.size_.y);
}

}  // namespace engine::gl
