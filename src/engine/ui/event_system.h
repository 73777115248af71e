#pragma once
// The UI's event system. At the frame's input point it lays out every canvas, takes the pointer
// events that devices and scripts queued on Input, and delivers them as a finger or a mouse
// would:
//   - a press goes to the nearest Button or PointerHooks up the hierarchy from the topmost raycast
//     target under the pointer (canvases in sort order, then later siblings and children on top;
//     only active, enabled graphics with raycastTarget count, on enabled canvases);
//   - the drags and the release of that pointer go to the pressed object, wherever it moves;
//   - a release over the same object that was pressed clicks its Button, if interactable.
// A widget covered by another raycast target cannot be pressed: the cover takes the touch. Then
// the KeyControls press and release their controls for the keys that went down or up.
//
// The mouse (pointer kMousePointer) is also followed while no button is held: the Button a click
// at its last position would reach is highlighted (Button::isHighlighted), worked out again every
// frame, so a panel that opens under a still mouse lights the button it put there. While the
// mouse holds a press, only what it pressed can light. Touches never highlight.
//
// For the renderer: drawList() is every graphic of the active canvases, bottom first, with its
// screen corners and final colour. The immediate-mode overlay (ui/overlay.h) draws over it all.
#include "engine/input/input.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

#include <optional>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Graphic;
class KeyControl;
class PointerHooks;

struct UiDrawItem {
    Graphic* graphic = nullptr;  // an Image or a Text (dynamic_cast to tell)
    ScreenCorners corners;       // screen pixels: bottom-left, top-left, top-right, bottom-right
    Color color;                 // the graphic's colour times a Button's tint on the same object
    float pixelScale = 1;        // canvas units to pixels here (font sizes are in canvas units)
    int sortOrder = 0;           // of the root canvas
};

class EventSystem : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kEventSystem;
    // The pointer id that KeyControls use in the events they deliver.
    static constexpr int kKeyPointer = -100;
    // The mouse's left button; its moves without the button held are the hover position.
    static constexpr int kMousePointer = -1;

    explicit EventSystem(World& world);

    // The topmost raycast target under a screen position; null over empty screen.
    GameObject* raycast(Vec2 screenPosition);
    // The object a press at that position goes to: the nearest handler up from the raycast hit.
    GameObject* handlerAt(Vec2 screenPosition);
    // The nearest object from `o` up the hierarchy with an enabled Button or PointerHooks.
    static GameObject* handlerOf(GameObject* o);

    // Every graphic of the active canvases in draw order (bottom first), laid out now.
    std::vector<UiDrawItem> drawList();

    // Pointers that are down now, and what each pressed (null: it pressed empty screen).
    bool isPointerDown(int id) const;
    GameObject* pressedBy(int id) const;
    // The id of a pointer holding `handler` down.
    std::optional<int> pointerPressing(const GameObject& handler) const;
    std::optional<Vec2> pointerPosition(int id) const;
    // The button the mouse highlights now, if any.
    Button* highlighted() const { return highlighted_.get(); }

    void input() override;

  private:
    friend class Canvas;
    friend class KeyControl;
    struct Pointer {
        int id = 0;
        Ref<GameObject> pressed;
        Vec2 pressPosition{0};
        Vec2 position{0};
        bool countedOnButton = false;
    };

    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    void addKeyControl(KeyControl& k);
    void removeKeyControl(KeyControl& k);

    // Root canvases that are drawn, in draw order.
    std::vector<Canvas*> drawnCanvases();
    template <typename Visit>
    void forEachGraphic(Visit&& visit);
    // The same walk placing every widget, without looking for graphics on the way.
    void layOutCanvases();

    void pointerDown(int id, Vec2 at);
    void pointerMove(int id, Vec2 at);
    void pointerUp(int id, Vec2 at);
    Pointer* findPointer(int id);
    // Press and release of one pointer on a known handler; the release clicks when `clickOver`
    // is the handler.
    void press(Pointer& p, GameObject* handler);
    void release(Pointer& p, Vec2 at, GameObject* clickOver);
    void stepKeyControls();
    void updateHighlight();

    World& world_;
    Input& input_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<KeyControl>> keyControls_;
    std::vector<Pointer> pointers_;
    std::optional<Vec2> mouse_;  // where the mouse was last seen; none before it moved
    Ref<Button> highlighted_;
};

}  // namespace engine
