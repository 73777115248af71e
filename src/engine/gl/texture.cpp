#include "engine/gl/texture.h"

#include "engine/app/picture.h"
#include "engine/base/log.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace engine::gl {

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

void Texture::setPixels(int width, int height, const uint8_t* rgba, bool smooth) {
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Plain bilinear filtering: mipmapped or anisotropic sampling costs a software renderer dearly.
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    size_ = {width, height};
    static uint64_t pictures = 0;
    serial_ = ++pictures;
}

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
    return t;
}

RenderTarget::~RenderTarget() {
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

void RenderTarget::resize(glm::ivec2 size) {
    size = glm::max(size, glm::ivec2(1));
    if (fbo_ && size == color_.size_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &depth_);
    }
    color_.setPixels(size.x, size.y, nullptr);
    color_.drawnInto_ = true;
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("render texture {}x{}: the framebuffer is incomplete", size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, color_.size_.x, color_.size_.y);
}

}  // namespace engine::gl
