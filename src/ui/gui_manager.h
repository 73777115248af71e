#pragma once
// The mini-map: in every overlay pass it draws the picture the mini-map camera renders
// (`miniMapRenderTexture`, a camera's targetTexture) through `MiniMapMaterial` (its colour tints
// the picture) into a 256 × 256 pixel square at the bottom-right corner of the screen. The
// square's top-left corner is at (width − 256 + offset, height − 256 + offset) from the screen's
// top-left, so with `offset` 10 its last 10 pixel rows and columns lie beyond the edges.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/ui/overlay.h"

class GUIManager : public engine::Component, public engine::OverlayDrawer {
  public:
    static constexpr float kSize = 256;

    engine::RenderTexture miniMapRenderTexture;
    engine::MaterialPtr MiniMapMaterial;
    float offset = 10;

    void awake() override;
    void start() override;
    void onOverlay(engine::Overlay& overlay) override;
    static void describe(engine::TypeBuilder<GUIManager>& t);
};
