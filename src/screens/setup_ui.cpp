/*
 * Flips the sound and vibration volumes between zero and their configured level and keeps two
 * icons in step with them. The volumes live in the data of the sound and vibration systems, not in
 * the panel, so the icons are always worked out afresh from there. A press runs a switch method,
 * which changes the volume, redraws the icons and then raises the save request, in that order. The
 * free functions hold the part that needs no panel object.
 */
#include "screens/setup_ui.h"

#include "audio/sound_feature.h"
#include "audio/vibration_feature.h"
#include "core/store_feature.h"
#include "platform/app/optional_reference.h"

namespace game {

void SetupUIPreset::Describe(platform::TypeBuilder<SetupUIPreset>& t) {
    t.Field("Template", &SetupUIPreset::Template);
    t.Field("IconSoundOn", &SetupUIPreset::IconSoundOn);
    t.Field("IconSoundOff", &SetupUIPreset::IconSoundOff);
    t.Field("IconVibrationOn", &SetupUIPreset::IconVibrationOn);
    t.Field("IconVibrationOff", &SetupUIPreset::IconVibrationOff);
}
void SetupUISettings::Describe(platform::TypeBuilder<SetupUISettings>& t) {
    t.Field("Preset", &SetupUISettings::Preset);
}
void SetupUIView::Describe(platform::TypeBuilder<SetupUIView>& t) {
    t.Field("buttonSound", &SetupUIView::buttonSound);
    t.Field("iconSound", &SetupUIView::iconSound);
    t.Field("buttonVibration", &SetupUIView::buttonVibration);
    t.Field("iconVibration", &SetupUIView::iconVibration);
}
void SetupUIObject::Describe(platform::TypeBuilder<SetupUIObject>& t) {
    t.Field("Preset", &SetupUIObject::Preset);
    t.Field("View", &SetupUIObject::View);
}
void SetupUIData::Describe(platform::TypeBuilder<SetupUIData>& t) {
    t.Field("uiObj", &SetupUIData::uiObj);
}
void SetupUILogic::Describe(platform::TypeBuilder<SetupUILogic>& t) {
    // The described name differs from the member's name, so a search for one does not find the
    // other.
    t.RuntimeField("_setupUiObject", &SetupUILogic::_uiObject);
    t.Operation("SwitchSound", &SetupUILogic::SwitchSound);
    t.Operation("SwitchVibration", &SetupUILogic::SwitchVibration);
}

// RefreshIcons reads _uiObject and not the argument, so the first icons are right only when that
// reference already points to the object being shown.
void SetupUILogic::Shown(SetupUIObject& uiObj) {
    RefreshIcons();
    SetupUIView* view = uiObj.View.Get();
    if (!platform::Present(view, &uiObj, "View")) return;
    // Each button is checked by itself, so a view lacking one of them still gets the other wired.
    if (platform::UIButton* b = view->buttonSound.Get(); platform::Present(b, view, "buttonSound"))
        b->onClick.AddListener(this, &SetupUILogic::SwitchSound);
    if (platform::UIButton* b = view->buttonVibration.Get(); platform::Present(b, view, "buttonVibration"))
        b->onClick.AddListener(this, &SetupUILogic::SwitchVibration);
}

namespace {
// A null image is skipped, but an unset texture is not: it clears the sprite to an empty path, so
// the icon of the previous state does not linger.
void SetIcon(platform::UIImage* image, bool on, const platform::AssetRef<platform::Texture>& iconOn,
             const platform::AssetRef<platform::Texture>& iconOff) {
    if (!image) return;
    const auto& icon = on ? iconOn : iconOff;
    image->sprite = icon ? icon->path : std::string();
}
} // namespace

void ShowVolumeIcons(const SetupUIPreset* preset, platform::UIImage* iconSound,
                     platform::UIImage* iconVibration) {
    // Without a preset both icons keep the sprites they have.
    if (!preset) return;
    SetIcon(iconSound, SoundSystem::Data().CurrentSoundVolume > 0, preset->IconSoundOn, preset->IconSoundOff);
    SetIcon(iconVibration, VibrationSystem::Data().CurrentVibrationVolume > 0, preset->IconVibrationOn,
            preset->IconVibrationOff);
}

void FlipSoundVolume() {
    // A reference into the shared data, so the assignment below changes the live volume that the
    // icons read next.
    float& volume = SoundSystem::Data().CurrentSoundVolume;
    // With a configured volume of 0.8, a current 0.3 goes to 0 and the next flip gives 0.8. If the
    // configured volume is itself 0, the switch stays off.
    volume = volume > 0 ? 0 : SoundSystem::Settings().SoundVolume;
}

void FlipVibrationVolume() {
    float& volume = VibrationSystem::Data().CurrentVibrationVolume;
    volume = volume > 0 ? 0 : VibrationSystem::Settings().Volume;
}

void SetupUILogic::RefreshIcons() {
    SetupUIObject* uiObj = _uiObject.Get();
    SetupUIView* view = uiObj ? uiObj->View.Get() : nullptr;
    // A missing object ends the call before Present is reached, so only a missing view on an
    // existing object gets that check.
    if (!uiObj || !platform::Present(view, uiObj, "View")) return;
    ShowVolumeIcons(uiObj->Preset.get(), view->iconSound.Get(), view->iconVibration.Get());
}

void SetupUILogic::SwitchSound() {
    // The flip comes first because both later steps depend on it: the icons are chosen from the
    // new volume, and the save is requested once it is in place.
    FlipSoundVolume();
    RefreshIcons();
    StoreSystem::Raise().SaveStoreData();
}

void SetupUILogic::SwitchVibration() {
    FlipVibrationVolume();
    RefreshIcons();
    StoreSystem::Raise().SaveStoreData();
}

} // namespace game
