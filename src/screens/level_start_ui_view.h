#pragma once
// A view component a designer may place in the level start template: a label that reads
// "Level N" with the current level number each time the view is enabled (shown).
#include "platform/reflect/asset.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

namespace game {

struct LevelStartSettings : platform::Asset {
    static void Describe(platform::TypeBuilder<LevelStartSettings>&) {}
};

struct LevelStartView : platform::Component {
    platform::AssetRef<LevelStartSettings> Settings;
    platform::Ref<platform::UIText> labelLevel;
    platform::Ref<platform::UIButton> buttonStart; // the screen's own start button does the starting
    static void Describe(platform::TypeBuilder<LevelStartView>& t);
};

class LevelStartLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnEnable() override;
    void StartLevel() {} // the level start screen starts the level through its own button
    static void Describe(platform::TypeBuilder<LevelStartLogic>& t);

  private:
    platform::Ref<LevelStartView> _levelStartView;
};

} // namespace game
