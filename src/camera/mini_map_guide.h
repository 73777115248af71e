#pragma once
// What the mini-map tells a driver, drawn over the mini-map camera's picture in the same square
// of the screen (GUIManager's: 256 x 256 pixels at the bottom-right corner, `offset` past the
// edges): its own plain map of the roads around the bus in fixed colours, the way ahead (what
// is left of the level's route, `Levels/LevelN/Route`), the current target of the guidance
// (the stop, the bay, the switch bay, the trailer) as a marker, kept on the map's rim when it
// lies beyond, and the bus in the middle. The colours do not follow the scene's light, so the
// map reads the same at noon, at night and in the snow.
#include "engine/base/math.h"
#include "engine/registry/registry.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/overlay.h"

#include <array>
#include <vector>

class MiniMapGuide : public engine::Component, public engine::OverlayDrawer {
  public:
    static constexpr float kSize = 256;

    // The mini-map camera: the map's middle and scale.
    engine::Ref<engine::Camera> miniMapCamera;
    float offset = 10;

    // Colours: the ground, the roads, the way ahead, the target and the bus.
    static constexpr engine::Color kGround{0.16f, 0.21f, 0.19f, 1};
    static constexpr engine::Color kRoad{0.58f, 0.61f, 0.64f, 1};
    static constexpr engine::Color kRoute{0.20f, 0.85f, 1.0f, 1};
    static constexpr engine::Color kTarget{1.0f, 0.72f, 0.10f, 1};
    static constexpr engine::Color kTargetRim{0.10f, 0.06f, 0.0f, 1};
    static constexpr engine::Color kBus{1.0f, 1.0f, 1.0f, 1};

    void awake() override;
    void start() override;
    void onOverlay(engine::Overlay& overlay) override;
    static void describe(engine::TypeBuilder<MiniMapGuide>& t);

    // Where a world point lands on the map, in pixels from the map square's top-left corner.
    engine::Vec2 toMap(engine::Vec3 world) const;
    // The object the guidance points at now, or null.
    engine::GameObject* currentTarget() const;
    // The level's route still ahead of `from`: the point on it nearest `from`, then the rest.
    std::vector<engine::Vec3> routeAhead(engine::Vec3 from) const;

  private:
    struct Road {
        engine::Vec2 a, b;  // the middle line's ends (x, z)
        float width;
    };
    std::vector<Road> roads_;
    void collectRoads();
    engine::Vec3 centre() const;
    float pixelsPerMetre() const;
};
