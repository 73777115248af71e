/*
 * Turns a list of UI items into a few OpenGL draw calls. Visible pictures and texts become quads,
 * the filled part of each is cut into triangles, and the batcher groups these by texture and clip;
 * they are uploaded and drawn once the whole list has been read. Small pictures are copied into a
 * shared page when first drawn and found there afterwards. init must succeed before the first
 * draw. Each draw, even of an empty list, advances the frame count that decides when a full page
 * is emptied.
 */
#include "engine/gl/ui_renderer.h"

#include "engine/gl/text_renderer.h"
#include "engine/gl/texture.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace engine::gl {

namespace {

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// Plain panels (most of the screen's UI pixels) need no texture read.
const char* kUiPlainFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr float kPi = 3.14159265358979f;

// Where a ray from `pivot` (inside the unit square) at `angle` leaves the square.
glm::vec2 boundaryPoint(glm::vec2 pivot, float angle) {
    glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e9f;
    // The nearest side ahead wins: from (0.5, 0.5) at angle 0, t is 0.5 and the point is (1, 0.5).
    // The 1e-6 margin skips sides the ray runs along: cos(pi / 2) comes out tiny but not zero, and
    // from a pivot on the left edge it could give t = 0 and end the ray at once.
    if (d.x > 1e-6f) t = std::min(t, (1 - pivot.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -pivot.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - pivot.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -pivot.y / d.y);
    return glm::clamp(pivot + d * t, glm::vec2(0), glm::vec2(1));
}

// The part of the unit square swept by a ray turning about `pivot` from `start` through `sweep`
// radians (negative: clockwise on screen), as a fan of points starting at the pivot.
std::vector<glm::vec2> radialFan(glm::vec2 pivot, float start, float sweep) {
    std::vector<glm::vec2> fan{pivot, boundaryPoint(pivot, start)};
    float sign = sweep < 0 ? -1.0f : 1.0f;
    float total = std::abs(sweep);
    std::vector<std::pair<float, glm::vec2>> corners;
    for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
        glm::vec2 d = c - pivot;
        if (glm::length(d) < 1e-6f) continue;
        // How far the ray has turned when it meets the corner, in the direction of the sweep.
        // Adding 4 pi keeps the argument positive, since fmod keeps its sign. Counter-clockwise
        // from -pi / 2 at the centre, corner (1, 0) gets pi / 4 and corner (0, 0) gets 7 pi / 4.
        float progress = std::fmod((std::atan2(d.y, d.x) - start) * sign + 4 * kPi, 2 * kPi);
        // Corners at either end of the sweep are dropped, as the boundary points already stand
        // there. A full quarter from pivot (0, 0) keeps just (1, 1), giving pivot, (1, 0), (1, 1),
        // (0, 1).
        if (progress > 1e-5f && progress < total - 1e-5f) corners.push_back({progress, c});
    }
    std::sort(corners.begin(), corners.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& c : corners) fan.push_back(c.second);
    fan.push_back(boundaryPoint(pivot, start + sweep));
    return fan;
}

}  // namespace

