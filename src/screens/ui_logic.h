#pragma once
// The screen flow: which screens are up in each phase of a level, in answer to the game's lifecycle
// and the mech's status. Stateless; the screens build and destroy their own views.
#include "core/events.h"
#include "core/system.h"
#include "platform/assets/template.h"
#include "platform/render/material.h"
#include "platform/scene/routine.h"

#include <vector>

namespace game {

struct UIRef : platform::Component {
    static void Describe(platform::TypeBuilder<UIRef>&) {}
};

struct UIPreset : platform::Asset {
    std::string Name;
    platform::AssetRef<platform::Texture> Icon;
    platform::AssetRef<platform::Template> Template; // a UIRef template
    static void Describe(platform::TypeBuilder<UIPreset>& t);
};

struct UIObject : platform::Component {
    platform::AssetRef<UIPreset> Preset;
    platform::Ref<UIRef> Ref;
    static void Describe(platform::TypeBuilder<UIObject>& t);
};

struct UISettings : platform::Asset {
    static void Describe(platform::TypeBuilder<UISettings>&) {}
};

struct UIData {
    std::vector<platform::Ref<UIObject>> listObjects; // kept for the editor; nothing fills it
    static void Describe(platform::TypeBuilder<UIData>& t);
};

class UISystem : public System<UISystem, UISettings, UIData, UIEvents> {
  public:
    static void Describe(platform::TypeBuilder<UISystem>& t) { DescribeSystem(t); }
};

class UILogic : public platform::Component {
  public:
    static constexpr float CompleteDelay = 1; // seconds from PathEnd to the complete screen

    void OnCreate() override;
    void GameStartPage();
    void GameLevelStart();
    void MechStatusChanged(MechStatus status);
    void GameLevelLoad();
    static void Describe(platform::TypeBuilder<UILogic>&) {}

    // The start page (settings panel and level start screen), and hiding every screen a level ends
    // with: shared with the top-down mode's flow.
    static void ShowStartPage();
    static void HideLevelScreens();

  private:
    platform::Routine ShowLevelComplete();
};

} // namespace game
