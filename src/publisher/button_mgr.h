#pragma once
// A front-end button that only some store channels want. When it starts it hides itself and then
// shows itself if its rule holds for the channel and age bracket the publisher bridge reports:
//
//   REWARD    rewarded adverts are offered
//   MOREGAME  channel "oppo"
//   YINSI     any channel but "none" and "overseas" (privacy policy)
//   KEFU      "oppo", "vivo" or "hwedu" (customer service)
//   EXIT      always
//   AGE       any channel but "overseas"; 18 and over shows the child "Text", under 18 the age
//             picture on the child "img"
//   LANG      "hw" (language switch)
//   AgeBt     "hwiaa" or "hw" with an age other than 18; the age picture on its own image
//
// Age pictures are the resources "My/Textrues/<age>"; an age without a picture keeps the image's
// own. The buttons' bindings call the operations below.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/render/named_enum.h"

#include <string>

enum class BTN { REWARD, MOREGAME, YINSI, KEFU, EXIT, AGE, LANG, AgeBt };

namespace engine {
template <>
struct EnumNames<BTN> {
    static constexpr std::pair<BTN, const char*> list[] = {
        {BTN::REWARD, "REWARD"}, {BTN::MOREGAME, "MOREGAME"}, {BTN::YINSI, "YINSI"},
        {BTN::KEFU, "KEFU"},     {BTN::EXIT, "EXIT"},         {BTN::AGE, "AGE"},
        {BTN::LANG, "LANG"},     {BTN::AgeBt, "AgeBt"}};
};
template <>
struct FieldCodec<BTN> : NamedEnumCodec<BTN> {};
}  // namespace engine

class ButtonMgr : public engine::Component {
  public:
    BTN name = BTN::REWARD;

    // Whether a button of that kind is shown for the channel and age.
    static bool shownFor(BTN button, const std::string& channel, int age, bool reward);

    void ClickAge();
    void clickYS();
    void more();
    void exit();
    void changeLang();
    void clickReward();
    // The customer-service button: the channel's service contact as a tip.
    void contactSupport();

    void start() override;
    static void describe(engine::TypeBuilder<ButtonMgr>& t);

  private:
    void showAgePicture(engine::GameObject& on, int age);
};
