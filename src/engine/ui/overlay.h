#pragma once
// The immediate-mode overlay: components that draw pictures straight onto the screen each frame
// (a loading bar, a fade), over the 3D view and over every canvas. A component derives from
// OverlayDrawer as well as Component and registers once; while it is enabled and active, its
// onOverlay() runs at the frame's draw point, in registration order, and draws through the
// Overlay it is handed:
//
//   struct LoadingBar : engine::Component, engine::OverlayDrawer {
//       void awake() override { world().system<engine::Overlay>().add(*this); }
//       void onOverlay(engine::Overlay& o) override {
//           o.drawTexture({x, y, w, h}, empty);
//           o.beginGroup({x, y, w * progress, h});   // clips to the left part
//           o.drawTexture({0, 0, w, h}, full);       // coordinates now inside the group
//           o.endGroup();
//       }
//   };
//
// Rectangles given to the overlay use the immediate-mode GUI's convention: pixels from the
// TOP-LEFT corner of the screen, y growing downward. A group clips what is drawn inside it to its
// rectangle and makes its top-left corner the origin; groups nest.
//
// A world that nothing draws (World::drawn() false: a headless run) calls no drawer at all.
//
// For the renderer: after a frame, commands() is what the overlay drew in that frame, in order,
// already clipped to the screen and to the groups. Each command's screen rectangle is in screen
// pixels from the BOTTOM-LEFT corner (the same convention as widgets), with the part of the
// picture that shows (texture coordinates 0..1, v from the bottom of the picture).
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/sprite.h"
#include "engine/scene/world.h"

#include <string>
#include <vector>

namespace engine {

class Overlay;

class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual void onOverlay(Overlay& overlay) = 0;
};

// A rectangle in GUI coordinates: from the top-left corner, y downward.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// A rectangle in screen pixels from the bottom-left corner.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct OverlayCommand {
    Sprite texture;           // the picture; empty: a plain rectangle of `color`
    ScreenRect screen;        // where it lands, after clipping
    Vec2 uvMin{0}, uvMax{1};  // the visible part of the picture
    Color color;              // multiplies the picture
};

class Overlay : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kOverlay;
    explicit Overlay(World& world) : world_(world) {}

    // Registers a drawer; it stays registered until it is destroyed.
    template <typename T>
    void add(T& drawer) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<OverlayDrawer, T>);
        addDrawer(static_cast<Component&>(drawer), static_cast<OverlayDrawer&>(drawer));
    }

    // Only inside onOverlay(); elsewhere the call is logged and ignored.
    void drawTexture(GuiRect where, const Sprite& texture, Color tint = {});
    void drawRect(GuiRect where, Color color);
    void beginGroup(GuiRect where);
    void endGroup();

    const std::vector<OverlayCommand>& commands() const { return commands_; }

    void draw() override;

private:
    struct Entry {
        Ref<Component> owner;
        OverlayDrawer* drawer = nullptr;
        bool warnedEmpty = false;
    };
    void addDrawer(Component& owner, OverlayDrawer& drawer);
    void emit(GuiRect where, const Sprite& texture, Color color);

    World& world_;
    std::vector<Entry> drawers_;
    std::vector<OverlayCommand> commands_;
    struct Group {
        Vec2 origin{0};  // the group's top-left corner, in absolute GUI coordinates
        GuiRect clip;    // what remains visible of it, also absolute
    };
    GuiRect currentClip() const;

    std::vector<Group> groups_;  // innermost last
    int drawing_ = -1;           // the entry whose onOverlay runs
};

}  // namespace engine
