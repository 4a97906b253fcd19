#pragma once
// The level fail screen: shown when a battle is lost, saying how (the hull shot through, or an enemy
// reaching the mech); its button places the same level again (a failed level keeps its number).
#include "core/events.h"
#include "core/system.h"
#include "platform/render/material.h"
#include "platform/ui/ui_components.h"
#include "screens/screen_construction.h"

namespace game {

struct LevelFailUIPreset : platform::Asset {
    std::string Name; // editor labels; nothing reads them
    platform::AssetRef<platform::Texture> Icon;
    platform::AssetRef<platform::Template> Template; // root carries LevelFailUIView
    static void Describe(platform::TypeBuilder<LevelFailUIPreset>& t);
};

struct LevelFailUISettings : platform::Asset {
    platform::AssetRef<LevelFailUIPreset> Preset;
    static void Describe(platform::TypeBuilder<LevelFailUISettings>& t);
};

struct LevelFailUIView : platform::Component {
    platform::Ref<platform::UIButton> ButtonReplay;
    platform::Ref<platform::UIText> LabelHeading; // optional: says why the level was lost
    platform::Ref<platform::UIText> LabelReason;  // optional
    static void Describe(platform::TypeBuilder<LevelFailUIView>& t);
};

struct LevelFailUIObject : platform::Component {
    platform::AssetRef<LevelFailUIPreset> Preset;
    platform::Ref<LevelFailUIView> View;
    static void Describe(platform::TypeBuilder<LevelFailUIObject>& t);
};

struct LevelFailUIData {
    platform::Ref<LevelFailUIObject> UiObj;
    static void Describe(platform::TypeBuilder<LevelFailUIData>& t);
};

class LevelFailUISystem
    : public System<LevelFailUISystem, LevelFailUISettings, LevelFailUIData, LevelFailUIEvents> {
  public:
    static void Describe(platform::TypeBuilder<LevelFailUISystem>& t) { DescribeSystem(t); }
};

class LevelFailUILogic
    : public Screens::ScreenLogic<LevelFailUILogic, LevelFailUISystem, LevelFailUIObject, LevelFailUIView> {
  public:
    static platform::Ref<LevelFailUIObject>& Slot() { return LevelFailUISystem::Data().UiObj; }
    void OnCreate() override;
    void Shown(LevelFailUIObject& uiObj);
    void Replay();
    void BattleFailBy(BattleFailCause cause);
    // The heading and the line under it for each way of losing.
    static const char* Heading(BattleFailCause cause);
    static const char* Reason(BattleFailCause cause);
    static void Describe(platform::TypeBuilder<LevelFailUILogic>& t);

  private:
    BattleFailCause _cause = BattleFailCause::HullLost; // of the last lost battle
};

} // namespace game