void fillGeometry(const UiQuad& q, std::vector<UiVertex>& out) {
    float amount = std::clamp(q.amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    auto emit = [&](glm::vec2 st) {
        // Corners 0, 1 and 3 span the quad, so corner 2 is taken to complete a parallelogram.
        // Position and uv use the same st, so a partial fill cuts the picture off instead of
        // squeezing it.
        glm::vec2 p = q.corners[0] + (q.corners[1] - q.corners[0]) * st.x +
                      (q.corners[3] - q.corners[0]) * st.y;
        glm::vec2 uv(q.uv.x + (q.uv.z - q.uv.x) * st.x, q.uv.y + (q.uv.w - q.uv.y) * st.y);
        out.push_back({p, uv, q.color});
    };
    auto rect = [&](glm::vec2 a, glm::vec2 b) {
        emit(a), emit({b.x, a.y}), emit(b);
        emit(a), emit(b), emit({a.x, b.y});
    };
    using Fill = UiQuad::Fill;
    const float cw = q.clockwise ? -1.0f : 1.0f;
    std::vector<glm::vec2> fan;
    switch (q.fill) {
        case Fill::Simple:
            rect({0, 0}, {1, 1});
            return;
        case Fill::Horizontal:
            if (q.origin == 1)
                rect({1 - amount, 0}, {1, 1});
            else
                rect({0, 0}, {amount, 1});
            return;
        case Fill::Vertical:
            if (q.origin == 1)
                rect({0, 1 - amount}, {1, 1});
            else
                rect({0, 0}, {1, amount});
            return;
        case Fill::Radial90: {
            // Origin: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
            static const glm::vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float inward[4] = {kPi / 4, -kPi / 4, -3 * kPi / 4, 3 * kPi / 4};
            int o = std::clamp(q.origin, 0, 3);
            // `inward` is the diagonal into the square; stepping back 45 degrees against the sweep
            // gives the edge it starts on. Origin 0 clockwise starts at pi / 2 and with amount 0.5
            // turns to pi / 4, leaving the triangle (0, 0), (0, 1), (1, 1).
            fan = radialFan(pivots[o], inward[o] - cw * kPi / 4, cw * amount * kPi / 2);
            break;
        }
        case Fill::Radial180: {
            // Origin: 0 bottom, 1 left, 2 top, 3 right (the edge the pivot sits on).
            static const glm::vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float inward[4] = {kPi / 2, 0, -kPi / 2, kPi};
            int o = std::clamp(q.origin, 0, 3);
            fan = radialFan(pivots[o], inward[o] - cw * kPi / 2, cw * amount * kPi);
            break;
        }
        case Fill::Radial360: {
            // Origin: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
            static const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
            int o = std::clamp(q.origin, 0, 3);
            fan = radialFan({0.5f, 0.5f}, starts[o], cw * amount * 2 * kPi);
            break;
        }
    }
    // A fan of n points gives n - 2 triangles around the pivot; a full Radial360 has 7 points,
    // hence 5 triangles.
    for (size_t i = 1; i + 1 < fan.size(); ++i) emit(fan[0]), emit(fan[i]), emit(fan[i + 1]);
}

namespace {
// The sprites' page, and the largest picture that goes into it (a bigger one, a full-screen
// backdrop, is drawn from its own texture).
constexpr glm::ivec2 kSpritePage{1024, 1024};
constexpr int kLargestSprite = 256;
}  // namespace

UiRenderer::~UiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::init() {
    if (!shader_.build("ui", kUiVertex, kUiFragment) ||
        !plain_.build("ui plain", kUiVertex, kUiPlainFragment))
        return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The vertex array records each layout together with the buffer bound at that moment, so vbo_
    // has to be bound before the pointers are set.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    if (const char* mode = std::getenv("BUSLINE_UI"); mode && std::string_view(mode) == "ordered") {
        ordered_ = true;
        batcher_.setMovingBack(false);
    }
    return true;
}

const Texture* UiRenderer::atlased(const Texture& texture, glm::vec4& uv) {
    // A camera's picture changes every frame, a large one would crowd the page out, and
    // coordinates beyond the picture would read its neighbours in the page.
    const glm::ivec2 size = texture.size();
    // A mirrored picture has u or v running from 1 to 0, so the two ends are ordered before being
    // checked against 0 and 1.
    if (texture.drawnInto() || size.x > kLargestSprite || size.y > kLargestSprite ||
        glm::any(
            glm::lessThan(glm::min(glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w)), glm::vec2(0))) ||
        glm::any(
            glm::greaterThan(glm::max(glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w)), glm::vec2(1))))
        return &texture;
    auto it = placed_.find(texture.serial());
    if (it == placed_.end()) {
        // After one refusal no new picture is tried until endFrame empties the page; those already
        // placed are still drawn from it. Each early return leaves `uv` untouched, as it fits the
        // picture's own texture.
        if (spritesFull_) return &texture;
        if (!sprites_) sprites_ = std::make_unique<AtlasPage>(kSpritePage);
        texture.readPixels(readBack_);
        std::optional<glm::vec4> region = sprites_->add(size, readBack_.data());
        if (!region) {
            spritesFull_ = true;
            return &texture;
        }
        it = placed_.emplace(texture.serial(), Placed{*region}).first;
    }
    it->second.lastUsed = frames_;
    uv = intoRegion(uv, it->second.uv);
    return &sprites_->texture();
}

void UiRenderer::endFrame() {
    ++frames_;
    // A full page is emptied (and filled again as the pictures are next drawn) once some of
    // what it holds has not been drawn for a while, as after a scene change.
    if (!spritesFull_ || frames_ % 60 != 0) return;
    // Looked at every 60th frame while the page is full: at frame 600 a picture last drawn in
    // frame 479 is 121 behind and empties the page, one from 480 does not. This has to come after
    // the draw calls, whose batches hold coordinates into the page.
    if (std::any_of(placed_.begin(), placed_.end(),
                    [&](const auto& kv) { return frames_ - kv.second.lastUsed > 120; })) {
        // The map and the packer are cleared together: an entry left behind would point at texels
        // that another picture takes over.
        placed_.clear();
        sprites_->clear();
        spritesFull_ = false;
    }
}

