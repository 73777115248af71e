#include "engine/gl/scene_renderer.h"

#include "engine/base/log.h"
#include "engine/gl/gpu_mesh.h"
#include "engine/gl/texture.h"
#include "engine/render/light_grid.h"
#include "engine/render/particle_streak.h"
#include "engine/render/static_batcher.h"

#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace engine::gl {

namespace {

// The ground cells the local lights are chosen by, in metres.
constexpr float kLightCell = 8.0f;
// How deep the sun's shadow box reaches along the light; its width follows the shadow distance.
constexpr float kShadowDepth = 300.0f;
// Meshes much larger than the shadow box (the ground, a terrain) cast no sun shadow: they would
// fill the whole map, and what they could shade lies on them, not under them.
constexpr float kMaxCasterToBox = 3.0f;
constexpr float kDomeBottom = -12.0f;
// Meshes whose bounding sphere shows smaller than this radius, in pixels, are not drawn.
constexpr float kMinPixels = 1.0f;
// Meshes larger than this radius, in metres, take their local lights per pixel from the light
// grid; smaller ones the few nearest them.
constexpr float kGridMeshSize = 12.0f;
// A mesh whose radius is under this share of its distance gets its fog per vertex.
constexpr float kVertexFogSize = 0.35f;
// Cheap shading (DrawList::cheapShading, the software renderer's): a small mesh takes up to this
// many of its nearest lights, per vertex; and a mesh under this radius, in metres, has its fog
// worked out per vertex however near the eye it is.
constexpr int kCheapMeshLights = 6;
constexpr float kCheapVertexFogSize = 25.0f;
// A kept 3D picture is shown again while no mesh in it has moved this many pixels on screen since
// it was drawn (by movedPixels, which reckons about twice the true movement of a turning mesh):
// slow movement (the showroom's turning buses) is drawn again about a pixel and a half at a time.
// At two (about a pixel) the idle menu redrew its showroom in a quarter of its frames; at three
// in under a fifth, for a tenth of a core less on a software renderer.
constexpr float kStillPixels = 3.0f;
// Views drawn into a texture are drawn every this many frames.
constexpr uint64_t kTargetInterval = 2;
// The sun's shadow map is drawn again at least every this many frames, for the casters that move.
constexpr int kShadowRefresh = 2;

// Faces are flat, so the ambient and the sun's light are the same over a whole face: they are
// worked out per vertex, and so are fog and the fade at the far plane for a mesh small for its
// distance (VERTEX_FOG). Per pixel remain the sun's shadow, the local lights of the pixel's cell
// of the light grid, and the fog of the large meshes near the eye. Compiled once per
// combination of features a mesh needs (the defines),
// because the software renderer runs both sides of every branch on every pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#if VERTEX_COLOR
layout(location = 3) in vec4 aColor;
out vec4 vColor;
#endif
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvTransform;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vWorld;
flat out vec3 vNormal;
flat out vec3 vAmbient;  // sky above, ground bounce below: faces at different angles differ
flat out vec3 vSun;
out vec2 vUv;
out vec3 vShadow;  // where the sun's shadow map sees this point, 0..1
#if VERTEX_FOG
uniform vec3 uEye;
uniform float uFogDensity;
uniform vec2 uFade;
out vec2 vFog;  // how much of the colour stays through the fog, how far it fades to the horizon
#endif
#if VERTEX_LIGHTS
uniform vec4 uLightPos[MAX_LIGHTS];
uniform vec4 uLightColor[MAX_LIGHTS];
uniform vec4 uLightDir[MAX_LIGHTS];
uniform int uLightCount;
out vec3 vLocal;  // the mesh's local lights at this vertex
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vec3 n = normalize(mat3(uNormalMatrix) * aNormal);
    vNormal = n;
    vAmbient = uAmbient * (0.8 + 0.2 * n.y);
    vSun = uSunColor * max(dot(n, -uSunDir), 0.0);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#if VERTEX_COLOR
    vColor = aColor;
#endif
    // The sun's projection is orthographic, so this is exact per vertex.
    vShadow = (uLightViewProj * w).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, 0.0008);
#if VERTEX_LIGHTS
    vLocal = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPos[i].xyz - w.xyz;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float r = uLightPos[i].w;
        float att = clamp(1.0 - dist * dist / (r * r), 0.0, 1.0);
        att *= att;
        if (uLightColor[i].w > -1.5)
            att *= smoothstep(uLightColor[i].w, uLightDir[i].w, dot(-l, uLightDir[i].xyz));
        vLocal += uLightColor[i].rgb * att * max(dot(n, l), 0.0);
    }
#endif
#if VERTEX_FOG
    vec3 fromEye = w.xyz - uEye;
    float dist2 = dot(fromEye, fromEye);
    float edge = clamp((dist2 - uFade.x) * uFade.y, 0.0, 1.0);
    vFog = vec2(FOG != 0 ? exp2(-uFogDensity * uFogDensity * dist2) : 1.0, edge * edge);
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
flat in vec3 vNormal;
flat in vec3 vAmbient;
flat in vec3 vSun;
in vec2 vUv;
in vec3 vShadow;
#if VERTEX_COLOR
in vec4 vColor;
#endif
#if VERTEX_FOG
in vec2 vFog;
#endif
#if VERTEX_LIGHTS
in vec3 vLocal;
#endif
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz, range
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb, cos of the outer cone (or -2 for a point light)
uniform vec4 uLightDir[MAX_LIGHTS];    // xyz, cos of the inner cone
uniform usampler2D uLightGrid;         // per cell of the ground, its lights' indices plus one
uniform vec3 uGrid;                    // the grid's corner x, z and 1 / its cell size
uniform int uLightCount;               // without the grid: the mesh's lights
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uHorizon;
uniform vec2 uFade;  // where the fade into the horizon starts and its length, in squared metres
#if LIGHT_MAP
uniform sampler2D uLightMap;  // the surface's local lights, baked at half strength
#endif

