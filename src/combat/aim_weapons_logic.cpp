#include "combat/aim_weapons_logic.h"

#include "combat/aim_feature.h"
#include "combat/combat_records.h"
#include "platform/app/optional_reference.h"

namespace game {

void WeaponsAimLogic::OnLateFrame() {
    const AimObject* aim = AimSystem::Data().AimObject.Get();
    const AimRef* parts = aim ? aim->Ref.Get() : nullptr;
    const platform::Object* target = parts ? parts->AimTargetPoint.Get() : nullptr;
    if (!parts || !platform::Present(target, parts, "AimTargetPoint")) return; // no aim in this scene yet
    platform::Vec3 point = target->transform().position();
    for (const auto& ref : WeaponsSystem::Data().weapons) {
        WeaponObject* weapon = ref.Get();
        if (!weapon || !weapon->object().activeSelf()) continue;
        WeaponRef* weaponParts = weapon->Ref.Get();
        platform::Object* firePoint = weaponParts ? weaponParts->FirePoint.Get() : nullptr;
        if (!firePoint) continue;
        // The weapon takes the fire point's aim and the fire point returns to the weapon's axis, so
        // both forward axes meet the aim point.
        firePoint->transform().LookAt(point, platform::axis::Up);
        weapon->transform().SetRotation(firePoint->transform().rotation());
        firePoint->transform().SetLocalRotation(platform::QuatIdentity);
    }
}

} // namespace game
