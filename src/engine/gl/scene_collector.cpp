/*
 * Translates the state of the world into a flat DrawList: views, lights, meshes, particles and UI
 * items, with materials and sprites resolved to GPU resources. The scene is collected before the
 * UI, so a render target requested by a camera already exists when a widget shows it. Renderers
 * pass through a static batcher kept between frames; merged batches and the renderers left alone
 * become the same kind of mesh entry. The list points into the resource cache and the batcher's
 * frame, so it has to be used while both still hold those objects.
 */
#include "engine/gl/scene_collector.h"

#include "engine/gl/gpu_resources.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_settings.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
glm::vec4 rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Copies the gradient out of a sky material, and derives the stars from it.
Sky skyFrom(const Material& m) {
    Sky s;
    s.top = rgb(m.skyTop);
    s.horizon = rgb(m.skyHorizon);
    s.bottom = rgb(m.skyBottom);
    s.exponent = m.skyExponent;
    // Stars show only under a dark zenith, judged by its weighted brightness: a top of (0.02,
    // 0.03, 0.08) comes to about 0.03 and has them, a mid grey of 0.5 does not.
    s.stars = glm::dot(s.top, glm::vec3(0.299f, 0.587f, 0.114f)) < 0.1f;
    return s;
}

}  // namespace

void SceneCollector::collect(World& world, glm::ivec2 screen, DrawList& out) {
    out.clear();
    collectScene(world, screen, out);
    collectUi(world, out);
}

