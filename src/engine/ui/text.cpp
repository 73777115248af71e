/*
 * Registers the text widget's fields and its SetText operation on top of those of Graphic, and
 * replaces a font size of zero or less with 14 when the component wakes.
 */
#include "engine/ui/text.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"

namespace engine {

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("font", &Text::font)
        .op("SetText", &Text::SetText);
}
BUSLINE_COMPONENT(Text);

void Text::awake() {
    Graphic::awake();
    if (fontSize <= 0) {
        log::warn("Text on '{}': fontSize {} is not positive; using 14", gameObject().path(),
                  fontSize);
        fontSize = 14;
    }
}

}  // namespace engine
