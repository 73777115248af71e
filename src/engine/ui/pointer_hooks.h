#pragma once
// Pointer-down, drag and pointer-up hooks on a widget. The event system sends a press to the
// nearest object up the hierarchy from the touched graphic that has hooks or a Button; the drags
// and the release of that pointer go to the same object wherever the pointer moves. Each hook
// runs its scene bindings in order, then the handlers that code added, which receive the
// pointer's screen position (pixels from the bottom-left corner).
//
//   PointerHooks::of(wheelImage).addPointerDown([this](const PointerEventData& e) { ... });
#include "engine/registry/binding.h"
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/registry/registry.h"

#include <functional>
#include <vector>

namespace engine {

struct PointerEventData {
    int pointerId = 0;      // -1 the mouse, 0.. touches, -100 a key acting through KeyControl
    Vec2 position{0};       // now
    Vec2 pressPosition{0};  // where the press began
    Vec2 delta{0};          // since the previous event of this pointer
};

using PointerHandler = std::function<void(const PointerEventData&)>;

class PointerHooks : public Component {
public:
    std::vector<OpBinding> onPointerDown;
    std::vector<OpBinding> onDrag;
    std::vector<OpBinding> onPointerUp;

    // The hooks on `o`, added when it has none.
    static PointerHooks& of(GameObject& o);

    void addPointerDown(PointerHandler h) { downHandlers_.push_back(std::move(h)); }
    void addDrag(PointerHandler h) { dragHandlers_.push_back(std::move(h)); }
    void addPointerUp(PointerHandler h) { upHandlers_.push_back(std::move(h)); }

    static void describe(TypeBuilder<PointerHooks>& t);

private:
    friend class EventSystem;
    enum class Kind { Down, Drag, Up };
    void fire(Kind kind, const PointerEventData& e);

    std::vector<PointerHandler> downHandlers_, dragHandlers_, upHandlers_;
};

}  // namespace engine
