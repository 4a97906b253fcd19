/*
 * Runs the in-level screen: the restart button and the tutorial hints. OnCreate subscribes to mech
 * and weapon events, and Shown wires the button and, once, the top-down hero's state event. From
 * then on the events show and hide the panels, with flags on the logic remembering which hints
 * have been given. The walk hint is the one with a delay: WalkHint waits, then checks whether
 * walking began in the meantime. Handlers can fire while the screen is absent, so the view is
 * fetched when needed rather than stored.
 */
#include "screens/level_progress_ui.h"

#include "combat/combat_records.h"
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "mech/mech_feature.h"
#include "platform/app/optional_reference.h"
#include "topdown/hero_feature.h"

namespace game {

void LevelProgressUIPreset::Describe(platform::TypeBuilder<LevelProgressUIPreset>& t) {
    t.Field("Template", &LevelProgressUIPreset::Template);
}
void LevelProgressUISettings::Describe(platform::TypeBuilder<LevelProgressUISettings>& t) {
    t.Field("Preset", &LevelProgressUISettings::Preset);
}
void LevelProgressUIView::Describe(platform::TypeBuilder<LevelProgressUIView>& t) {
    t.Field("PanelTutorMove", &LevelProgressUIView::PanelTutorMove);
    t.Field("PanelTutorBattleMode", &LevelProgressUIView::PanelTutorBattleMode);
    t.Field("PanelTutorFire", &LevelProgressUIView::PanelTutorFire);
    t.Field("ButtonRestart", &LevelProgressUIView::ButtonRestart);
}
void LevelProgressUIObject::Describe(platform::TypeBuilder<LevelProgressUIObject>& t) {
    t.Field("Preset", &LevelProgressUIObject::Preset);
    t.Field("View", &LevelProgressUIObject::View);
}
void LevelProgressUIData::Describe(platform::TypeBuilder<LevelProgressUIData>& t) {
    t.Field("UiObj", &LevelProgressUIData::UiObj);
}
void LevelProgressUILogic::Describe(platform::TypeBuilder<LevelProgressUILogic>& t) {
    t.RuntimeField("_levelProgressUiObject", &LevelProgressUILogic::_uiObject);
    t.RuntimeField("_pressWalk", &LevelProgressUILogic::_pressWalk);
    t.RuntimeField("_tutorMoveMode", &LevelProgressUILogic::_tutorMoveMode);
    t.RuntimeField("_tutorBattleMode", &LevelProgressUILogic::_tutorBattleMode);
    t.RuntimeField("_tutorFire", &LevelProgressUILogic::_tutorFire);
    t.Operation("Restart", &LevelProgressUILogic::Restart);
}

namespace {
// The limit is inclusive: levels 1 and 2 pass, 3 does not.
bool TutorialLevel() {
    return LevelSystem::Data().levelNumber <= LevelProgressUILogic::TutorialLevels;
}
// A card the view leaves out (the top-down bar has only the walking one) stays unshown.
void SetShown(const platform::Ref<platform::Object>& panel, bool shown) {
    if (platform::Object* o = panel.Get()) o->SetActive(shown);
}
} // namespace

void LevelProgressUILogic::OnCreate() {
    // The base setup is replaced by this override, so it is called here.
    ScreenLogic::OnCreate();
    MechSystem::Events().WalkStart.Subscribe(this, &LevelProgressUILogic::WalkStart);
    MechSystem::Events().MechStatusChanged.Subscribe(this, &LevelProgressUILogic::MechStatusChanged);
    WeaponsSystem::Events().FireStart.Subscribe(this, &LevelProgressUILogic::FireStart);
}

// Checks present() before following _uiObject, and can still return null when the object has no
// view, so callers test the result.
LevelProgressUIView* LevelProgressUILogic::view() const {
    if (!present()) return nullptr;
    return _uiObject->View.Get();
}

void LevelProgressUILogic::Shown(LevelProgressUIObject& uiObj) {
    LevelProgressUIView* v = uiObj.View.Get();
    // Returning here also skips the hero subscription below, which is tried again at the next
    // showing.
    if (!platform::Present(v, &uiObj, "View")) return;
    if (platform::UIButton* b = v->ButtonRestart.Get(); platform::Present(b, v, "ButtonRestart"))
        b->onClick.AddListener(this, &LevelProgressUILogic::Restart);
    // The hero (top-down mode) is in the scene by the time its level is played.
    if (!_heroHeard) {
        // Searched for at each showing until a hero feature is found. The flag then stops a later
        // showing from subscribing again, which would call the handler twice for each change.
        if (HeroFeature* hero = scene().FindFirst<HeroFeature>()) {
            hero->Events().StateChanged.Subscribe(this, &LevelProgressUILogic::HeroStateChanged);
            _heroHeard = true;
        }
    }
    // The walk hint of levels 1 and 2 at the level's start is the template's own: the first MoveMode
    // of a level comes during its load, before this screen exists.
    if (!TutorialLevel()) SetShown(v->PanelTutorMove, false);
}

void LevelProgressUILogic::WalkStart() {
    if (!present()) return;
    // Tells a WalkHint that is still waiting not to bring the panel back.
    _pressWalk = true;
    if (LevelProgressUIView* v = view()) SetShown(v->PanelTutorMove, false);
}

void LevelProgressUILogic::HeroStateChanged(HeroComponent* hero) {
    // Other hero states are ignored; only Move counts as walking.
    if (hero && hero->State == HeroState::Move) WalkStart();
}

void LevelProgressUILogic::MechStatusChanged(MechStatus status) {
    // Statuses that arrive without the screen or after the tutorial levels leave the flags
    // untouched.
    if (!present() || !TutorialLevel()) return;
    LevelProgressUIView* v = view();
    switch (status) {
    case MechStatus::MoveMode:
        // Cleared before the routine starts, so only a walk begun after this MoveMode cancels the
        // hint.
        _pressWalk = false;
        StartRoutine(WalkHint());
        break;
    case MechStatus::DetectEnemy:
        // The battle hint is given once in this component's life, so later detections do nothing.
        if (_tutorBattleMode) break;
        _tutorBattleMode = true;
        if (v) SetShown(v->PanelTutorBattleMode, true);
        break;
    case MechStatus::Battle:
        if (_tutorFire) break;
        // Set even when the view is missing, so the hint then counts as given.
        _tutorFire = true;
        if (v) {
            // The fire hint takes the battle hint's place, so the two are not left up together.
            SetShown(v->PanelTutorBattleMode, false);
            SetShown(v->PanelTutorFire, true);
        }
        break;
    default:
        break;
    }
}

platform::Routine LevelProgressUILogic::WalkHint() {
    co_await platform::Wait(WalkHintDelay);
    // With MoveMode at 10 s and a first step at 11 s, the check at 12 s finds the flag set and
    // ends without showing the hint.
    if (_pressWalk) co_return;
    // The view is fetched after the wait, because the screen may have gone in those two seconds.
    if (LevelProgressUIView* v = view()) SetShown(v->PanelTutorMove, true);
}

void LevelProgressUILogic::FireStart(WeaponObject*) {
    // Any weapon's shot clears the hint, so the argument is unused. There is no level check:
    // hiding an already hidden panel changes nothing.
    if (LevelProgressUIView* v = view()) SetShown(v->PanelTutorFire, false);
}

void LevelProgressUILogic::Restart() {
    // Both status changes come before the load request, so the mech has left its battle state by
    // the time the reload is asked for.
    MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
    MechSystem::Raise().SetMechStatus(MechStatus::None);
    GameSystem::Raise().GameLevelLoad();
}

} // namespace game
