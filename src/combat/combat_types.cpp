/*
 * Calls platform::TypeOf once for each listed combat behaviour, settings record and system. The
 * results are discarded, so the calls are made for their effect alone. Each call names its type as
 * a template argument, which is why the headers of all these features are included here and
 * nowhere does the function touch an object of them.
 */
#include "combat/combat_types.h"

#include "combat/aim_cockpit_rotate_logic.h"
#include "combat/aim_feature.h"
#include "combat/aim_logic.h"
#include "combat/aim_mech_logic.h"
#include "combat/aim_weapons_logic.h"
#include "combat/bullets_logic.h"
#include "combat/bullets_pool_logic.h"
#include "combat/joystick_feature.h"
#include "combat/joystick_logic.h"
#include "combat/ragdoll.h"
#include "combat/units_logic.h"
#include "combat/units_move_logic.h"
#include "combat/units_weapon_logic.h"
#include "combat/weapon_flash_gun.h"
#include "combat/weapons_fire_logic.h"
#include "combat/weapons_reload_logic.h"
#include "combat/weapons_sound_logic.h"

namespace game {

// A type that is to be covered by this function needs its own line here and the header that
// declares it. The records of combat_records.h, such as BulletPreset, are not in this list.
void RegisterCombatTypes() {
    platform::TypeOf<MechCockpitRotateLogic>();
    platform::TypeOf<AimSettings>();
    platform::TypeOf<AimSystem>();
    platform::TypeOf<AimLogic>();
    platform::TypeOf<MechAimLogic>();
    platform::TypeOf<WeaponsAimLogic>();
    platform::TypeOf<BulletsLogic>();
    platform::TypeOf<BulletsPoolLogic>();
    platform::TypeOf<JoystickSettings>();
    platform::TypeOf<JoystickSystem>();
    platform::TypeOf<JoystickLogic>();
    platform::TypeOf<Ragdoll>();
    platform::TypeOf<UnitsLogic>();
    platform::TypeOf<UnitsMoveLogic>();
    platform::TypeOf<UnitsWeaponLogic>();
    platform::TypeOf<FlashGun>();
    platform::TypeOf<WeaponsFireLogic>();
    platform::TypeOf<WeaponsReloadLogic>();
    platform::TypeOf<WeaponsSoundLogic>();
}

} // namespace game
