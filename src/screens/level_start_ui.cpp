/*
 * Turns a press of the level start screen's button into the GameLevelStart event, and describes
 * the screen's types for reflection. The shared ScreenLogic builds the view on Show and then calls
 * Shown, which binds the button to StartLevel.
 */
#include "screens/level_start_ui.h"

#include "core/game_feature.h"
#include "platform/app/optional_reference.h"

namespace game {

void LevelStartUIPreset::Describe(platform::TypeBuilder<LevelStartUIPreset>& t) {
    t.Field("Template", &LevelStartUIPreset::Template);
}
void LevelStartUISettings::Describe(platform::TypeBuilder<LevelStartUISettings>& t) {
    t.Field("Preset", &LevelStartUISettings::Preset);
}
void LevelStartUIView::Describe(platform::TypeBuilder<LevelStartUIView>& t) {
    t.Field("ButtonStart", &LevelStartUIView::ButtonStart);
}
void LevelStartUIObject::Describe(platform::TypeBuilder<LevelStartUIObject>& t) {
    t.Field("Preset", &LevelStartUIObject::Preset);
    t.Field("View", &LevelStartUIObject::View);
}
void LevelStartUIData::Describe(platform::TypeBuilder<LevelStartUIData>& t) {
    t.Field("UiObj", &LevelStartUIData::UiObj);
    t.Field("listObjects", &LevelStartUIData::listObjects);
}
void LevelStartUILogic::Describe(platform::TypeBuilder<LevelStartUILogic>& t) {
    t.RuntimeField("_levelStartUiObject", &LevelStartUILogic::_uiObject);
    t.Operation("StartLevel", &LevelStartUILogic::StartLevel);
}

// Runs once for each view built, and each Show that builds one makes a new button, so listeners do
// not pile up over repeated showings.
void LevelStartUILogic::Shown(LevelStartUIObject& uiObj) {
    LevelStartUIView* view = uiObj.View.Get();
    // The view is null when the preset has no template; testing it first keeps Present from
    // getting a null owner.
    if (platform::UIButton* b = view ? view->ButtonStart.Get() : nullptr;
        view && platform::Present(b, view, "ButtonStart"))
        b->onClick.AddListener(this, &LevelStartUILogic::StartLevel);
}

void LevelStartUILogic::StartLevel() {
    GameSystem::Raise().GameLevelStart();
}

} // namespace game
