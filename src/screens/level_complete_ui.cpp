#include "screens/level_complete_ui.h"

#include "audio/sound_feature.h"
#include "core/game_feature.h"

namespace game {

void LevelCompleteUIPreset::Describe(platform::TypeBuilder<LevelCompleteUIPreset>& t) {
    t.Field("Name", &LevelCompleteUIPreset::Name);
    t.Field("Icon", &LevelCompleteUIPreset::Icon);
    t.Field("Template", &LevelCompleteUIPreset::Template);
    t.Field("SoundLevelComplete", &LevelCompleteUIPreset::SoundLevelComplete);
}
void LevelCompleteUISettings::Describe(platform::TypeBuilder<LevelCompleteUISettings>& t) {
    t.Field("Preset", &LevelCompleteUISettings::Preset);
}
void LevelCompleteUIView::Describe(platform::TypeBuilder<LevelCompleteUIView>& t) {
    t.Field("ButtonContinue", &LevelCompleteUIView::ButtonContinue);
}
void LevelCompleteUIObject::Describe(platform::TypeBuilder<LevelCompleteUIObject>& t) {
    t.Field("Preset", &LevelCompleteUIObject::Preset);
    t.Field("View", &LevelCompleteUIObject::View);
}
void LevelCompleteUIData::Describe(platform::TypeBuilder<LevelCompleteUIData>& t) {
    t.Field("UiObj", &LevelCompleteUIData::UiObj);
}
void LevelCompleteUILogic::Describe(platform::TypeBuilder<LevelCompleteUILogic>& t) {
    t.RuntimeField("_levelCompleteUiObject", &LevelCompleteUILogic::_uiObject);
    t.Operation("Continue", &LevelCompleteUILogic::Continue);
}

namespace {
const SoundPreset* Fanfare(const LevelCompleteUIObject& uiObj) {
    return uiObj.Preset ? uiObj.Preset->SoundLevelComplete.get() : nullptr;
}
} // namespace

void LevelCompleteUILogic::Shown(LevelCompleteUIObject& uiObj) {
    LevelCompleteUIView* view = uiObj.View.Get();
    if (platform::UIButton* b = view ? view->ButtonContinue.Get() : nullptr)
        b->onClick.AddListener(this, &LevelCompleteUILogic::Continue);
    SoundSystem::Raise().PlaySoundPreset(Fanfare(uiObj));
}

void LevelCompleteUILogic::Hidden(LevelCompleteUIObject& uiObj) {
    SoundSystem::Raise().StopSoundPreset(Fanfare(uiObj));
}

void LevelCompleteUILogic::Continue() {
    GameSystem::Raise().GameLevelLoad();
}

} // namespace game
