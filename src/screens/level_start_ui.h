#pragma once
// The level start screen: shown on the start page after every level load; its button begins the level.
#include "core/events.h"
#include "core/system.h"
#include "platform/ui/ui_components.h"
#include "screens/screen_construction.h"

#include <vector>

namespace game {

struct LevelStartUIPreset : platform::Asset {
    platform::AssetRef<platform::Template> Template; // root carries LevelStartUIView
    static void Describe(platform::TypeBuilder<LevelStartUIPreset>& t);
};

struct LevelStartUISettings : platform::Asset {
    platform::AssetRef<LevelStartUIPreset> Preset;
    static void Describe(platform::TypeBuilder<LevelStartUISettings>& t);
};

struct LevelStartUIView : platform::Component {
    platform::Ref<platform::UIButton> ButtonStart;
    static void Describe(platform::TypeBuilder<LevelStartUIView>& t);
};

struct LevelStartUIObject : platform::Component {
    platform::AssetRef<LevelStartUIPreset> Preset;
    platform::Ref<LevelStartUIView> View;
    static void Describe(platform::TypeBuilder<LevelStartUIObject>& t);
};

struct LevelStartUIData {
    platform::Ref<LevelStartUIObject> UiObj;
    std::vector<platform::Ref<LevelStartUIObject>> listObjects; // kept for the editor; nothing fills it
    static void Describe(platform::TypeBuilder<LevelStartUIData>& t);
};

class LevelStartUISystem
    : public System<LevelStartUISystem, LevelStartUISettings, LevelStartUIData, LevelStartUIEvents> {
  public:
    static void Describe(platform::TypeBuilder<LevelStartUISystem>& t) { DescribeSystem(t); }
};

class LevelStartUILogic : public Screens::ScreenLogic<LevelStartUILogic, LevelStartUISystem,
                                                      LevelStartUIObject, LevelStartUIView> {
  public:
    static platform::Ref<LevelStartUIObject>& Slot() { return LevelStartUISystem::Data().UiObj; }
    void Shown(LevelStartUIObject& uiObj);
    // Raises GameLevelStart; the screen flow then swaps the start page for the playing screens.
    void StartLevel();
    static void Describe(platform::TypeBuilder<LevelStartUILogic>& t);
};

} // namespace game
