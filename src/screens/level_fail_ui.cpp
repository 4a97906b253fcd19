#include "screens/level_fail_ui.h"

#include "core/game_feature.h"

namespace game {

void LevelFailUIPreset::Describe(platform::TypeBuilder<LevelFailUIPreset>& t) {
    t.Field("Name", &LevelFailUIPreset::Name);
    t.Field("Icon", &LevelFailUIPreset::Icon);
    t.Field("Template", &LevelFailUIPreset::Template);
}
void LevelFailUISettings::Describe(platform::TypeBuilder<LevelFailUISettings>& t) {
    t.Field("Preset", &LevelFailUISettings::Preset);
}
void LevelFailUIView::Describe(platform::TypeBuilder<LevelFailUIView>& t) {
    t.Field("ButtonReplay", &LevelFailUIView::ButtonReplay);
}
void LevelFailUIObject::Describe(platform::TypeBuilder<LevelFailUIObject>& t) {
    t.Field("Preset", &LevelFailUIObject::Preset);
    t.Field("View", &LevelFailUIObject::View);
}
void LevelFailUIData::Describe(platform::TypeBuilder<LevelFailUIData>& t) {
    t.Field("UiObj", &LevelFailUIData::UiObj);
}
void LevelFailUILogic::Describe(platform::TypeBuilder<LevelFailUILogic>& t) {
    t.RuntimeField("_levelFailUiObject", &LevelFailUILogic::_uiObject);
    t.Operation("Replay", &LevelFailUILogic::Replay);
}

void LevelFailUILogic::Shown(LevelFailUIObject& uiObj) {
    LevelFailUIView* view = uiObj.View.Get();
    if (platform::UIButton* b = view ? view->ButtonReplay.Get() : nullptr)
        b->onClick.AddListener(this, &LevelFailUILogic::Replay);
}

void LevelFailUILogic::Replay() {
    GameSystem::Raise().GameLevelLoad();
}

} // namespace game
