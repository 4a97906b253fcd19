#pragma once
// The settings panel on the start page: two switches that turn sound and vibration off and back on,
// each showing its state by an icon and saving every stored record at once.
#include "core/events.h"
#include "core/system.h"
#include "platform/render/material.h"
#include "platform/ui/ui_components.h"
#include "screens/screen_construction.h"

namespace game {

struct SetupUIPreset : platform::Asset {
    platform::AssetRef<platform::Template> Template; // root carries SetupUIView
    platform::AssetRef<platform::Texture> IconSoundOn;
    platform::AssetRef<platform::Texture> IconSoundOff;
    platform::AssetRef<platform::Texture> IconVibrationOn;
    platform::AssetRef<platform::Texture> IconVibrationOff;
    static void Describe(platform::TypeBuilder<SetupUIPreset>& t);
};

struct SetupUISettings : platform::Asset {
    platform::AssetRef<SetupUIPreset> Preset;
    static void Describe(platform::TypeBuilder<SetupUISettings>& t);
};

struct SetupUIView : platform::Component {
    platform::Ref<platform::UIButton> buttonSound;
    platform::Ref<platform::UIImage> iconSound;
    platform::Ref<platform::UIButton> buttonVibration;
    platform::Ref<platform::UIImage> iconVibration;
    static void Describe(platform::TypeBuilder<SetupUIView>& t);
};

struct SetupUIObject : platform::Component {
    platform::AssetRef<SetupUIPreset> Preset;
    platform::Ref<SetupUIView> View;
    static void Describe(platform::TypeBuilder<SetupUIObject>& t);
};

struct SetupUIData {
    platform::Ref<SetupUIObject> uiObj;
    static void Describe(platform::TypeBuilder<SetupUIData>& t);
};

class SetupUISystem : public System<SetupUISystem, SetupUISettings, SetupUIData, SetupUIEvents> {
  public:
    static void Describe(platform::TypeBuilder<SetupUISystem>& t) { DescribeSystem(t); }
};

// The switches the settings panel shares with the pause panel. A volume above 0 is on: on goes to 0,
// off to the settings' volume (not the one used before). The caller saves.
void FlipSoundVolume();
void FlipVibrationVolume();
// Shows the volumes' state on the two icons with `preset`'s sprites; absent pieces are skipped.
void ShowVolumeIcons(const SetupUIPreset* preset, platform::UIImage* iconSound,
                     platform::UIImage* iconVibration);

class SetupUILogic : public Screens::ScreenLogic<SetupUILogic, SetupUISystem, SetupUIObject, SetupUIView> {
  public:
    static platform::Ref<SetupUIObject>& Slot() { return SetupUISystem::Data().uiObj; }
    void Shown(SetupUIObject& uiObj); // icons first, then the switches

    // A volume above 0 is on: on goes to 0, off to the settings' volume (not the one used before).
    void SwitchSound();
    void SwitchVibration();
    void RefreshIcons();
    static void Describe(platform::TypeBuilder<SetupUILogic>& t);
};

} // namespace game