#if SHADOWS
uniform vec2 uShadowTexel;
float sunShadow() {
    vec3 p = vShadow;
#if SHADOW_FILTER == 2
    // Four comparisons a texel apart, each already a blend of four texels: soft edges.
    float s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-uShadowTexel.x, -uShadowTexel.y), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(uShadowTexel.x, -uShadowTexel.y), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-uShadowTexel.x, uShadowTexel.y), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(uShadowTexel.x, uShadowTexel.y), p.z)));
#else
    // One tap: at filter 1 the sampler blends four texels, at 0 it reads one.
    float s = texture(uShadowMap, p);
#endif
    // Shadows fade out towards the map's border (and are gone past it) instead of ending on a
    // line.
    float edge = max(abs(p.x - 0.5), abs(p.y - 0.5)) * 2.0;
    return mix(s, 1.0, smoothstep(0.8, 1.0, edge));
}
#endif

#if LIGHTS
vec3 localLight(int i) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float dist = length(d);
    vec3 l = d / max(dist, 1e-4);
    float r = uLightPos[i].w;
    float att = clamp(1.0 - dist * dist / (r * r), 0.0, 1.0);
    att *= att;
    if (uLightColor[i].w > -1.5)
        att *= smoothstep(uLightColor[i].w, uLightDir[i].w, dot(-l, uLightDir[i].xyz));
    return uLightColor[i].rgb * att * max(dot(vNormal, l), 0.0);
}
#endif

void main() {
    vec4 base = uColor;
#if TEXTURE
    base *= texture(uTex, vUv);
#endif
#if VERTEX_COLOR
    base *= vColor;
#endif
#if UNLIT
    vec3 c = base.rgb;
#else
#if SHADOWS
    vec3 light = vAmbient + vSun * sunShadow();
#else
    vec3 light = vAmbient + vSun;
#endif
#if VERTEX_LIGHTS
    light += vLocal;
#endif
#if LIGHT_MAP
    light += 2.0 * texture(uLightMap, vUv).rgb;
#endif
#if LIGHTS
#if LIGHT_GRID
    // The lights of this pixel's cell of the ground, nearest first. Past the grid's border the
    // edge cell's lights are used; their reach still decides. The count a cell holds is built
    // in: the software renderer runs every pass of a loop whose pixels leave it at different
    // times.
    ivec2 cell = clamp(ivec2(floor((vWorld.xz - uGrid.xy) * uGrid.z)), ivec2(0), ivec2(GRID_CELLS - 1));
    uvec4 ids = texelFetch(uLightGrid, cell, 0);
    for (int k = 0; k < CELL_LIGHTS; ++k) {
        uint id = ids[k];
        if (id == 0u) break;
        light += localLight(int(id) - 1);
    }
#else
    // A small mesh: the few lights nearest it, the same for all its pixels.
    for (int i = 0; i < uLightCount; ++i) light += localLight(i);
#endif
#endif
    vec3 c = base.rgb * light;
#endif
#if VERTEX_FOG
    c = mix(uFogColor, c, vFog.x);
    fragColor = vec4(mix(c, uHorizon, vFog.y), base.a);
#else
    // Squared distances: no square root per pixel.
    vec3 fromEye = vWorld - uEye;
    float dist2 = dot(fromEye, fromEye);
#if FOG
    c = mix(uFogColor, c, exp2(-uFogDensity * uFogDensity * dist2));
#endif
    // The last stretch before the far plane fades into the sky's horizon, so the world has no
    // hard edge.
    float edge = clamp((dist2 - uFade.x) * uFade.y, 0.0, 1.0);
    fragColor = vec4(mix(c, uHorizon, edge * edge), base.a);
#endif
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky is a dome of directions whose colours are worked out per vertex; the pixels only
// interpolate them, so the sky costs almost nothing however much of the screen it covers.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;  // of the view's rotation only
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uGlow;
out vec3 vColor;
void main() {
    float y = aDir.y;
    float e = 1.0 / max(uExponent, 0.05);
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, e)) : mix(uHorizon, uBottom, pow(-y, e));
    c += uSunColor * uGlow * pow(max(dot(aDir, -uSunDir), 0.0), 12.0);
    vColor = c;
    gl_Position = (uViewProj * vec4(aDir, 1.0)).xyww;  // on the far plane
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Sun and moon discs and the stars: small sprites on the far plane, round in the fragment
// shader; only their few pixels pay for it.
const char* kSkySpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aDir;
layout(location = 1) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uSize;
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    vec3 d = aDir + (uRight * aCorner.x + uUp * aCorner.y) * uSize;
    gl_Position = (uViewProj * vec4(d, 1.0)).xyww;
}
)";

const char* kSkySpriteFragment = R"(#version 330 core
in vec2 vCorner;
out vec4 fragColor;
uniform vec4 uColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = uColor.a * (1.0 - smoothstep(0.7, 1.0, r));
    if (a <= 0.01) discard;
    fragColor = vec4(uColor.rgb, a);
}
)";

