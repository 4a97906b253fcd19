/*
 * Requests the type of the mode's settings, its system and its components, which registers them. A
 * component added to the mode needs its own line here for content to name it.
 */
#include "topdown_mode/topdown_mode_types.h"

#include "topdown_mode/topdown_camera_logic.h"
#include "topdown_mode/topdown_feature.h"
#include "topdown_mode/topdown_level_logic.h"
#include "topdown_mode/topdown_outcome_logic.h"
#include "topdown_mode/topdown_ui_logic.h"

namespace game {

void RegisterTopDownModeTypes() {
    platform::TypeOf<TopDownSettings>();
    platform::TypeOf<TopDownSystem>();
    platform::TypeOf<TopDownUILogic>();
    platform::TypeOf<TopDownCameraLogic>();
    platform::TypeOf<TopDownLevelLogic>();
    platform::TypeOf<TopDownGoalLogic>();
    platform::TypeOf<TopDownAlarmLogic>();
}

} // namespace game
