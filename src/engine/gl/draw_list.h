#pragma once
// What one frame draws, gathered from the scene's components before any GL call: the cameras'
// views, the meshes, lights and particles they see, then the UI in painting order. Keeping the
// gathering apart from the drawing lets the renderer stay ignorant of components.
#include "engine/render/static_batcher.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

class GpuMesh;
class Texture;
class RenderTarget;
}  // namespace engine::gl
namespace engine::gl {

struct MeshDraw {
    const GpuMesh* mesh = nullptr;
    glm::mat4 model{1};
    glm::vec4 color{1};
    const Texture* texture = nullptr;
    glm::vec4 uvTransform{1, 1, 0, 0};  // tiling x, y, offset x, y
    // The local lights baked into the surface (see Material::lightMap): drawn with it, without
    // the scene's point and spot lights.
    const Texture* lightMap = nullptr;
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
    bool multisample = true;         // the quality level's anti-aliasing may apply (the window's)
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

// A fingerprint of everything the 3D part of a frame draws (its views, meshes, lights,
// particles and the scene's light and fog; not the UI): two frames with the same one show the
// same 3D picture. Without `places` the meshes' places (their model matrices and their world
// bounds) are left out, so frames that differ only in where meshes stand match.
inline uint64_t sceneSignature(const DrawList& list, bool places = true) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the values' bytes
    auto bytes = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    auto add = [&bytes](const auto& v) { bytes(&v, sizeof v); };
    add(list.views.size());
    for (const ViewDraw& v : list.views) {
        add(v.view), add(v.proj), add(v.eye), add(v.forward), add(v.farPlane);
        add(v.orthographic), add(v.viewport), add(v.clear), add(v.background), add(v.target);
        add(v.sky.top), add(v.sky.horizon), add(v.sky.bottom), add(v.sky.exponent);
        add(v.sky.stars);
    }
    add(list.meshes.size());
    for (const MeshDraw& m : list.meshes) {
        if (places) add(m.model), add(m.boundsCentre), add(m.boundsRadius);
        add(m.mesh), add(m.color), add(m.texture), add(m.uvTransform), add(m.lightMap);
        add(m.unlit);
        add(m.castShadows), add(m.receiveShadows), add(m.transparent), add(m.worldSpace);
        add(m.runs);
        if (m.runs) {
            add(m.runs->size());
            for (const BatchRun& r : *m.runs) add(r.first), add(r.count);
        }
    }
    add(list.lights.size());
    for (const LightDraw& l : list.lights) {
        add(l.kind), add(l.position), add(l.direction), add(l.color), add(l.range);
        add(l.spotAngle), add(l.shadows);
    }
    add(list.particles.size());
    for (const ParticleDraw& p : list.particles)
        add(p.position), add(p.velocity), add(p.size), add(p.color);
    add(list.ambient), add(list.fog), add(list.fogColor), add(list.fogDensity);
    add(list.shadows), add(list.shadowDistance), add(list.maxLocalLights);
    add(list.cheapShading), add(list.renderScale);
    return h;
}

// A fingerprint of the UI part of a frame: two frames with the same one paint the same UI.
inline uint64_t uiSignature(const std::vector<UiItem>& items) {
    uint64_t h = 1469598103934665603ull;
    auto bytes = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    auto add = [&bytes](const auto& v) { bytes(&v, sizeof v); };
    add(items.size());
    for (const UiItem& it : items) {
        add(it.kind);
        if (it.kind == UiItem::Kind::Text) {
            const UiText& t = it.text;
            add(t.text.size());
            bytes(t.text.data(), t.text.size());
            add(t.corners), add(t.color), add(t.fontSize), add(t.alignH), add(t.alignV);
            add(t.wrap), add(t.bold), add(t.lineSpacing);
        } else {
            const UiQuad& q = it.quad;
            add(q.corners), add(q.uv), add(q.color), add(q.texture), add(q.fill), add(q.amount);
            add(q.origin), add(q.clockwise);
        }
    }
    return h;
}

// About how far, in pixels of `view` (`heightPixels` tall), a point of mesh `now` has moved on
// screen since it stood as `then` (the same mesh drawn with another model matrix): from its
// bounding sphere then and the change of its matrix, as seen from the sphere's near side. For a
// mesh turning about an axis of the world it is at most about twice the true movement.
inline float movedPixels(const MeshDraw& then, const MeshDraw& now, const ViewDraw& view,
                         float heightPixels) {
    if (then.model == now.model) return 0;
    const glm::mat4 change = now.model * glm::inverse(then.model);
    const glm::vec3 c = then.boundsCentre;
    float metres = glm::length(glm::vec3(change * glm::vec4(c, 1)) - c);
    // The most an axis of the world turns or stretches: a point at r from the centre moves
    // about that much times r.
    const glm::mat3 turn = glm::mat3(change) - glm::mat3(1);
    const float spread =
        std::max({glm::length(turn[0]), glm::length(turn[1]), glm::length(turn[2])});
    metres += spread * then.boundsRadius;
    const float perMetre = std::abs(view.proj[1][1]) * 0.5f * heightPixels;
    if (view.orthographic) return metres * perMetre;
    const float d = std::max(glm::distance(c, view.eye) - then.boundsRadius - metres, 0.05f);
    return metres * perMetre / d;
}

}  // namespace engine::gl
