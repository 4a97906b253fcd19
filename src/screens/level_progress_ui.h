#pragma once
// The in-level screen: a restart button and, on the first two levels, three tutorial hints — walk
// (hold the move button), battle (enemies detected) and fire (the battle has begun, gone at the first
// shot). The hint flags live on the logic, so they last for the whole scene across Hide and Show.
#include "core/events.h"
#include "core/system.h"
#include "platform/scene/routine.h"
#include "platform/ui/ui_components.h"
#include "screens/screen_construction.h"

namespace game {

struct WeaponObject;
struct HeroComponent;

struct LevelProgressUIPreset : platform::Asset {
    platform::AssetRef<platform::Template> Template; // root carries LevelProgressUIView
    static void Describe(platform::TypeBuilder<LevelProgressUIPreset>& t);
};

struct LevelProgressUISettings : platform::Asset {
    platform::AssetRef<LevelProgressUIPreset> Preset;
    static void Describe(platform::TypeBuilder<LevelProgressUISettings>& t);
};

// The template is expected to show PanelTutorMove and hide the battle and fire hints.
struct LevelProgressUIView : platform::Component {
    platform::Ref<platform::Object> PanelTutorMove;
    platform::Ref<platform::Object> PanelTutorBattleMode;
    platform::Ref<platform::Object> PanelTutorFire;
    platform::Ref<platform::UIButton> ButtonRestart;
    static void Describe(platform::TypeBuilder<LevelProgressUIView>& t);
};

struct LevelProgressUIObject : platform::Component {
    platform::AssetRef<LevelProgressUIPreset> Preset;
    platform::Ref<LevelProgressUIView> View;
    static void Describe(platform::TypeBuilder<LevelProgressUIObject>& t);
};

struct LevelProgressUIData {
    platform::Ref<LevelProgressUIObject> UiObj;
    static void Describe(platform::TypeBuilder<LevelProgressUIData>& t);
};

class LevelProgressUISystem : public System<LevelProgressUISystem, LevelProgressUISettings,
                                            LevelProgressUIData, LevelProgressUIEvents> {
  public:
    static void Describe(platform::TypeBuilder<LevelProgressUISystem>& t) { DescribeSystem(t); }
};

class LevelProgressUILogic : public Screens::ScreenLogic<LevelProgressUILogic, LevelProgressUISystem,
                                                         LevelProgressUIObject, LevelProgressUIView> {
  public:
    static constexpr int TutorialLevels = 2;  // levels 1 and 2 teach the controls
    static constexpr float WalkHintDelay = 2; // seconds in MoveMode before the walk hint returns

    void OnCreate() override;
    static platform::Ref<LevelProgressUIObject>& Slot() { return LevelProgressUISystem::Data().UiObj; }
    void Shown(LevelProgressUIObject& uiObj);

    void WalkStart();
    // The top-down mode's hero walking is its walk: the hint goes as at the mech's first step.
    void HeroStateChanged(HeroComponent* hero);
    void MechStatusChanged(MechStatus status);
    void FireStart(WeaponObject* weapon);
    // Puts the cockpit down (BattleComplete), leaves the mech idle (None), then reloads the same level.
    void Restart();
    static void Describe(platform::TypeBuilder<LevelProgressUILogic>& t);

  private:
    platform::Routine WalkHint();
    LevelProgressUIView* view() const;

    bool _pressWalk = false;
    bool _tutorMoveMode = false; // kept for the editor; the walk hint does not depend on it
    bool _tutorBattleMode = false;
    bool _tutorFire = false;
    bool _heroHeard = false; // subscribed to the top-down hero's states (once: never unsubscribed)
};

} // namespace game