// Particles come as quads already placed in the world: a round one faces the camera, a fast one
// (rain) is stretched along its velocity into a thin streak, the distance it falls in a short
// exposure. aShape is the corner (-0.5..0.5 across, along) and the streak's length in widths.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aShape;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vShape;
out vec4 vColor;
void main() {
    vShape = aShape;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(#version 330 core
in vec3 vShape;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // The distance to the streak's middle line, in widths: a capsule, a disc when it is as long
    // as it is wide. A streak fades towards its tail.
    float e = vShape.z;
    float along = max(abs(vShape.y) * e - (e - 1.0) * 0.5, 0.0);
    float r = length(vec2(vShape.x, along)) * 2.0;
    float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, r));
    if (e > 1.0) a *= 0.35 + 0.65 * (vShape.y + 0.5);
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

struct Plane {
    glm::vec3 n;
    float d;
};

std::array<Plane, 6> frustumPlanes(const glm::mat4& m) {
    std::array<Plane, 6> p;
    glm::vec4 rows[4] = {glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]),
                         glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                         glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]),
                         glm::vec4(m[0][3], m[1][3], m[2][3], m[3][3])};
    glm::vec4 eq[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                       rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(glm::vec3(eq[i]));
        p[size_t(i)] = {glm::vec3(eq[i]) / len, eq[i].w / len};
    }
    return p;
}

bool visible(const std::array<Plane, 6>& planes, const MeshDraw& m) {
    if (m.boundsRadius <= 0) return true;
    for (const Plane& p : planes)
        if (glm::dot(p.n, m.boundsCentre) + p.d < -m.boundsRadius) return false;
    return true;
}