void UiRenderer::draw(const std::vector<UiItem>& items, glm::ivec2 screen, TextRenderer* text) {
    drawCalls_ = 0;
    if (items.empty()) {
        endFrame();
        return;
    }
    batcher_.clear();
    clips_.clear();
    if (text) text->usePages(!ordered_);
    int clip = -1;
    // `clip` is captured by reference, so a piece gets the clip in force when it is added. Texture
    // 0 sends it to the plain shader. A fill of nothing gives no vertices, and the batcher ignores
    // it.
    auto add = [&](const UiQuad& q) {
        piece_.clear();
        fillGeometry(q, piece_);
        batcher_.add({q.texture ? q.texture->id() : 0u, clip}, piece_.data(), piece_.size());
    };
    for (const UiItem& item : items) {
        switch (item.kind) {
            case UiItem::Kind::Quad: {
                // A clear layer (a faded panel, a hidden hit area) blends to nothing: skipped, it
                // costs no pixels.
                if (item.quad.color.a <= 0.0f) break;
                UiQuad q = item.quad;
                if (q.texture && !ordered_) q.texture = atlased(*q.texture, q.uv);
                add(q);
                break;
            }
            case UiItem::Kind::Text: {
                if (!text || item.text.color.a <= 0.0f || item.text.text.empty()) break;
                const UiText& t = item.text;
                glm::vec2 lo = glm::min(glm::min(t.corners[0], t.corners[1]),
                                        glm::min(t.corners[2], t.corners[3]));
                glm::vec2 hi = glm::max(glm::max(t.corners[0], t.corners[1]),
                                        glm::max(t.corners[2], t.corners[3]));
                // At least 1, because 0 asks for no wrapping.
                int wrap = t.wrap ? std::max(1, int(std::lround(hi.x - lo.x))) : 0;
                const TextImage* img =
                    text->render(t.text, t.fontSize, wrap, t.alignH, t.bold, t.lineSpacing);
                if (!img) break;
                glm::vec2 size(img->size);
                // Y grows upwards, so alignV 0 sets the block's top at hi.y. Centring a block 81
                // wide between 100 and 300 gives 159.5; rounding to 160 keeps texels on whole
                // pixels, where filtering does not blur them.
                float x = t.alignH == 1   ? (lo.x + hi.x - size.x) * 0.5f
                          : t.alignH == 2 ? hi.x - size.x
                                          : lo.x;
                float y = t.alignV == 0   ? hi.y - size.y
                          : t.alignV == 1 ? (lo.y + hi.y - size.y) * 0.5f
                                          : lo.y;
                x = std::round(x);
                y = std::round(y);
                UiQuad q;
                q.corners[0] = {x, y};
                q.corners[1] = {x + size.x, y};
                q.corners[2] = {x + size.x, y + size.y};
                q.corners[3] = {x, y + size.y};
                // The block's first row is its top.
                q.uv = {img->uv.x, img->uv.w, img->uv.z, img->uv.y};
                q.color = t.color;
                q.texture = img->texture;
                add(q);
                break;
            }
            case UiItem::Kind::Clip: {
                const auto& c = item.quad.corners;
                glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
                glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
                clips_.push_back({int(std::floor(lo.x)), int(std::floor(lo.y)),
                                  std::max(0, int(std::ceil(hi.x - lo.x))),
                                  std::max(0, int(std::ceil(hi.y - lo.y)))});
                // The index goes into the batch key, so pieces under separate Clip items do not
                // share a batch even when the rectangles are equal. A new clip replaces the
                // current one instead of being intersected with it.
                clip = int(clips_.size()) - 1;
                break;
            }
            case UiItem::Kind::Unclip:
                clip = -1;
                break;
        }
    }
    if (batcher_.size() == 0) {
        endFrame();
        return;
    }
    // One vertex buffer for the frame, then a draw per batch.
    frame_.clear();
    for (size_t b = 0; b < batcher_.size(); ++b)
        frame_.insert(frame_.end(), batcher_[b].vertices.begin(), batcher_[b].vertices.end());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so the target collects coverage: 0.5 over 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::mat4 proj = glm::ortho(0.0f, float(screen.x), 0.0f, float(screen.y));
    // Both programs need the projection, as the loop switches between them. shader_ comes last
    // because `program` below starts out naming it as the one in use.
    plain_.use();
    plain_.set("uProj", proj);
    shader_.use();
    shader_.set("uProj", proj);
    shader_.set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame_.size() * sizeof(UiVertex)), frame_.data(),
                 GL_STREAM_DRAW);
    const ShaderProgram* program = &shader_;
    // The clip is tracked to skip repeated calls; -1 means the scissor test is off, the state draw
    // leaves behind.
    int scissor = -1;
    GLint first = 0;
    for (size_t b = 0; b < batcher_.size(); ++b) {
        const UiBatcher::Batch& batch = batcher_[b];
        // Plain panels (most of the screen's UI pixels) need no texture read.
        const ShaderProgram* wanted = batch.key.texture ? &shader_ : &plain_;
        if (wanted != program) {
            program = wanted;
            program->use();
        }
        if (batch.key.texture) glBindTexture(GL_TEXTURE_2D, batch.key.texture);
        if (batch.key.clip != scissor) {
            scissor = batch.key.clip;
            if (scissor < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                const glm::ivec4& r = clips_[size_t(scissor)];
                glEnable(GL_SCISSOR_TEST);
                glScissor(r.x, r.y, r.z, r.w);
            }
        }
        const auto count = GLsizei(batch.vertices.size());
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    endFrame();
}

}  // namespace engine::gl
