#include "topdown_mode/topdown_feature.h"

#include "topdown_mode/topdown_ui_logic.h"

namespace game {

void Describe(platform::EnumBuilder<TopDownStatus>& e) {
    e.Value("None", TopDownStatus::None)
        .Value("Playing", TopDownStatus::Playing)
        .Value("Complete", TopDownStatus::Complete)
        .Value("Fail", TopDownStatus::Fail);
}

void TopDownSettings::Describe(platform::TypeBuilder<TopDownSettings>& t) {
    t.Field("levels", &TopDownSettings::levels);
    t.Field("alarmWarning", &TopDownSettings::alarmWarning);
}

void TopDownData::Describe(platform::TypeBuilder<TopDownData>& t) {
    t.Field("status", &TopDownData::status);
    t.Field("levelIndex", &TopDownData::levelIndex);
}

int TopDownLevelIndex(int levelNumber, int count) {
    if (count <= 1) return 0;
    if (levelNumber < 1) levelNumber = 1;
    if (levelNumber <= count) return levelNumber - 1;
    return 1 + (levelNumber - count - 1) % (count - 1);
}

// Every type of the mode, registered in one place.
IRONSTRIDE_REGISTER(TopDownSettings);
IRONSTRIDE_REGISTER(TopDownSystem);
IRONSTRIDE_REGISTER(TopDownUILogic);

} // namespace game