const LightDraw* findSun(const DrawList& list) {
    const LightDraw* sun = nullptr;
    for (const LightDraw& l : list.lights)
        if (l.kind == LightDraw::Kind::Directional &&
            (!sun || glm::length(l.color) > glm::length(sun->color)))
            sun = &l;
    return sun;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    for (unsigned vao : {domeVao_, starVao_, sunVao_})
        if (vao) glDeleteVertexArrays(1, &vao);
    for (unsigned vbo : {domeVbo_, starVbo_, sunVbo_})
        if (vbo) glDeleteBuffers(1, &vbo);
    if (repeatSampler_) glDeleteSamplers(1, &repeatSampler_);
    if (lightGridTex_) glDeleteTextures(1, &lightGridTex_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
}

namespace {

// A ring of `segments` directions at `elevation` degrees.
std::vector<glm::vec3> ring(float elevation, int segments) {
    std::vector<glm::vec3> r;
    float e = glm::radians(elevation);
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * glm::pi<float>() * float(i) / float(segments);
        r.push_back({std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
    }
    return r;
}

void spriteQuad(std::vector<float>& out, glm::vec3 dir) {
    static const float corners[6][2] = {{-.5f, -.5f}, {.5f, .5f},  {.5f, -.5f},
                                        {-.5f, -.5f}, {-.5f, .5f}, {.5f, .5f}};
    for (const auto& c : corners) out.insert(out.end(), {dir.x, dir.y, dir.z, c[0], c[1]});
}

void setupSpriteBuffer(unsigned vao, unsigned vbo) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
}

}  // namespace

bool SceneRenderer::init() {
    bool ok = lit(0) != nullptr && depth_.build("shadow", kDepthVertex, kDepthFragment) &&
              sky_.build("sky", kSkyVertex, kSkyFragment) &&
              skySprite_.build("sky sprite", kSkySpriteVertex, kSkySpriteFragment) &&
              particles_.build("particles", kParticleVertex, kParticleFragment);
    if (!ok) return false;
    // Materials tile their pictures; the same textures stay clamped where the UI draws them.
    glGenSamplers(1, &repeatSampler_);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // The dome: rings close together near the horizon, where the gradient changes fastest. It
    // stops a little below the horizon: lower down the ground nearly always covers it, and each
    // pixel it is tested on costs the software renderer; the view is cleared to the lowest
    // ring's colour instead.
    const float elevations[] = {kDomeBottom, -5, -2, 0, 2, 5, 10, 18, 30, 45, 65, 90};
    const int segments = 32;
    std::vector<glm::vec3> dome;
    for (size_t i = 0; i + 1 < std::size(elevations); ++i) {
        auto lo = ring(elevations[i], segments), hi = ring(elevations[i + 1], segments);
        for (int k = 0; k < segments; ++k) {
            dome.insert(dome.end(), {lo[size_t(k)], lo[size_t(k) + 1], hi[size_t(k) + 1]});
            dome.insert(dome.end(), {lo[size_t(k)], hi[size_t(k) + 1], hi[size_t(k)]});
        }
    }
    domeVertices_ = int(dome.size());
    glGenVertexArrays(1, &domeVao_);
    glGenBuffers(1, &domeVbo_);
    glBindVertexArray(domeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dome.size() * sizeof(glm::vec3)), dome.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);

    // The same stars every night: a fixed generator, not the game's.
    std::vector<float> stars;
    uint32_t seed = 20241223u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    while (stars.size() < 500 * 30) {
        glm::vec3 d(next() * 2 - 1, next(), next() * 2 - 1);
        float len = glm::length(d);
        if (len < 0.1f || len > 1 || d.y / len < 0.08f) continue;
        spriteQuad(stars, d / len);
    }
    starVertices_ = int(stars.size() / 5);
    glGenVertexArrays(1, &starVao_);
    glGenBuffers(1, &starVbo_);
    setupSpriteBuffer(starVao_, starVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stars.size() * sizeof(float)), stars.data(),
                 GL_STATIC_DRAW);
    glGenVertexArrays(1, &sunVao_);
    glGenBuffers(1, &sunVbo_);
    setupSpriteBuffer(sunVao_, sunVbo_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

ShaderProgram* SceneRenderer::lit(unsigned features) {
    litUsed_[features] = frame_;
    auto it = litVariants_.find(features);
    if (it != litVariants_.end()) return it->second.get();
    std::string source = fmt::format(
        "#version 330 core\n#define SHADOWS {}\n#define LIGHTS {}\n#define FOG {}\n"
        "#define TEXTURE {}\n#define UNLIT {}\n#define MAX_LIGHTS {}\n#define GRID_CELLS {}\n"
        "#define SHADOW_FILTER {}\n#define VERTEX_FOG {}\n#define LIGHT_GRID {}\n"
        "#define CELL_LIGHTS {}\n#define VERTEX_LIGHTS {}\n#define LIGHT_MAP {}\n"
        "#define VERTEX_COLOR {}\n",
        features & kShadows ? 1 : 0, features & kLights ? 1 : 0, features & kFog ? 1 : 0,
        features & kTexture ? 1 : 0, features & kUnlit ? 1 : 0, LightGrid::kMaxLights,
        LightGrid::kCells, shadowFilter_, features & kVertexFog ? 1 : 0,
        features & kLightGrid ? 1 : 0, cellLights_, features & kVertexLights ? 1 : 0,
        features & kLightMap ? 1 : 0, features & kVertexColor ? 1 : 0);
    auto program = std::make_unique<ShaderProgram>();
    if (!program->build(fmt::format("lit {:#x}", features), source + kLitVertex,
                        source + kLitFragment))
        program.reset();
    return (litVariants_[features] = std::move(program)).get();
}

void SceneRenderer::setShadowMapSize(int size) {
    size = std::clamp(size, 256, 4096);
    if (size == shadowSize_) return;
    shadowSize_ = size;
    shadowMapReady_ = false;
    shadowFresh_ = false;
}

void SceneRenderer::dropPrograms() {
    litVariants_.clear();
    litUsed_.clear();
    preparedFor_.clear();
}

void SceneRenderer::dropUnusedPrograms() {
    // Ten seconds unused at 60 frames a second: a scene left behind, not a mesh briefly hidden.
    constexpr uint64_t kUnused = 600;
    if (frame_ % 120 != 0) return;
    for (auto it = litVariants_.begin(); it != litVariants_.end();) {
        const uint64_t used = litUsed_[it->first];
        if (it->first != 0 && frame_ - used > kUnused) {
            preparedFor_.erase(it->second.get());
            litUsed_.erase(it->first);
            it = litVariants_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::setShadowFilter(int filter) {
    filter = std::clamp(filter, 0, 2);
    if (filter == shadowFilter_) return;
    shadowFilter_ = filter;
    // The programs are built for one filter and the map's sampling follows it.
    dropPrograms();
    shadowMapReady_ = false;
    shadowFresh_ = false;
}

void SceneRenderer::setMultisample(int samples) {
    if (samples <= 1) {
        msaaSamples_ = 0;
        return;
    }
    static const int most = [] {
        GLint m = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &m);
        return int(m);
    }();
    msaaSamples_ = most > 1 ? std::min(samples, most) : 0;
}

bool SceneRenderer::ensureMultisampled(glm::ivec2 size) {
    if (msaaFbo_ && size == msaaSize_ && msaaBuilt_ == msaaSamples_) return true;
    if (!msaaFbo_) {
        glGenFramebuffers(1, &msaaFbo_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_DEPTH_COMPONENT24, size.x,
                                     size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        log::error("anti-aliasing: a {}x multisampled {}x{} picture is incomplete; drawing without",
                   msaaSamples_, size.x, size.y);
        msaaSamples_ = 0;
        return false;
    }
    msaaSize_ = size;
    msaaBuilt_ = msaaSamples_;
    return true;
}

void SceneRenderer::draw(const DrawList& list, glm::ivec2 windowSize, bool keep) {
    stats_ = {};
    // The 3D picture is kept while the views stay as they are: the frame draws into the scene's
    // own picture and keeps it, and the frames after put it on the window again, without
    // drawing, until something in it changes or a mesh in it has moved a pixel on screen.
    const uint64_t key = keep ? keyFor(list, windowSize) : 0;
    const bool steady = key != 0 && key == lastSignature_;
    lastSignature_ = key;
    if (steady && key == keptSignature_ && keptStill(list, windowSize)) {
        showKept(windowSize);
        return;
    }
    keptSignature_ = steady ? key : 0;
    if (steady) keptMeshes_ = list.meshes;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Whatever no camera covers stays black, as on a phone.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Below full scale the window's cameras draw into a smaller picture that is stretched over
    // the window afterwards: the software renderer's cost follows the pixels.
    const float scale = std::clamp(list.renderScale, 0.25f, 1.0f);
    const bool scaled = scale < 0.999f || keptSignature_ != 0;
    glm::ivec2 sceneSize = windowSize;
    if (scaled) {
        // The picture is kept at the window's size and drawn into its lower-left part, so a
        // dynamic resolution that changes the scale every few frames allocates nothing.
        sceneSize = glm::max(glm::ivec2(glm::vec2(windowSize) * scale), glm::ivec2(1));
        keptSize_ = sceneSize;
        scaledScene_.resize(windowSize);
        scaledScene_.bind();
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, sceneSize.x, sceneSize.y);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // Multisampled, the window's views draw into a picture of several samples a pixel, resolved
    // into the window (or the scaled picture) once they are done.
    bool msaa = msaaSamples_ > 0;
    for (const ViewDraw& v : list.views)
        if (!v.target && !v.multisample) msaa = false;
    if (msaa && ensureMultisampled(windowSize)) {
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, sceneSize.x, sceneSize.y);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    } else {
        msaa = false;
    }
    stats_.samples = msaa ? msaaSamples_ : 0;
    ++frame_;
    dropUnusedPrograms();
    for (size_t i = 0; i < list.views.size(); ++i) {
        const ViewDraw& v = list.views[i];
        // Nothing of a view a later one wipes would be seen.
        if (hiddenByLaterView(list.views, i)) continue;
        // A picture drawn into a texture (the mini-map) is small on screen and follows slowly:
        // it is drawn again every kTargetInterval frames, and keeps its picture in between.
        if (v.target) {
            auto [it, fresh] = targetDrawn_.try_emplace(v.target, frame_);
            // A picture about to be kept has every view in it up to date.
            if (!fresh && frame_ - it->second < kTargetInterval && keptSignature_ == 0) continue;
            it->second = frame_;
        }
        glm::ivec2 size = v.target ? v.target->size() : sceneSize;
        if (v.target)
            v.target->bind();
        else if (msaa)
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        else if (scaled)
            scaledScene_.bind();
        else
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glm::ivec4 vp(int(v.viewport.x * float(size.x)), int(v.viewport.y * float(size.y)),
                      std::max(1, int(v.viewport.z * float(size.x))),
                      std::max(1, int(v.viewport.w * float(size.y))));
        glViewport(vp.x, vp.y, vp.z, vp.w);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.z, vp.w);
        glDepthMask(GL_TRUE);
        switch (v.clear) {
            case Clear::Sky: {
                // What shows below the dome's lowest ring: its colour.
                float t = std::pow(std::sin(glm::radians(-kDomeBottom)),
                                   1.0f / std::max(v.sky.exponent, 0.05f));
                glm::vec3 c = glm::mix(v.sky.horizon, v.sky.bottom, t);
                glClearColor(c.r, c.g, c.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            case Clear::Color:
                glClearColor(v.background.r, v.background.g, v.background.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case Clear::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case Clear::Nothing:
                break;
        }
        drawView(list, v);
        glDisable(GL_SCISSOR_TEST);
    }
    if (msaa) {
        // A multisampled picture resolves at its own size only.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled ? scaledScene_.framebuffer() : 0);
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledScene_.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, windowSize.x, windowSize.y,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
}

uint64_t SceneRenderer::keyFor(const DrawList& list, glm::ivec2 windowSize) const {
    const uint64_t key =
        sceneSignature(list, false) ^ (uint64_t(unsigned(shadowSize_)) << 40) ^
        (uint64_t(unsigned(shadowFilter_)) << 56) ^ (uint64_t(unsigned(msaaSamples_)) << 60) ^
        (uint64_t(unsigned(windowSize.x)) << 20) ^ uint64_t(unsigned(windowSize.y));
    return key == 0 ? 1 : key;
}

bool SceneRenderer::keeps(const DrawList& list, glm::ivec2 windowSize) const {
    const uint64_t key = keyFor(list, windowSize);
    return key == lastSignature_ && key == keptSignature_ && keptStill(list, windowSize);
}

bool SceneRenderer::keptStill(const DrawList& list, glm::ivec2 windowSize) const {
    if (keptMeshes_.size() != list.meshes.size()) return false;
    for (size_t i = 0; i < list.meshes.size(); ++i) {
        const MeshDraw& then = keptMeshes_[i];
        const MeshDraw& now = list.meshes[i];
        if (then.model == now.model) continue;
        for (const ViewDraw& v : list.views) {
            // In the picture's own pixels: at a lower scale, fewer of them.
            const float height = v.viewport.w * (v.target ? float(v.target->size().y)
                                                          : float(windowSize.y) * list.renderScale);
            if (movedPixels(then, now, v, height) >= kStillPixels) return false;
        }
    }
    return true;
}

void SceneRenderer::showKept(glm::ivec2 windowSize) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledScene_.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The blit covers the whole window; what no camera covered is black in the kept picture too.
    glBlitFramebuffer(0, 0, keptSize_.x, keptSize_.y, 0, 0, windowSize.x, windowSize.y,
                      GL_COLOR_BUFFER_BIT, keptSize_ == windowSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_.kept = true;
}

void SceneRenderer::drawView(const DrawList& list, const ViewDraw& view) {
    glm::mat4 viewProj = view.proj * view.view;
    const LightDraw* sun = findSun(list);

    GLint targetFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &targetFbo);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    bool shadows = list.shadows && sun && sun->shadows && !view.orthographic;
    if (shadows) {
        drawShadowMap(list, view, *sun);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(targetFbo));
        glViewport(vp[0], vp[1], vp[2], vp[3]);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound clockwise seen from the front in the game's left-handed frame; the view
    // matrix keeps them clockwise on screen.
    glFrontFace(GL_CW);

    auto planes = frustumPlanes(viewProj);
    // The local lights nearest the eye, as many as the grid can name, and the grid of which of
    // them reach each cell of the ground.
    std::vector<const LightDraw*> locals;
    for (const LightDraw& l : list.lights)
        if (l.kind != LightDraw::Kind::Directional && l.range > 0) locals.push_back(&l);
    auto reachFromEye = [&](const LightDraw* l) {
        return glm::distance(l->position, view.eye) - l->range;
    };
    std::stable_sort(locals.begin(), locals.end(), [&](const LightDraw* a, const LightDraw* b) {
        return reachFromEye(a) < reachFromEye(b);
    });
    if (locals.size() > size_t(LightGrid::kMaxLights)) locals.resize(LightGrid::kMaxLights);
    const int perCell = std::clamp(list.maxLocalLights, 0, LightGrid::kPerCell);
    if (perCell == 0)
        locals.clear();
    else if (perCell != cellLights_) {
        // The programs are built for one count of lights a cell.
        cellLights_ = perCell;
        dropPrograms();
    }
    int lightCount = int(locals.size());
    glm::vec4 lightPos[LightGrid::kMaxLights], lightCol[LightGrid::kMaxLights],
        lightDir[LightGrid::kMaxLights];
    if (lightCount > 0) {
        std::vector<GridLight> gridLights;
        for (int i = 0; i < lightCount; ++i) {
            const LightDraw& l = *locals[size_t(i)];
            gridLights.push_back({l.position, l.range});
            lightPos[i] = glm::vec4(l.position, l.range);
            bool spot = l.kind == LightDraw::Kind::Spot;
            float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
            lightCol[i] = glm::vec4(l.color, spot ? std::cos(half) : -2.0f);
            lightDir[i] =
                glm::vec4(glm::normalize(l.direction), spot ? std::cos(half * 0.7f) : 1.0f);
        }
        lightGrid_.build(gridLights, view.eye, kLightCell, perCell);
        uploadLightGrid();
    }

    // Every variant gets the view's uniforms the first time this view uses it.
    ++viewSerial_;
    const glm::vec3 sunDir = sun ? glm::normalize(sun->direction) : glm::vec3(0, -1, 0);
    auto prepare = [&](unsigned features) -> ShaderProgram* {
        ShaderProgram* p = lit(features);
        if (!p) p = lit(features & kUnlit);
        if (!p) return nullptr;
        p->use();
        if (preparedFor_[p] == viewSerial_) return p;
        preparedFor_[p] = viewSerial_;
        p->set("uViewProj", viewProj);
        p->set("uLightViewProj", lightViewProj_);
        p->set("uAmbient", list.ambient);
        p->set("uEye", view.eye);
        p->set("uFogColor", list.fogColor);
        p->set("uFogDensity", list.fogDensity);
        p->set("uHorizon", view.clear == Clear::Sky ? view.sky.horizon : view.background);
        // The last 30 % of the distance, reckoned in squares.
        float near = 0.7f * view.farPlane, far = view.farPlane;
        p->set("uFade", glm::vec2(near * near, 1.0f / std::max(far * far - near * near, 1e-3f)));
        p->set("uShadowTexel", glm::vec2(1.0f / float(shadowSize_)));
        p->set("uSunDir", sunDir);
        p->set("uSunColor", sun ? sun->color : glm::vec3(0));
        p->set("uTex", 0);
        p->set("uShadowMap", 1);
        p->set("uLightMap", 3);
        if (features & kLightGrid) {
            p->set("uLightGrid", 2);
            p->set("uGrid", glm::vec3(lightGrid_.origin(), 1.0f / lightGrid_.cellSize()));
            p->setArray("uLightPos", lightPos, lightCount);
            p->setArray("uLightColor", lightCol, lightCount);
            p->setArray("uLightDir", lightDir, lightCount);
        }
        return p;
    };
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE0);
    // The filtering follows the quality level's anisotropy as it changes.
    if (const TextureFiltering f = textureFiltering(); f != samplerFiltering_) {
        applyTextureFiltering(repeatSampler_);
        samplerFiltering_ = f;
    }
    glBindSampler(0, repeatSampler_);

    // Only meshes that reach into the shadow map's box can be shaded by it: the rest skip the
    // lookup altogether.
    std::array<Plane, 6> shadowPlanes{};
    if (shadows) shadowPlanes = frustumPlanes(lightViewProj_);

    std::vector<const MeshDraw*> transparent;
    auto drawMesh = [&](const MeshDraw& m) {
        // A small mesh takes the few lights nearest it; a large one (a road, a merged batch)
        // the grid's, per pixel, where one of them reaches it at all.
        std::array<std::pair<float, int>, LightGrid::kMaxLights> near{};
        int n = 0;
        // A light map holds the surface's local lights already.
        const bool lightMap = m.lightMap && !m.unlit;
        for (int i = 0; i < (lightMap ? 0 : lightCount); ++i) {
            const LightDraw& l = *locals[size_t(i)];
            float d = glm::distance(l.position, m.boundsCentre);
            if (m.boundsRadius > 0 && d > l.range + m.boundsRadius) continue;
            near[size_t(n++)] = {d, i};
        }
        const bool lights = n > 0;
        const bool grid = lights && (m.boundsRadius <= 0 || m.boundsRadius > kGridMeshSize);
        // Cheap shading lights a small mesh at its vertices: the lights cost its pixels nothing.
        const bool vertexLights = lights && !grid && list.cheapShading;
        if (lights && !grid) {
            std::sort(near.begin(), near.begin() + n);
            n = std::min(n, vertexLights ? kCheapMeshLights : perCell);
        }
        unsigned features = (m.texture ? kTexture : 0u) | (list.fog ? kFog : 0u) |
                            (m.mesh && m.mesh->colored() ? kVertexColor : 0u);
        // Fog and the fade change slowly over a mesh that is small for its distance: worked out
        // at its vertices, they cost its pixels nothing.
        if (m.boundsRadius > 0 &&
            (m.boundsRadius < kVertexFogSize * glm::distance(m.boundsCentre, view.eye) ||
             (list.cheapShading && m.boundsRadius < kCheapVertexFogSize)))
            features |= kVertexFog;
        if (m.unlit)
            features |= kUnlit;
        else
            features |= (shadows && m.receiveShadows && visible(shadowPlanes, m) ? kShadows : 0u) |
                        (vertexLights ? kVertexLights
                         : lights     ? kLights
                                      : 0u) |
                        (grid ? kLightGrid : 0u) | (lightMap ? kLightMap : 0u);
        ShaderProgram* p = prepare(features);
        if (!p) return;
        if (lightMap) {
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, m.lightMap->id());
            glActiveTexture(GL_TEXTURE0);
        }
        p->set("uModel", m.model);
        p->set("uNormalMatrix",
               m.worldSpace ? glm::mat4(1) : glm::transpose(glm::inverse(m.model)));
        p->set("uColor", m.color);
        p->set("uUvTransform", m.uvTransform);
        if (m.texture) glBindTexture(GL_TEXTURE_2D, m.texture->id());
        if (lights && !grid && !m.unlit) {
            constexpr int kMost = std::max(int(LightGrid::kPerCell), kCheapMeshLights);
            glm::vec4 pos[kMost], col[kMost], dir[kMost];
            for (int k = 0; k < n; ++k) {
                int i = near[size_t(k)].second;
                pos[k] = lightPos[i], col[k] = lightCol[i], dir[k] = lightDir[i];
            }
            p->set("uLightCount", n);
            p->setArray("uLightPos", pos, n);
            p->setArray("uLightColor", col, n);
            p->setArray("uLightDir", dir, n);
        }
        if (m.runs) {
            stats_.triangles += m.mesh->draw(*m.runs);
        } else {
            m.mesh->draw();
            stats_.triangles += m.mesh->triangles();
        }
        ++stats_.drawCalls;
    };
    // What would cover less than a pixel or two is left out: its triangles cost the same as
    // near ones, and it could only flicker.
    const float pixelsPerMetre = std::abs(view.proj[1][1]) * 0.5f * float(std::max(vp[3], 1));
    auto tooSmall = [&](const MeshDraw& m) {
        if (m.boundsRadius <= 0) return false;
        float r = m.boundsRadius * pixelsPerMetre;
        if (view.orthographic) return r < kMinPixels;
        float d = glm::distance(m.boundsCentre, view.eye);
        return d > m.boundsRadius && r < kMinPixels * d;
    };
    // Opaque meshes nearest first, so the depth test rejects hidden pixels before they are shaded.
    std::vector<std::pair<float, const MeshDraw*>> opaque;
    for (const MeshDraw& m : list.meshes) {
        if (!m.mesh || m.mesh->empty()) continue;
        if (!visible(planes, m) || tooSmall(m)) {
            ++stats_.culled;
            continue;
        }
        if (m.transparent)
            transparent.push_back(&m);
        else
            opaque.push_back(
                {std::max(0.0f, glm::distance(m.boundsCentre, view.eye) - m.boundsRadius), &m});
    }
    std::sort(opaque.begin(), opaque.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, m] : opaque) drawMesh(*m);
    // The sky after the opaque meshes, so it only costs the pixels they left uncovered.
    if (view.clear == Clear::Sky) drawSky(view, sun);
    if (!transparent.empty()) {
        std::sort(transparent.begin(), transparent.end(),
                  [&](const MeshDraw* a, const MeshDraw* b) {
                      return glm::distance(a->boundsCentre, view.eye) >
                             glm::distance(b->boundsCentre, view.eye);
                  });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const MeshDraw* m : transparent) drawMesh(*m);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    drawParticles(list, view);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindSampler(0, 0);
}

void SceneRenderer::uploadLightGrid() {
    glActiveTexture(GL_TEXTURE2);
    if (!lightGridTex_) {
        glGenTextures(1, &lightGridTex_);
        glBindTexture(GL_TEXTURE_2D, lightGridTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8UI, LightGrid::kCells, LightGrid::kCells, 0,
                     GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glBindTexture(GL_TEXTURE_2D, lightGridTex_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, LightGrid::kCells, LightGrid::kCells, GL_RGBA_INTEGER,
                    GL_UNSIGNED_BYTE, lightGrid_.cells().data());
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::drawShadowMap(const DrawList& list, const ViewDraw& view,
                                  const LightDraw& sun) {
    if (!shadowMapReady_) {
        if (!shadowFbo_) {
            glGenFramebuffers(1, &shadowFbo_);
            glGenTextures(1, &shadowTex_);
        }
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        GLint filter = shadowFilter_ == 0 ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::error("shadow map {}: the framebuffer is incomplete", shadowSize_);
        shadowMapReady_ = true;
    }
    glm::vec3 dir = glm::normalize(sun.direction);
    glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float half = std::clamp(list.shadowDistance * 0.5f, 10.0f, 200.0f);
    glm::vec3 focus = view.eye + glm::normalize(view.forward) * (half * 0.8f);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), dir, up);
    // The box moves in steps of a sixteenth of its width (whole texels, so the shadows' edges do
    // not crawl), and the map is drawn again only when it has moved, the sun has turned, or
    // every kShadowRefresh frames for what moves inside it: a software renderer pays for every
    // texel of the map, and most frames the map would come out the same.
    float step = 2 * half / 16.0f;
    float texel = 2 * half / float(shadowSize_);
    step = std::max(texel, std::floor(step / texel) * texel);
    glm::vec3 f = glm::vec3(lightView * glm::vec4(focus, 1));
    f.x = std::floor(f.x / step) * step;
    f.y = std::floor(f.y / step) * step;
    f.z = std::floor(f.z / step) * step;
    glm::vec4 key(f.x, f.y, f.z, half);
    ++framesSinceShadow_;
    if (shadowFresh_ && key == shadowKey_ && dir == shadowDir_ &&
        framesSinceShadow_ < kShadowRefresh)
        return;
    shadowKey_ = key;
    shadowDir_ = dir;
    shadowFresh_ = true;
    framesSinceShadow_ = 0;
    glm::mat4 proj = glm::orthoLH_NO(f.x - half, f.x + half, f.y - half, f.y + half,
                                     f.z - kShadowDepth * 0.5f, f.z + kShadowDepth * 0.5f);
    lightViewProj_ = proj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.use();
    depth_.set("uLightViewProj", lightViewProj_);
    auto planes = frustumPlanes(lightViewProj_);
    for (const MeshDraw& m : list.meshes) {
        if (!m.mesh || !m.castShadows || m.transparent || !visible(planes, m)) continue;
        if (m.boundsRadius > kMaxCasterToBox * half) continue;
        depth_.set("uModel", m.model);
        if (m.runs)
            m.mesh->draw(*m.runs);
        else
            m.mesh->draw();
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_SCISSOR_TEST);
}

void SceneRenderer::drawSky(const ViewDraw& view, const LightDraw* sun) {
    glm::mat4 viewProj = view.proj * glm::mat4(glm::mat3(view.view));
    glm::vec3 sunDir =
        sun ? glm::normalize(sun->direction) : glm::normalize(glm::vec3(0.3f, -0.6f, 0.7f));
    glm::vec3 sunColor = sun ? glm::min(sun->color, glm::vec3(1.5f)) : glm::vec3(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_.use();
    sky_.set("uViewProj", viewProj);
    sky_.set("uTop", view.sky.top);
    sky_.set("uHorizon", view.sky.horizon);
    sky_.set("uBottom", view.sky.bottom);
    sky_.set("uExponent", view.sky.exponent);
    sky_.set("uSunDir", sunDir);
    sky_.set("uSunColor", sunColor);
    sky_.set("uGlow", view.sky.stars ? 0.06f : 0.22f);
    glBindVertexArray(domeVao_);
    glDrawArrays(GL_TRIANGLES, 0, domeVertices_);
    ++stats_.drawCalls;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    skySprite_.use();
    skySprite_.set("uViewProj", viewProj);
    skySprite_.set("uRight", glm::vec3(view.view[0][0], view.view[1][0], view.view[2][0]));
    skySprite_.set("uUp", glm::vec3(view.view[0][1], view.view[1][1], view.view[2][1]));
    if (view.sky.stars) {
        skySprite_.set("uSize", 0.0045f);
        skySprite_.set("uColor", glm::vec4(0.9f, 0.92f, 1.0f, 0.85f));
        glBindVertexArray(starVao_);
        glDrawArrays(GL_TRIANGLES, 0, starVertices_);
        ++stats_.drawCalls;
    }
    std::vector<float> disc;
    spriteQuad(disc, -sunDir);
    glBindVertexArray(sunVao_);
    glBindBuffer(GL_ARRAY_BUFFER, sunVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(disc.size() * sizeof(float)), disc.data(),
                 GL_STREAM_DRAW);
    // A moon at night where the light comes from, a sun by day.
    skySprite_.set("uSize", view.sky.stars ? 0.04f : 0.06f);
    skySprite_.set("uColor", view.sky.stars
                                 ? glm::vec4(0.86f, 0.88f, 0.95f, 1)
                                 : glm::vec4(glm::min(sunColor * 1.2f + 0.2f, glm::vec3(1)), 1));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
    glDisable(GL_BLEND);

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawParticles(const DrawList& list, const ViewDraw& view) {
    if (list.particles.empty()) return;
    glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    particleData_.clear();
    particleData_.reserve(list.particles.size() * 60);
    static const float corners[6][2] = {{-.5f, -.5f}, {.5f, .5f},  {.5f, -.5f},
                                        {-.5f, -.5f}, {-.5f, .5f}, {.5f, .5f}};
    for (const ParticleDraw& p : list.particles) {
        if (p.color.a <= 0 || p.size <= 0) continue;
        ParticleQuad q = particleQuad(p.position, p.velocity, p.size, view.eye, right, up);
        glm::vec4 c = p.color;
        if (q.elongation > 1) c.a *= kStreakAlpha;
        for (const auto& k : corners) {
            glm::vec3 w = p.position + q.across * (k[0] * q.width) + q.along * (k[1] * q.length);
            particleData_.insert(particleData_.end(),
                                 {w.x, w.y, w.z, k[0], k[1], q.elongation, c.r, c.g, c.b, c.a});
        }
    }
    if (particleData_.empty()) return;
    glm::mat4 viewProj = view.proj * view.view;
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
    particles_.use();
    particles_.set("uViewProj", viewProj);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(particleData_.size() / 10));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine::gl
