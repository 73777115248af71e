#pragma once
// A viewpoint. The renderer draws every enabled camera, lowest `depth` first, into its `rect` of
// the screen (x, y, width, height as fractions, from the bottom left) or, when `targetTexture` is
// named, into an off-screen texture of `targetTextureSize` pixels that UI images can show by that
// name (the mini-map). It clears as `clearFlags` says: the sky (skyMaterial()), the background
// colour, depth only, or nothing. `allowMSAA` lets the quality level's anti-aliasing apply.
//
// viewMatrix() and projectionMatrix() are ready for OpenGL: the view matrix turns the game's
// left-handed frame (+Z forward) into a right-handed eye frame looking down -Z.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/registry/registry.h"
#include "engine/render/material.h"
#include "engine/render/named_enum.h"

#include <string>

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::pair<CameraClearFlags, const char*> list[] = {
        {CameraClearFlags::Skybox, "skybox"},
        {CameraClearFlags::SolidColor, "solidColor"},
        {CameraClearFlags::Depth, "depth"},
        {CameraClearFlags::Nothing, "nothing"}};
};
template <>
struct FieldCodec<CameraClearFlags> : NamedEnumCodec<CameraClearFlags> {};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in metres
    bool allowMSAA = true;
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Vec4 rect{0, 0, 1, 1};
    std::string targetTexture;
    Vec2 targetTextureSize{512, 512};

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main(World& world);

    // The sky it clears to: its own Skybox's material, else the scene's (RenderSettings).
    MaterialPtr skyMaterial() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const { return projectionMatrix(aspect, 0); }
    // With the far plane brought in to `farLimit` metres when that is nearer (0: no limit).
    Mat4 projectionMatrix(float aspect, float farLimit) const;
    // A world point in viewport coordinates: x, y in 0..1 from the bottom left, z the distance in
    // front of the camera (negative behind it).
    Vec3 worldToViewportPoint(Vec3 world, float aspect) const;

    static void describe(TypeBuilder<Camera>& t);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
