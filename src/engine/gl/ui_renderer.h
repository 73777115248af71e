#pragma once
// Paints the UI part of a DrawList over the 3D views: pictures with their fill types, texts and
// rectangular clips, as list order paints them, in a handful of draw calls: the small pictures
// sit in one atlas page and the texts in the text renderer's, every piece joins the batch of its
// texture and clip unless something it overlaps comes between, and the frame's triangles go to
// the driver in one vertex buffer.
#include "engine/gl/draw_list.h"
#include "engine/gl/shader.h"
#include "engine/gl/ui_atlas.h"
#include "engine/gl/ui_batches.h"

#include <glm/glm.hpp>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::gl {

class TextRenderer;

// The triangles (screen positions and texture coordinates) that show `quad` filled to its amount.
void fillGeometry(const UiQuad& quad, std::vector<UiVertex>& out);

class UiRenderer {
  public:
    bool init();
    ~UiRenderer();
    void draw(const std::vector<UiItem>& items, glm::ivec2 screenSize, TextRenderer* text);
    int drawCalls() const { return drawCalls_; }

  private:
    // The texture a picture is drawn from and its coordinates there: its place in the atlas
    // page when it has one.
    const Texture* atlased(const Texture& texture, glm::vec4& uv);
    void endFrame();

    ShaderProgram shader_, plain_;
    unsigned vao_ = 0, vbo_ = 0;
    UiBatcher batcher_;
    std::vector<UiVertex> piece_, frame_;
    std::vector<glm::ivec4> clips_;
    int drawCalls_ = 0;

    struct Placed {
        glm::vec4 uv;
        uint64_t lastUsed = 0;
    };
    std::unique_ptr<AtlasPage> sprites_;
    std::unordered_map<uint64_t, Placed> placed_;  // by the picture's serial
    bool spritesFull_ = false;
    // BUSLINE_UI=ordered: every piece in list order from its own texture, as a reference picture.
    bool ordered_ = false;
    uint64_t frames_ = 0;
    std::vector<uint8_t> readBack_;
};

}  // namespace engine::gl
