#pragma once
// The in-level screen's pause button and the panel it opens: resume, restart (asked first), and the
// sound and vibration switches of the settings panel. While the panel is up game time stands still:
// GameSpeed is 0 and the scene's time scale 0, which also holds every playing sound where it is. The
// app going to the background (or, on a desktop, its window losing focus or being minimised) opens
// the panel too, and coming back leaves it up until the player resumes.
//
// The panel lives with the in-level screen: when that screen goes (a level load, the level's end)
// game time runs again. The confirmation's YES is the in-level view's ButtonRestart, which the
// in-level screen binds to its restart.
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

namespace game {

class PausePanel : public platform::Component {
  public:
    platform::Ref<platform::UIButton> ButtonPause;
    platform::Ref<platform::Object> PanelPause; // hidden in the template
    platform::Ref<platform::UIButton> ButtonResume;
    platform::Ref<platform::UIButton> ButtonRestart; // opens PanelConfirm
    platform::Ref<platform::Object> PanelConfirm;    // "RESTART THE LEVEL?"; hidden in the template
    platform::Ref<platform::UIButton> ButtonRestartYes;
    platform::Ref<platform::UIButton> ButtonRestartNo;
    platform::Ref<platform::UIButton> ButtonSound;
    platform::Ref<platform::UIImage> IconSound;
    platform::Ref<platform::UIButton> ButtonVibration;
    platform::Ref<platform::UIImage> IconVibration;

    void OnCreate() override;
    void OnDestroy() override;

    void Pause();  // raises GamePause when it stops the game
    void Resume(); // raises GameResume when it starts it again
    void AskRestart();
    void CancelRestart();
    void SwitchSound();
    void SwitchVibration();
    bool paused() const { return _paused; }
    static void Describe(platform::TypeBuilder<PausePanel>& t);

  private:
    void RunTime(bool run);
    void RefreshIcons();

    bool _paused = false;
    int _lifecycleListener = -1;
};

} // namespace game
