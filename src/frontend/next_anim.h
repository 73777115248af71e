#pragma once
// The intro of a menu panel: each operation sets the state-machine parameter "start" on one named
// widget, which starts that widget's entry animation. `chain` lists operations that run one after
// another, `interval` seconds apart, each time the object is shown. Widgets are found by name
// among the active objects of the scene.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <string>
#include <vector>

class MainMenuScript;

class NextAnim : public engine::Component {
  public:
    engine::Ref<MainMenuScript> mainMenu;  // whose PlayButton PlayAnim starts
    std::vector<std::string> chain;
    float interval = 0.08f;

    void PlayAnim();
    void CarSelectionAnim();
    void RateAnim();
    void LogoAnim();
    void LikeButtonAnim();
    void NotNowButtonAnim();
    void FeedbackButtonAnim();
    void LevelSelectionSelectButton();
    void rightleftbuttonanim();
    void LevelBackBtnanim();
    void PlayScrollSound();
    void MoreAnim() {}

    void onEnable() override;
    static void describe(engine::TypeBuilder<NextAnim>& t);

  private:
    void startOn(engine::GameObject* widget, const char* name);
    void startNamed(const char* name);
};
