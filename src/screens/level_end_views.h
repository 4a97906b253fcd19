#pragma once
// View components a designer may place in the level complete and level fail templates. Their buttons
// do what their names say: continue loads the next level (its number was advanced when the level
// was won), replay loads the same level again, and skip level moves on to the next number, saves it
// and loads that level.
#include "platform/reflect/asset.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

namespace game {

struct LevelCompleteView : platform::Component {
    platform::Ref<platform::UIText> labelLevel; // nothing writes these three
    platform::Ref<platform::UIRect> heroMask;
    platform::Ref<platform::UIRect> heroProgress;
    platform::Ref<platform::UIButton> buttonContinue;
    static void Describe(platform::TypeBuilder<LevelCompleteView>& t);
};

class LevelCompleteViewLogic : public platform::Component {
  public:
    void OnCreate() override;
    void ClickContinue();
    static void Describe(platform::TypeBuilder<LevelCompleteViewLogic>& t);

  private:
    platform::Ref<LevelCompleteView> _levelCompleteView;
};

struct LevelFailView : platform::Component {
    platform::Ref<platform::UIButton> buttonReplay;
    platform::Ref<platform::UIButton> buttonSkipLevel;
    static void Describe(platform::TypeBuilder<LevelFailView>& t);
};

class LevelFailViewLogic : public platform::Component {
  public:
    void OnCreate() override;
    void ClickReplay();
    void ClickSkipLevel();
    static void Describe(platform::TypeBuilder<LevelFailViewLogic>& t);

  private:
    platform::Ref<LevelFailView> _levelFailView;
};

} // namespace game
