/*
 * Registers itself with the overlay system in awake, then draws the camera texture as a tinted
 * square whenever onOverlay is called.
 */
#include "ui/gui_manager.h"

#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

void GUIManager::awake() {
    world().system<engine::Overlay>().add(*this);
}

void GUIManager::start() {
    if (!miniMapRenderTexture)
        engine::log::warn("GUIManager on '{}': field 'miniMapRenderTexture' names no camera "
                          "texture; the mini-map is not drawn",
                          gameObject().path());
}

void GUIManager::onOverlay(engine::Overlay& overlay) {
    // start has already warned about a missing texture, so this stays quiet.
    if (!miniMapRenderTexture) return;
    const engine::Vec2 screen = world().system<engine::Input>().screenSize();
    // Without a material the tint is a default-constructed Color.
    const engine::Color tint = MiniMapMaterial ? MiniMapMaterial->color : engine::Color{};
    // On a 1920 × 1080 screen with offset 10 the square starts at (1674, 834).
    overlay.drawTexture({screen.x - kSize + offset, screen.y - kSize + offset, kSize, kSize},
                        miniMapRenderTexture.sprite(), tint);
}

void GUIManager::describe(engine::TypeBuilder<GUIManager>& t) {
    t.field("miniMapRenderTexture", &GUIManager::miniMapRenderTexture)
        .field("MiniMapMaterial", &GUIManager::MiniMapMaterial)
        .field("offset", &GUIManager::offset);
}
BUSLINE_COMPONENT(GUIManager);