// Without a RenderScene the list keeps its cleared defaults and only the UI can add to it.
// Settings are copied first, then cameras, lights, meshes and particles.
void SceneCollector::collectScene(World& world, glm::ivec2 screen, DrawList& out) {
    auto* scene = world.findSystem<RenderScene>();
    if (!scene) return;
    const QualityLevel& quality = world.system<QualitySettings>().current();
    out.shadows = quality.shadows;
    out.shadowDistance = quality.shadowDistance;
    // Two more than the quality level's count, and never below one: 0 gives 2, and -1 gives 1.
    out.maxLocalLights = std::max(1, quality.pixelLightCount + 2);
    out.renderScale = quality.renderScale;
    if (auto* env = world.findSystem<RenderSettings>()) {
        out.ambient = rgb(env->ambientLight);
        out.fog = env->fog;
        out.fogColor = rgb(env->fogColor);
        out.fogDensity = env->fogDensity;
    }

    for (Camera* cam : scene->cameras()) {
        ViewDraw v;
        v.multisample = cam->allowMSAA;
        glm::ivec2 size = screen;
        if (!cam->targetTexture.empty()) {
            // The size comes from scene data, so it is kept to at least one pixel and at most 4096
            // a side.
            glm::ivec2 ts =
                glm::clamp(glm::ivec2(cam->targetTextureSize), glm::ivec2(1), glm::ivec2(4096));
            v.target = &resources_.target(cam->targetTexture, ts);
            // From here the aspect is worked out from the texture's size instead of the window's.
            size = ts;
        }
        glm::vec4 r = glm::clamp(cam->rect, glm::vec4(0), glm::vec4(1));
        v.viewport = r;
        // The viewport is a share of the surface: the left half of 1920 by 1080 gives 960 / 1080,
        // about 0.89. The floor of one pixel avoids dividing by zero for a viewport with no
        // height.
        float aspect = (r.z * float(size.x)) / std::max(1.0f, r.w * float(size.y));
        v.view = cam->viewMatrix();
        // The quality level's view distance bounds the world cameras; an off-screen camera (the
        // mini-map) keeps its own.
        const float farLimit = v.target ? 0.0f : quality.viewDistance;
        v.proj = cam->projectionMatrix(aspect, farLimit);
        v.eye = cam->transform().position();
        v.forward = cam->transform().forward();
        // Must agree with the limit given to the projection: a far plane of 1000 with a view
        // distance of 300 gives 300, while a limit of 0 leaves the camera's own.
        v.farPlane = farLimit > 0 ? std::min(cam->farClipPlane, farLimit) : cam->farClipPlane;
        v.orthographic = cam->orthographic;
        v.background = rgb(cam->backgroundColor);
        switch (cam->clearFlags) {
            case CameraClearFlags::Skybox: {
                MaterialPtr sky = cam->skyMaterial();
                // A skybox camera with no sky material falls back to its background colour; v.sky
                // is filled in only together with Clear::Sky.
                if (sky) {
                    v.clear = Clear::Sky;
                    v.sky = skyFrom(*sky);
                } else {
                    v.clear = Clear::Color;
                }
                break;
            }
            case CameraClearFlags::SolidColor:
                v.clear = Clear::Color;
                break;
            case CameraClearFlags::Depth:
                v.clear = Clear::Depth;
                break;
            case CameraClearFlags::Nothing:
                v.clear = Clear::Nothing;
                break;
        }
        out.views.push_back(v);
    }

    for (Light* l : scene->lights()) {
        LightDraw d;
        // Whatever is neither directional nor point is treated as a spot light.
        d.kind = l->type == LightType::Directional ? LightDraw::Kind::Directional
                 : l->type == LightType::Point     ? LightDraw::Kind::Point
                                                   : LightDraw::Kind::Spot;
        d.position = l->transform().position();
        d.direction = l->direction();
        // Intensity is folded into the colour, with negative values cut to zero so that a light
        // cannot darken the scene.
        d.color = rgb(l->color) * std::max(0.0f, l->intensity);
        d.range = l->range;
        d.spotAngle = l->spotAngle;
        d.shadows = l->shadows != LightShadows::None;
        out.lights.push_back(d);
    }

    // A new scene starts the batches again; the old ones' objects are gone.
    if (world.activeSceneName() != scene_) {
        // Both sides are emptied together: the batcher forgets its batches, and the empty list
        // frees the GPU copy of each one.
        scene_ = world.activeSceneName();
        batcher_.clear();
        resources_.keepBatches({});
    }
    // Sorts the renderers into runs of merged batches and those to be drawn alone. The runs are
    // indexed like batches(), which the loop below relies on.
    const StaticBatcher::Frame& frame = batcher_.update(scene->renderers());
    // The rebuild counter shows when the set of batches may have changed, so the GPU copies are
    // pruned only then and not on each frame. Pruning by serial keeps the copies of batches that
    // are still present.
    if (batcher_.rebuilds() != batcherRebuilds_) {
        batcherRebuilds_ = batcher_.rebuilds();
        std::vector<uint64_t> serials;
        for (const auto& b : batcher_.batches()) serials.push_back(b->serial);
        resources_.keepBatches(serials);
    }
    const std::filesystem::path& assets = world.assets();
    for (size_t i = 0; i < batcher_.batches().size(); ++i) {
        StaticBatch& b = *batcher_.batches()[i];
        // Skips a batch with nothing to draw this frame, and one whose anchor no longer exists, as
        // there would be no matrix to place it with.
        if (frame.runs[i].empty() || (b.anchored && !b.anchor)) continue;
        MeshDraw d;
        Bounds bounds = b.bounds;
        if (b.anchored) {
            // It moves with its anchor: the anchor's matrix places it.
            d.model = b.anchor->transform().localToWorld();
            bounds = bounds.transformed(d.model);
        } else {
            // The vertices are already in world coordinates, so no model matrix is set and the
            // bounds are used untransformed.
            d.worldSpace = true;
        }
        // The first call for a batch uploads it and releases its own triangles.
        d.mesh = &resources_.batch(b);
        // Points at the batcher's runs without copying them, so that frame must stay unchanged
        // until the list has been drawn.
        d.runs = &frame.runs[i];
        d.boundsCentre = bounds.center;
        // The radius of a sphere around the box: extents of (1, 2, 2) give 3. The small minimum
        // keeps a mesh of no size from having a radius of zero.
        d.boundsRadius = std::max(glm::length(bounds.extents), 1e-3f);
        d.castShadows = b.castShadows;
        d.receiveShadows = b.receiveShadows;
        if (const MaterialPtr& mat = b.material) {
            d.color = rgba(mat->color);
            // A texture file named by the material wins over a picture embedded in the model.
            if (!mat->texture.empty()) d.texture = resources_.texture(assets / mat->texture);
            else if (mat->image)
                d.texture = resources_.texture(mat->image);
            // Light maps apply to the Lit kind alone; for other kinds the name is ignored.
            if (!mat->lightMap.empty() && mat->kind == MaterialKind::Lit)
                d.lightMap = resources_.texture(assets / mat->lightMap);
            // Tiling is packed in xy and offset in zw.
            d.uvTransform = {mat->tiling.x, mat->tiling.y, mat->offset.x, mat->offset.y};
            d.unlit = mat->kind == MaterialKind::Unlit;
        }
        out.meshes.push_back(d);
    }
    for (MeshRenderer* mr : frame.alone) addRenderer(world, *mr, out);

    for (ParticleSystem* ps : scene->particleSystems()) {
        // The material's colour multiplies each particle's own; with no material, white leaves it
        // unchanged.
        glm::vec4 tint = ps->material ? rgba(ps->material->color) : glm::vec4(1);
        for (const Particle& p : ps->particles()) {
            // The particle list may still hold dead entries, which are passed over here.
            if (p.remainingLifetime <= 0) continue;
            ParticleDraw d;
            d.position = ps->worldPosition(p);
            // Local simulation keeps velocities in the system's own axes, so they are turned into
            // world axes to match the position.
            d.velocity = ps->simulationSpace == SimulationSpace::Local
                             ? ps->transform().transformDirection(p.velocity)
                             : p.velocity;
            d.size = p.startSize;
            d.color = rgba(p.startColor) * tint;
            // Particles fade over the last third of their lives instead of popping out.
            float life = p.startLifetime > 0 ? p.remainingLifetime / p.startLifetime : 1.0f;
            // With a life of 3 s, 0.5 s left gives 0.17 × 3, half the alpha; above 1 s left the
            // clamp holds it at full. A start lifetime of zero counts as full, which avoids the
            // division.
            d.color.a *= std::clamp(life * 3.0f, 0.0f, 1.0f);
            out.particles.push_back(d);
        }
    }
}

