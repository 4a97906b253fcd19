/*
 * Registers the mech's logic components with the type system; the records they work on are
 * registered by RegisterRecordTypes.
 */
#include "mech/mech_types.h"

#include "mech/animation_events.h"
#include "mech/mech_battle_fail_logic.h"
#include "mech/mech_battle_logic.h"
#include "mech/mech_damage_logic.h"
#include "mech/mech_detect_enemy_logic.h"
#include "mech/mech_logic.h"
#include "mech/mech_move_logic.h"
#include "mech/mech_sound_logic.h"

namespace game {

// The results of TypeOf are dropped: the calls matter for their effect, so a new component needs
// its own line here.
void RegisterMechTypes() {
    platform::TypeOf<AnimationEvents>();
    platform::TypeOf<BattleFailLogic>();
    platform::TypeOf<MechBattleLogic>();
    platform::TypeOf<MechDamageLogic>();
    platform::TypeOf<MechDetectEnemyLogic>();
    platform::TypeOf<MechLogic>();
    platform::TypeOf<MechMoveLogic>();
    platform::TypeOf<MechSoundLogic>();
}

} // namespace game
