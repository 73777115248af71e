#pragma once
// Tells the player when a web link of the menus cannot be opened (no browser, or an address that
// is refused): `notice` is shown for `seconds` with "This link could not be opened" and the
// address in `message`, so the player can type it in. Sits on the menu's canvas;
// menu::openLink() finds it.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>

namespace engine {
class Text;
}

class LinkNotice : public engine::Component {
  public:
    engine::Ref<engine::GameObject> notice;
    engine::Ref<engine::Text> message;
    float seconds = 4;

    void show(const std::string& url);
    void update() override;
    static void describe(engine::TypeBuilder<LinkNotice>& t);

  private:
    float left_ = 0;
};