// Adds one entry per submesh for a renderer the batcher left alone. The entries share the
// renderer's matrix and bounds, so each part carries the bounds of the whole mesh.
void SceneCollector::addRenderer(World& world, MeshRenderer& renderer, DrawList& out) {
    MeshRenderer* mr = &renderer;
    const std::filesystem::path& assets = world.assets();
    const auto& parts = resources_.mesh(mr->mesh());
    // Covers both a renderer with no mesh and a mesh with no submeshes.
    if (parts.empty()) return;
    Bounds b = mr->bounds();
    glm::mat4 model = mr->transform().localToWorld();
    for (size_t i = 0; i < parts.size(); ++i) {
        // Parts are in submesh order, so the same index finds the matching material. With none,
        // the entry keeps MeshDraw's defaults.
        const MaterialPtr& mat = mr->materialFor(i);
        MeshDraw d;
        d.mesh = parts[i].get();
        d.model = model;
        d.boundsCentre = b.center;
        d.boundsRadius = std::max(glm::length(b.extents), 1e-3f);
        d.castShadows = mr->castShadows;
        d.receiveShadows = mr->receiveShadows;
        if (mat) {
            d.color = rgba(mat->color);
            if (!mat->texture.empty()) d.texture = resources_.texture(assets / mat->texture);
            else if (mat->image)
                d.texture = resources_.texture(mat->image);
            if (!mat->lightMap.empty() && mat->kind == MaterialKind::Lit)
                d.lightMap = resources_.texture(assets / mat->lightMap);
            d.uvTransform = {mat->tiling.x, mat->tiling.y, mat->offset.x, mat->offset.y};
            // A sky material placed on an ordinary mesh is drawn without lighting too.
            d.unlit = mat->kind == MaterialKind::Unlit || mat->kind == MaterialKind::Sky;
            d.transparent = mat->kind == MaterialKind::Transparent;
        }
        out.meshes.push_back(d);
    }
}

