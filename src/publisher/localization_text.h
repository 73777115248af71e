#pragma once
// Keeps the Text widget on its object showing the language table's text for `key`, in the
// current language: when it starts, and on every frame the widget shows something else, so a
// language switch shows on the next frame. A key the table lacks shows the key itself.
//
// Code that changes what a localised widget says changes its key, never its text:
//
//     LocalizationText::show(level->objectiveText.get(), "objective.airport.hurry");
//
// A label that names a key ends in the key in brackets, "START ENGINE (E)". With `keyAction` set
// the bracket follows that action's binding: the first keyboard key bound to it, or no bracket
// at all when the action has no keyboard key, so a rebound key is what the label says.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <string>

namespace engine {
class Text;
}

class LocalizationText : public engine::Component {
  public:
    std::string key = " ";
    std::string keyAction;  // optional: the action whose key the label's bracket names

    // Gives `widget` the key (adding a LocalizationText to its object when it has none) and shows
    // its text at once. Does nothing for a null widget.
    static void show(engine::Text* widget, const std::string& key);

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<LocalizationText>& t);

    // `text` with its trailing " (…)" naming `keyName` instead (or dropped for an empty name).
    static std::string withKeyHint(std::string text, const std::string& keyName);

  private:
    void apply();
    bool warned_ = false;
};
