/*
 * Asks the platform for the type information of the screens' assets, components, systems and logic
 * classes, one type per call, inside a single function. What TypeOf returns is dropped, so the
 * calls count only for what the asking itself does. The function takes no input, has no branches
 * and keeps no state of its own. The included headers are what make the listed types known here.
 */
#include "screens/screens_types.h"

#include "screens/level_complete_ui.h"
#include "screens/level_end_views.h"
#include "screens/level_fail_ui.h"
#include "screens/level_progress_ui.h"
#include "screens/level_progress_view.h"
#include "screens/level_score.h"
#include "screens/level_start_ui.h"
#include "screens/level_start_ui_view.h"
#include "screens/pause_panel.h"
#include "screens/scene_load_button.h"
#include "screens/setup_ui.h"
#include "screens/ui2_feature.h"
#include "screens/ui_animator.h"
#include "screens/ui_logic.h"

namespace game {

// TypeOf is a template, so each type is named at compile time and nothing here discovers types by
// itself: a new screen type joins the list only through a line of its own, with its header
// included above.
void RegisterScreensTypes() {
    platform::TypeOf<LevelCompleteUIPreset>();
    platform::TypeOf<LevelCompleteUISettings>();
    platform::TypeOf<LevelCompleteUIView>();
    platform::TypeOf<LevelCompleteUIObject>();
    platform::TypeOf<LevelCompleteUISystem>();
    platform::TypeOf<LevelCompleteUILogic>();
    platform::TypeOf<LevelFailUIPreset>();
    platform::TypeOf<LevelFailUISettings>();
    platform::TypeOf<LevelFailUIView>();
    platform::TypeOf<LevelFailUIObject>();
    platform::TypeOf<LevelFailUISystem>();
    platform::TypeOf<LevelFailUILogic>();
    platform::TypeOf<LevelProgressUIPreset>();
    platform::TypeOf<LevelProgressUISettings>();
    platform::TypeOf<LevelProgressUIView>();
    platform::TypeOf<LevelProgressUIObject>();
    platform::TypeOf<LevelProgressUISystem>();
    platform::TypeOf<LevelProgressUILogic>();
    platform::TypeOf<LevelStartUIPreset>();
    platform::TypeOf<LevelStartUISettings>();
    platform::TypeOf<LevelStartUIView>();
    platform::TypeOf<LevelStartUIObject>();
    platform::TypeOf<LevelStartUISystem>();
    platform::TypeOf<LevelStartUILogic>();
    platform::TypeOf<LevelStartSettings>();
    platform::TypeOf<LevelStartView>();
    platform::TypeOf<LevelStartLogic>();
    platform::TypeOf<PausePanel>();
    platform::TypeOf<LevelScoreLogic>();
    platform::TypeOf<SetupUIPreset>();
    platform::TypeOf<SetupUISettings>();
    platform::TypeOf<SetupUIView>();
    platform::TypeOf<SetupUIObject>();
    platform::TypeOf<SetupUISystem>();
    platform::TypeOf<SetupUILogic>();
    platform::TypeOf<UI2Settings>();
    // This one and UI2Data are plain structs, neither assets nor components; they go through the
    // same call and carry a static Describe like the classes around them.
    platform::TypeOf<UI2Component>();
    platform::TypeOf<UI2Data>();
    platform::TypeOf<UI2Feature>();
    platform::TypeOf<UI2Logic>();
    // An enum has no member functions, so its value names come from the free Describe that takes
    // an EnumBuilder.
    platform::TypeOf<TypeUIAnimation>();
    platform::TypeOf<UIAnimator>();
    platform::TypeOf<UIRef>();
    platform::TypeOf<UIPreset>();
    platform::TypeOf<UIObject>();
    platform::TypeOf<UISettings>();
    platform::TypeOf<UISystem>();
    platform::TypeOf<UILogic>();
    platform::TypeOf<SceneLoadButton>();
    platform::TypeOf<HeroButtonRef>();
    platform::TypeOf<LevelProgressView>();
    platform::TypeOf<LevelProgressViewLogic>();
    platform::TypeOf<LevelTutorialViewLogic>();
    platform::TypeOf<LevelCompleteView>();
    platform::TypeOf<LevelCompleteViewLogic>();
    platform::TypeOf<LevelFailView>();
    platform::TypeOf<LevelFailViewLogic>();
}

} // namespace game
