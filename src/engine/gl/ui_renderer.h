#pragma once
// Paints the UI part of a DrawList over the 3D views: pictures with their fill types, texts and
// rectangular clips, in list order, batched while the texture stays the same.
#include "engine/gl/draw_list.h"
#include "engine/gl/shader.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::gl {

class TextRenderer;

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// The triangles (screen positions and texture coordinates) that show `quad` filled to its amount.
void fillGeometry(const UiQuad& quad, std::vector<UiVertex>& out);

class UiRenderer {
public:
    bool init();
    ~UiRenderer();
    void draw(const std::vector<UiItem>& items, glm::ivec2 screenSize, TextRenderer* text);
    int drawCalls() const { return drawCalls_; }

private:
    void flush();
    ShaderProgram shader_, plain_;
    unsigned vao_ = 0, vbo_ = 0;
    unsigned whiteTex_ = 0;
    unsigned currentTex_ = 0;
    std::vector<UiVertex> batch_;
    int drawCalls_ = 0;
};

}  // namespace engine::gl
