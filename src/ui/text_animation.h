#pragma once
// A typewriter: when it starts it appends the letters of `arr` to what `MyText` already shows,
// one every 0.1 s of game time (so it stands still while the game is paused), with a click from
// its own audio source for each, played at volume 0.1 while sound is on.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/text.h"

#include <string>

class TextAnimation : public engine::Component {
  public:
    std::string arr;
    engine::Ref<engine::Text> MyText;

    void start() override;
    static void describe(engine::TypeBuilder<TextAnimation>& t);

  private:
    engine::Routine type();
};
