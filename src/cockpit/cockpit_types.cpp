/*
 * Requests the type description of each cockpit behaviour by name; a new behaviour needs its own
 * header and its own line here.
 */
#include "cockpit/cockpit_types.h"

#include "cockpit/cockpit_hud_logic.h"
#include "cockpit/cockpit_logic.h"
#include "cockpit/cockpit_set_weapon_logic.h"
#include "cockpit/cockpit_ui_logic.h"
#include "cockpit/cockpit_ui_prompt.h"

namespace game {

void RegisterCockpitTypes() {
    platform::TypeOf<CockpitHudLogic>();
    platform::TypeOf<CockpitLogic>();
    platform::TypeOf<CockpitSetWeaponLogic>();
    platform::TypeOf<CockpitUILogic>();
    platform::TypeOf<CockpitUIBattlePrompt>();
}

} // namespace game
