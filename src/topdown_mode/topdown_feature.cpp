/*
 * Lists the fields and enum values of the mode's settings and level data under the names by which
 * the type system knows them.
 */
#include "topdown_mode/topdown_feature.h"

#include "topdown_mode/topdown_camera_logic.h"
#include "topdown_mode/topdown_level_logic.h"
#include "topdown_mode/topdown_outcome_logic.h"
#include "topdown_mode/topdown_ui_logic.h"

namespace game {

void Describe(platform::EnumBuilder<TopDownStatus>& e) {
    e.Value("None", TopDownStatus::None)
        .Value("Playing", TopDownStatus::Playing)
        .Value("Complete", TopDownStatus::Complete)
        .Value("Fail", TopDownStatus::Fail);
}

void TopDownSettings::Describe(platform::TypeBuilder<TopDownSettings>& t) {
    // Without these templates the level logic places no hero or no guards, hence Required; without
    // alarmCone a guard's cone just keeps its material.
    t.Field("heroTemplate", &TopDownSettings::heroTemplate).Required();
    t.Field("guardTemplate", &TopDownSettings::guardTemplate).Required();
    t.Field("alarmWarning", &TopDownSettings::alarmWarning);
    t.Field("alarmTurnSpeed", &TopDownSettings::alarmTurnSpeed);
    t.Field("soundAlarm", &TopDownSettings::soundAlarm);
    t.Field("alarmCone", &TopDownSettings::alarmCone);
}

void TopDownData::Describe(platform::TypeBuilder<TopDownData>& t) {
    t.Field("status", &TopDownData::status);
    t.Field("levelIndex", &TopDownData::levelIndex);
    // The extent is taken from the spawn plan at each level load.
    t.RuntimeField("mapMin", &TopDownData::mapMin);
    t.RuntimeField("mapMax", &TopDownData::mapMax);
}

} // namespace game
