#pragma once
// Keeps the Image widget on its object showing its Chinese or its English picture: "zh" shows
// `zh`, "en" shows `en`, any other language leaves the scene's picture. `key` holds the language
// last applied; the picture follows a switch on the next frame.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/ui/sprite.h"

#include <string>

class LocalizationImage : public engine::Component {
  public:
    engine::Sprite zh;
    engine::Sprite en;
    std::string key;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<LocalizationImage>& t);

  private:
    void apply();
};
