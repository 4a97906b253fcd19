/*
 * Shows why a battle was lost and offers a replay. The cause arrives through the mech system's
 * BattleFailBy event and is kept in _cause; Shown later turns it into the heading and the reason.
 * The two steps are separate because the cause is raised before the screen is up. Replay asks the
 * game system to load the level and leaves the level number alone.
 */
#include "screens/level_fail_ui.h"

#include "core/game_feature.h"
#include "mech/mech_feature.h"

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
    t.Field("LabelHeading", &LevelFailUIView::LabelHeading);
    t.Field("LabelReason", &LevelFailUIView::LabelReason);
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
    t.RuntimeField("_cause", &LevelFailUILogic::_cause);
    t.Operation("Replay", &LevelFailUILogic::Replay);
}

void LevelFailUILogic::OnCreate() {
    // This override replaces the base version, so the base setup has to be called explicitly.
    ScreenLogic::OnCreate();
    // Subscribed at creation rather than in Shown, which would be too late to hear the cause.
    MechSystem::Events().BattleFailBy.Subscribe(this, &LevelFailUILogic::BattleFailBy);
}

// Raised just before the fail request that brings this screen up.
void LevelFailUILogic::BattleFailBy(BattleFailCause cause) {
    // Only stored, since the labels may not exist yet. A later loss overwrites it.
    _cause = cause;
}

const char* LevelFailUILogic::Heading(BattleFailCause cause) {
    // Any cause other than EnemyReached falls to the second text. Reason makes the same split, so
    // heading and reason agree.
    return cause == BattleFailCause::EnemyReached ? "MECH OVERRUN" : "MECH DESTROYED";
}

const char* LevelFailUILogic::Reason(BattleFailCause cause) {
    return cause == BattleFailCause::EnemyReached ? "An enemy unit reached the mech."
                                                  : "The hull is gone. The level starts again.";
}

void LevelFailUILogic::Shown(LevelFailUIObject& uiObj) {
    LevelFailUIView* view = uiObj.View.Get();
    // View and label are both optional here; a missing one skips just this text.
    if (platform::UIText* heading = view ? view->LabelHeading.Get() : nullptr) // none on the top-down card
        heading->text = Heading(_cause);
    // Like the heading, the top-down card has no reason and wires its own buttons.
    if (platform::UIText* reason = view ? view->LabelReason.Get() : nullptr) reason->text = Reason(_cause);
    // Wired independently of the labels, so replay works on a card without texts.
    if (platform::UIButton* b = view ? view->ButtonReplay.Get() : nullptr)
        b->onClick.AddListener(this, &LevelFailUILogic::Replay);
}

void LevelFailUILogic::Replay() {
    GameSystem::Raise().GameLevelLoad();
}

} // namespace game
