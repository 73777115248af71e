#pragma once
// What one frame draws, gathered from the scene's components before any GL call: the cameras'
// views, the meshes, lights and particles they see, then the UI in painting order. Keeping the
// gathering apart from the drawing lets the renderer stay ignorant of components.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine::gl {

class GpuMesh;
class Texture;
class RenderTarget;
}  // namespace engine::gl
namespace engine {
struct BatchRun;
}
namespace engine::gl {

struct MeshDraw {
    const GpuMesh* mesh = nullptr;
    glm::mat4 model{1};
    glm::vec4 color{1};
    const Texture* texture = nullptr;
    glm::vec4 uvTransform{1, 1, 0, 0};  // tiling x, y, offset x, y
    bool unlit = false;
    glm::vec3 boundsCentre{0};  // world space, for culling
    float boundsRadius = 0;     // 0: never culled
    bool castShadows = true;
    bool receiveShadows = true;
    bool transparent = false;
    // A merged batch: only these runs of its vertices are drawn (its members on show), and its
    // vertices are in world space already (model is the identity).
    const std::vector<BatchRun>* runs = nullptr;
    bool worldSpace = false;
};

struct LightDraw {
    enum class Kind { Directional, Point, Spot };
    Kind kind = Kind::Directional;
    glm::vec3 position{0};
    glm::vec3 direction{0, -1, 0};  // where the light travels
    glm::vec3 color{1};             // colour times intensity
    float range = 10;
    float spotAngle = 30;  // full cone angle, degrees
    bool shadows = false;
};

// A vertical gradient from straight down through the horizon to straight up.
struct Sky {
    glm::vec3 top{0.24f, 0.48f, 0.85f};
    glm::vec3 horizon{0.81f, 0.89f, 0.96f};
    glm::vec3 bottom{0.42f, 0.42f, 0.42f};
    float exponent = 1;
    bool stars = false;  // a dark sky shows stars and a moon where the light comes from
};

enum class Clear { Sky, Color, Depth, Nothing };

struct ParticleDraw {
    glm::vec3 position{0};
    glm::vec3 velocity{0};  // world space, metres per second: fast particles draw as streaks
    float size = 0.2f;
    glm::vec4 color{1};
};

struct ViewDraw {
    glm::mat4 view{1};  // OpenGL's: world to a right-handed eye frame looking down -Z
    glm::mat4 proj{1};
    glm::vec3 eye{0};
    glm::vec3 forward{0, 0, 1};
    float farPlane = 1000;
    bool orthographic = false;
    glm::vec4 viewport{0, 0, 1, 1};  // normalised x, y, w, h from the bottom left
    Clear clear = Clear::Sky;
    Sky sky;
    glm::vec3 background{0.19f, 0.30f, 0.47f};
    RenderTarget* target = nullptr;  // null: the window
};

// Whether views[i] is wiped by a view after it: one that clears its colour over all of it in
// the same picture (two full-screen cameras, the upper one clearing to its sky). Such a view
// would only be drawn to be painted over.
inline bool hiddenByLaterView(const std::vector<ViewDraw>& views, size_t i) {
    constexpr float e = 1e-4f;
    const glm::vec4& in = views[i].viewport;
    for (size_t j = i + 1; j < views.size(); ++j) {
        const ViewDraw& w = views[j];
        const glm::vec4& out = w.viewport;
        if (w.target == views[i].target && (w.clear == Clear::Sky || w.clear == Clear::Color) &&
            out.x <= in.x + e && out.y <= in.y + e && out.x + out.z >= in.x + in.z - e &&
            out.y + out.w >= in.y + in.w - e)
            return true;
    }
    return false;
}

// A UI picture: four corners in screen pixels (bottom-left origin), counter-clockwise from the
// bottom left, and how much of it shows.
struct UiQuad {
    enum class Fill { Simple, Horizontal, Vertical, Radial90, Radial180, Radial360 };
    glm::vec2 corners[4];
    glm::vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1 (v up)
    glm::vec4 color{1};
    const Texture* texture = nullptr;  // null: plain colour
    Fill fill = Fill::Simple;
    float amount = 1;
    int origin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: corner/edge
    bool clockwise = true;
};

struct UiText {
    std::string text;
    glm::vec2 corners[4];  // its rectangle, like UiQuad's
    glm::vec4 color{1};
    int fontSize = 24;  // pixels
    int alignH = 0;     // 0 left, 1 centre, 2 right
    int alignV = 0;     // 0 top, 1 middle, 2 bottom
    bool wrap = true;
    bool bold = false;
    float lineSpacing = 1;
};

struct UiItem {
    enum class Kind { Quad, Text, Clip, Unclip };
    Kind kind = Kind::Quad;
    UiQuad quad;
    UiText text;
};

struct DrawList {
    std::vector<ViewDraw> views;
    std::vector<MeshDraw> meshes;
    std::vector<LightDraw> lights;
    std::vector<ParticleDraw> particles;
    glm::vec3 ambient{0.212f, 0.227f, 0.259f};
    bool fog = false;
    glm::vec3 fogColor{0.5f};
    float fogDensity = 0.01f;
    bool shadows = true;
    float shadowDistance = 50;
    int maxLocalLights = 4;  // point and spot lights shading one pixel (at most 4)
    // The software renderer's shading: small meshes lit per vertex, fog per vertex below 25 m
    // (see SceneRenderer).
    bool cheapShading = false;
    float renderScale = 1;  // of the window's pixels the cameras draw
    std::vector<UiItem> ui;

    void clear() {
        views.clear();
        meshes.clear();
        lights.clear();
        particles.clear();
        ui.clear();
    }
};

}  // namespace engine::gl
