/*
 * Runs a widget's hooks for one pointer event: fire() picks the binding and handler lists by kind,
 * and of() hands out the component that holds them.
 */
#include "engine/ui/pointer_hooks.h"

#include "engine/scene/object.h"

namespace engine {

void PointerHooks::describe(TypeBuilder<PointerHooks>& t) {
    t.field("onPointerDown", &PointerHooks::onPointerDown)
        .field("onDrag", &PointerHooks::onDrag)
        .field("onPointerUp", &PointerHooks::onPointerUp);
}
BUSLINE_COMPONENT(PointerHooks);

PointerHooks& PointerHooks::of(GameObject& o) {
    if (auto* h = o.getComponent<PointerHooks>()) return *h;
    return *o.addComponent<PointerHooks>();
}

void PointerHooks::fire(Kind kind, const PointerEventData& e) {
    const auto& bindings = kind == Kind::Down   ? onPointerDown
                           : kind == Kind::Drag ? onDrag
                                                : onPointerUp;
    const auto& handlers = kind == Kind::Down   ? downHandlers_
                           : kind == Kind::Drag ? dragHandlers_
                                                : upHandlers_;
    // Copies: a handler may add more handlers while this runs.
    auto b = bindings;
    // A handler added during the run is first called at the next event of its kind; looping over
    // the member itself would break when push_back moves its storage.
    auto h = handlers;
    for (const OpBinding& binding : b) binding.invoke();
    for (auto& handler : h) handler(e);
}

}  // namespace engine
