/*
 * Stops and restarts game time around the pause panel, and switches between its menu and its
 * restart question. Pause and Resume both go through _paused, so repeated calls change nothing,
 * and they are reached from the buttons or, for Pause, from the app going to the background.
 * OnDestroy lets time run again if the panel goes while paused.
 */
#include "screens/pause_panel.h"

#include "core/game_feature.h"
#include "core/store_feature.h"
#include "platform/input/input_module.h"
#include "screens/setup_ui.h"

namespace game {

void PausePanel::Describe(platform::TypeBuilder<PausePanel>& t) {
    t.Field("ButtonPause", &PausePanel::ButtonPause).Required();
    t.Field("PanelPause", &PausePanel::PanelPause).Required();
    t.Field("ButtonResume", &PausePanel::ButtonResume).Required();
    t.Field("ButtonRestart", &PausePanel::ButtonRestart).Required();
    t.Field("PanelConfirm", &PausePanel::PanelConfirm).Required();
    t.Field("ButtonRestartYes", &PausePanel::ButtonRestartYes).Required();
    t.Field("ButtonRestartNo", &PausePanel::ButtonRestartNo).Required();
    t.Field("ButtonSound", &PausePanel::ButtonSound).Required();
    t.Field("IconSound", &PausePanel::IconSound).Required();
    t.Field("ButtonVibration", &PausePanel::ButtonVibration).Required();
    t.Field("IconVibration", &PausePanel::IconVibration).Required();
    t.RuntimeField("_paused", &PausePanel::_paused);
    t.Operation("Pause", &PausePanel::Pause);
    t.Operation("Resume", &PausePanel::Resume);
}

namespace {
// The panel's parts are required of a stored panel: the checks below only cover one built in code.
void Bind(const platform::Ref<platform::UIButton>& button, PausePanel* panel, void (PausePanel::*handler)()) {
    if (platform::UIButton* b = button.Get()) b->onClick.AddListener(panel, handler);
}
void SetShown(platform::Object* panel, bool shown) {
    if (panel) panel->SetActive(shown);
}
platform::Object* ObjectOf(const platform::Ref<platform::UIButton>& button) {
    platform::UIButton* b = button.Get();
    return b ? &b->object() : nullptr;
}
} // namespace

void PausePanel::OnCreate() {
    Bind(ButtonPause, this, &PausePanel::Pause);
    Bind(ButtonResume, this, &PausePanel::Resume);
    Bind(ButtonRestart, this, &PausePanel::AskRestart);
    Bind(ButtonRestartNo, this, &PausePanel::CancelRestart);
    // Before the in-level screen's restart, which it reaches through the same button: the level load
    // it raises then starts with time running.
    Bind(ButtonRestartYes, this, &PausePanel::Resume);
    Bind(ButtonSound, this, &PausePanel::SwitchSound);
    Bind(ButtonVibration, this, &PausePanel::SwitchVibration);
    // Both start hidden to match _paused being false, whatever state the template was stored in.
    SetShown(PanelPause.Get(), false);
    SetShown(PanelConfirm.Get(), false);

    // Captured in place of a bare this, so the callback can test that the panel still exists
    // before calling it.
    platform::Ref<PausePanel> self(this);
    _lifecycleListener = scene().Module<platform::InputModule>().input().AddLifecycleListener(
        [self](platform::AppLifecycle event) {
            // If the restart question is open, Pause returns early and the question stays up.
            if (event == platform::AppLifecycle::EnterBackground && self) self->Pause();
        });
}

void PausePanel::OnDestroy() {
    // The Input outlives the scene (the app keeps it across scene loads).
    if (_lifecycleListener >= 0)
        scene().Module<platform::InputModule>().input().RemoveLifecycleListener(_lifecycleListener);
    // Back to the value that means no listener, so another call would remove nothing.
    _lifecycleListener = -1;
    // Calls RunTime rather than Resume: time must run again, but no GameResume is raised and the
    // panels are left alone.
    if (_paused) RunTime(true);
    _paused = false;
}

// The two values change together. Running sets both to 1; the speed from before the pause is not
// kept.
void PausePanel::RunTime(bool run) {
    GameSystem::Data().GameSpeed = run ? 1.0f : 0.0f;
    scene().time().timeScale = run ? 1.0f : 0.0f;
}

void PausePanel::Pause() {
    if (_paused) return;
    _paused = true;
    RunTime(false);
    SetShown(PanelConfirm.Get(), false);
    SetShown(PanelPause.Get(), true);
    SetShown(ObjectOf(ButtonPause), false);
    RefreshIcons();
    // Raised last, so a handler that asks paused() finds the new state, with time already stopped.
    GameSystem::Raise().GamePause();
}

void PausePanel::Resume() {
    if (!_paused) return;
    _paused = false;
    // Resume is reached from the menu and from the question's YES, so both panels are hidden.
    SetShown(PanelConfirm.Get(), false);
    SetShown(PanelPause.Get(), false);
    SetShown(ObjectOf(ButtonPause), true);
    RunTime(true);
    GameSystem::Raise().GameResume();
}

// Only the visible panel changes here: _paused stays true and time stays stopped until Resume.
// CancelRestart is the way back.
void PausePanel::AskRestart() {
    SetShown(PanelPause.Get(), false);
    SetShown(PanelConfirm.Get(), true);
}

void PausePanel::CancelRestart() {
    SetShown(PanelConfirm.Get(), false);
    SetShown(PanelPause.Get(), true);
}

// The icons are refreshed after the flip so that they show the new state, and the save comes after
// it so that it is requested with the new volume.
void PausePanel::SwitchSound() {
    FlipSoundVolume();
    RefreshIcons();
    StoreSystem::Raise().SaveStoreData();
}

void PausePanel::SwitchVibration() {
    FlipVibrationVolume();
    RefreshIcons();
    StoreSystem::Raise().SaveStoreData();
}

// The panel has no icon preset of its own: it passes the setup screen's preset along with its own
// two images. Pause calls this too, as the volumes may have changed while the panel was hidden.
void PausePanel::RefreshIcons() {
    ShowVolumeIcons(SetupUISystem::Settings().Preset.get(), IconSound.Get(), IconVibration.Get());
}

} // namespace game