// Widgets come first, in the event system's order, and overlay commands are appended after them.
// Graphics that are neither Image nor Text are left out.
void SceneCollector::collectUi(World& world, DrawList& out) {
    if (auto* events = world.findSystem<EventSystem>()) {
        for (const UiDrawItem& item : events->drawList()) {
            // Widgets list their corners bottom-left, top-left, top-right, bottom-right; the quad
            // wants them counter-clockwise from the bottom left.
            const glm::vec2 bl(item.corners[0]), tl(item.corners[1]), tr(item.corners[2]),
                br(item.corners[3]);
            if (auto* img = dynamic_cast<Image*>(item.graphic)) {
                UiItem u;
                u.kind = UiItem::Kind::Quad;
                UiQuad& q = u.quad;
                // Swaps the second and fourth corners, turning the clockwise order of the widgets
                // into a counter-clockwise one.
                q.corners[0] = bl, q.corners[1] = br, q.corners[2] = tr, q.corners[3] = tl;
                q.color = rgba(item.color);
                const Sprite& sprite = img->activeSprite();
                // A sprite with no file is looked up by its path as a camera's render target,
                // which gives null if no such target exists. An image with no sprite at all stays
                // a plain coloured quad.
                if (sprite) {
                    if (!sprite.file().empty())
                        q.texture = resources_.texture(sprite.file());
                    else
                        q.texture = resources_.targetTexture(sprite.path());
                }
                // The fill values are copied only for filled images; others keep the quad's
                // defaults. Any method other than horizontal or vertical becomes the radial one.
                if (img->type == ImageType::Filled) {
                    q.fill = img->fillMethod == FillMethod::Horizontal ? UiQuad::Fill::Horizontal
                             : img->fillMethod == FillMethod::Vertical ? UiQuad::Fill::Vertical
                                                                       : UiQuad::Fill::Radial360;
                    q.amount = img->fillAmount();
                    q.origin = img->fillOrigin;
                    q.clockwise = img->fillClockwise;
                }
                // A fully transparent image is not added to the list.
                if (q.color.a > 0) out.ui.push_back(u);
            } else if (auto* text = dynamic_cast<Text*>(item.graphic)) {
                if (text->text.empty() || item.color.a <= 0) continue;
                UiItem u;
                u.kind = UiItem::Kind::Text;
                UiText& t = u.text;
                t.text = text->text;
                t.corners[0] = bl, t.corners[1] = br, t.corners[2] = tr, t.corners[3] = tl;
                t.color = rgba(item.color);
                // The font size is scaled to screen pixels and rounded, so 14 at a scale of 1.5
                // becomes 21; very small text stays at one pixel or more.
                t.fontSize = std::max(1, int(std::lround(float(text->fontSize) * item.pixelScale)));
                // The alignment is a number on a three-by-three grid, column by remainder and row
                // by division: 5 gives column 2, row 1.
                int a = int(text->alignment);
                t.alignH = a % 3;
                t.alignV = a / 3;
                // Weight is read from the font's name, in these two spellings only, so "BOLD" is
                // not recognised.
                t.bold = text->font.find("Bold") != std::string::npos ||
                         text->font.find("bold") != std::string::npos;
                out.ui.push_back(u);
            }
        }
    }
    if (auto* overlay = world.findSystem<Overlay>()) {
        for (const OverlayCommand& c : overlay->commands()) {
            UiItem u;
            u.kind = UiItem::Kind::Quad;
            UiQuad& q = u.quad;
            const ScreenRect& r = c.screen;
            // Built directly in counter-clockwise order from the rectangle's x, y corner, so no
            // swap is needed as for widgets.
            q.corners[0] = {r.x, r.y};
            q.corners[1] = {r.x + r.width, r.y};
            q.corners[2] = {r.x + r.width, r.y + r.height};
            q.corners[3] = {r.x, r.y + r.height};
            q.uv = {c.uvMin.x, c.uvMin.y, c.uvMax.x, c.uvMax.y};
            q.color = rgba(c.color);
            // Resolved as for widget sprites: by file if there is one, otherwise as a render
            // target's name.
            if (c.texture) {
                if (!c.texture.file().empty())
                    q.texture = resources_.texture(c.texture.file());
                else
                    q.texture = resources_.targetTexture(c.texture.path());
            }
            out.ui.push_back(u);
        }
    }
}

}  // namespace engine::gl
