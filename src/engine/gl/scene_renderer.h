#pragma once
// Draws the 3D part of a DrawList: for each view, the lit meshes (one directional light with a
// shadow map, and per pixel the few point and spot lights of its cell of a light grid), the sky
// where they left room, then the transparent meshes and the particles.
#include "engine/gl/draw_list.h"
#include "engine/gl/shader.h"
#include "engine/gl/texture.h"
#include "engine/render/light_grid.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine::gl {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int culled = 0;
    bool kept = false;  // the frame showed the kept picture again
    int samples = 0;    // per pixel of the window's picture when it was multisampled
};

class SceneRenderer {
  public:
    // False (logged) when a shader does not build on this driver.
    bool init();
    ~SceneRenderer();

    // Draws every view of the list into its target; `windowSize` is the default framebuffer's.
    // With `keep`, a 3D picture that stays the same (or whose meshes have moved under a pixel)
    // is kept and shown again instead of drawn.
    void draw(const DrawList& list, glm::ivec2 windowSize, bool keep = false);
    // Whether draw(list, windowSize, true) would only show the kept picture again.
    bool keeps(const DrawList& list, glm::ivec2 windowSize) const;
    const RenderStats& stats() const { return stats_; }
    void setShadowMapSize(int size);
    // 0: one texel of the shadow map per pixel, 1: one bilinear comparison (four texels),
    // 2: four of them (soft edges).
    void setShadowFilter(int filter);
    // Samples per pixel of the window's 3D picture (0 or 1: none; at most what the driver
    // offers). The window's views draw multisampled while every one of them allows it.
    void setMultisample(int samples);
    int multisample() const { return msaaSamples_; }

  private:
    void drawView(const DrawList& list, const ViewDraw& view);
    void showKept(glm::ivec2 windowSize);
    uint64_t keyFor(const DrawList& list, glm::ivec2 windowSize) const;
    // Whether the kept picture still shows `list`: every mesh within a pixel of where it was.
    bool keptStill(const DrawList& list, glm::ivec2 windowSize) const;
    void drawShadowMap(const DrawList& list, const ViewDraw& view, const LightDraw& sun);
    void drawSky(const ViewDraw& view, const LightDraw* sun);
    void drawParticles(const DrawList& list, const ViewDraw& view);
    // Sends lightGrid_ to its texture, bound on unit 2.
    void uploadLightGrid();

    enum Feature : unsigned {
        kShadows = 1,
        kLights = 2,
        kFog = 4,
        kTexture = 8,
        kUnlit = 16,
        kVertexFog = 32,
        kLightGrid = 64,
        kVertexLights = 128,
        kLightMap = 256,
        kVertexColor = 512
    };
    // The lit program for a set of features, built on first use; null when it does not build.
    ShaderProgram* lit(unsigned features);
    void dropPrograms();  // the lit programs, built again as they are next needed

    // Frees the lit programs no frame has used for a while (another scene's), which the driver
    // keeps compiled code for.
    void dropUnusedPrograms();

    std::map<unsigned, std::unique_ptr<ShaderProgram>> litVariants_;
    std::map<unsigned, uint64_t> litUsed_;  // the frame each variant was last used in
    std::map<const ShaderProgram*, uint64_t> preparedFor_;  // the view each was last set up for
    uint64_t viewSerial_ = 0;
    ShaderProgram depth_, sky_, skySprite_, particles_;
    unsigned repeatSampler_ = 0;
    TextureFiltering samplerFiltering_;  // what repeatSampler_ was last set to
    unsigned domeVao_ = 0, domeVbo_ = 0, starVao_ = 0, starVbo_ = 0, sunVao_ = 0, sunVbo_ = 0;
    int domeVertices_ = 0, starVertices_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 2048;
    int shadowFilter_ = 1;
    int cellLights_ = LightGrid::kPerCell;  // the most lights a cell of the light grid names
    bool shadowMapReady_ = false;
    bool shadowFresh_ = false;  // the map holds a picture for shadowKey_
    glm::vec4 shadowKey_{0};
    glm::vec3 shadowDir_{0};
    int framesSinceShadow_ = 0;
    glm::mat4 lightViewProj_{1};
    unsigned particleVao_ = 0, particleVbo_ = 0;
    LightGrid lightGrid_;
    uint64_t frame_ = 0;
    uint64_t lastSignature_ = 0;        // the previous frame's, with the settings it was drawn at
    uint64_t keptSignature_ = 0;        // what scaledScene_ holds (0: nothing kept)
    std::vector<MeshDraw> keptMeshes_;  // the meshes as they were drawn into it
    glm::ivec2 keptSize_{0};            // the part of scaledScene_ it fills
    std::map<const RenderTarget*, uint64_t> targetDrawn_;  // the frame each was last drawn in
    unsigned lightGridTex_ = 0;
    std::vector<float> particleData_;
    RenderTarget scaledScene_;
    // The multisampled picture the window's views draw into, resolved into the window (or
    // scaledScene_) when they are done; kept at the window's size.
    int msaaSamples_ = 0;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    glm::ivec2 msaaSize_{0};
    int msaaBuilt_ = 0;  // the samples the buffers hold
    bool ensureMultisampled(glm::ivec2 size);
    RenderStats stats_;
};

}  // namespace engine::gl
