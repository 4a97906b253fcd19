#pragma once
// View components a designer may place in the in-level template of the top-down mode: a bar with
// one button per hero look (HeroSettings.listSkins), and a tutorial that pulses the bar's first
// button on the first level until the player has used it.
//
// The bar is rebuilt each time the view is shown: emptied (the template button is kept hidden under
// the view), then one copy of the template per skin. A tap selects that look for the current hero:
// "Select " and the preset's name is logged and the hero's model is swapped for the preset's.
#include "platform/anim/animator.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"
#include "topdown/hero_feature.h"

#include <string>
#include <vector>

namespace game {

struct HeroButtonRef : platform::Component {
    platform::Ref<platform::UIButton> button;
    platform::Ref<platform::UIImage> imageIcon;
    platform::Ref<platform::Animator> animator; // bool "Tutorial": the pulse
    platform::AssetRef<HeroPreset> heroPreset;  // the look this button selects
    static void Describe(platform::TypeBuilder<HeroButtonRef>& t);

    void Click();

  private:
    bool _bound = false;
};

struct LevelProgressView : platform::Component {
    platform::Ref<platform::HorizontalLayoutGroup> layoutGroup; // the bar
    platform::Ref<HeroButtonRef> heroButtonRef;                 // the template of one button
    std::vector<platform::Ref<HeroButtonRef>> heroButtons;      // the buttons in the bar
    static void Describe(platform::TypeBuilder<LevelProgressView>& t);
};

class LevelProgressViewLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnEnable() override;  // empties the list, then fills the bar
    void OnDisable() override; // removes the bar's buttons

    // Logs "Select " and the preset's name, and gives the current hero that look.
    void HeroSelect(const platform::AssetRef<HeroPreset>& heroPreset);

    // A preset's name: its file name without the folder and the extension.
    static std::string PresetName(const platform::Asset& preset);
    // The icon shown for a preset: "ui/icons/hero_NAME.png", painted by the icon tool.
    static std::string IconOf(const HeroPreset& preset);

    static void Describe(platform::TypeBuilder<LevelProgressViewLogic>& t);

  private:
    void FillBar();

    platform::Ref<LevelProgressView> _levelProgressView;
    platform::Ref<HeroButtonRef> _heroButtonRef;
};

class LevelTutorialViewLogic : public platform::Component {
  public:
    static constexpr int TutorialLevels = 1; // the pulse runs on level numbers up to this one

    void OnCreate() override;
    void OnEnable() override; // pulses the bar's first button on the tutorial level, once filled

    void TutorHeroSelect(const platform::AssetRef<HeroPreset>& heroPreset);
    void TutorHeroSelected();

    static void Describe(platform::TypeBuilder<LevelTutorialViewLogic>& t);

  private:
    platform::Ref<LevelProgressView> _levelProgressView;
    platform::Ref<HeroButtonRef> _heroButtonRef;
};

} // namespace game
