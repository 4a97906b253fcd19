#include "combat/units_logic.h"

#include "audio/vibration_feature.h"
#include "combat/ragdoll.h"
#include "core/tools.h"
#include "platform/app/optional_reference.h"

namespace game {

namespace {
using platform::ForceKind;
using platform::Object;
using platform::Vec3;

void SetActive(const platform::Ref<Object>& object, bool active) {
    if (Object* o = object.Get()) o->SetActive(active);
}
} // namespace

void UnitsLogic::OnCreate() {
    const UnitsEvents& events = UnitsSystem::Events();
    events.UnitDamage.Subscribe(this, &UnitsLogic::UnitDamage);
    events.FindNearUnits.Subscribe(this, &UnitsLogic::FindNearUnits);
}

void UnitsLogic::UnitDamage(UnitObject* unit, BulletObject* bullet) {
    // A wreck takes no more damage: the rest of one bullet's splash on the same unit lands here too.
    if (!unit || unit->IsDie) return;
    const BulletPreset* bulletPreset = bullet ? bullet->Preset.get() : nullptr;
    float damage = bulletPreset ? bulletPreset->Damage : 0;
    unit->Health -= damage;
    if (unit->Health <= 0) {
        unit->IsDie = true;
        unit->Health = 0;
        UnitDestroy(*unit, bullet);
        UnitsSystem::Raise().UnitDie(unit);
    }
    UnitRef* ref = unit->Ref.Get();
    Object* bar = ref ? ref->ProgressHealth.Get() : nullptr;
    // The preset's full health is never 0: such presets are refused when they load.
    if (bar && unit->Preset) bar->transform().SetLocalScale({unit->Health / unit->Preset->Health, 1, 1});
    if (damage > 0) UnitsSystem::Raise().UnitHit(unit);
}

void UnitsLogic::UnitDestroy(UnitObject& unit, BulletObject* bullet) {
    UnitRef* ref = unit.Ref.Get();
    if (!platform::Present(ref, &unit, "Ref")) return;
    SetActive(ref->Model, false);
    SetActive(ref->ModelDestroy, true);

    // Under the impact but at the unit's own height: a hit high on a tower still throws its wreck
    // from just above the tower's base, never downwards into the ground.
    Vec3 origin = unit.transform().position();
    Vec3 hit = bullet ? bullet->hitPoint : origin;
    Vec3 centre(hit.x, origin.y + BlastHeight, hit.z);

    if (auto* ragdoll = dynamic_cast<Ragdoll*>(ref->Ragdoll.Get())) { // a soldier falls; a vehicle explodes
        SetActive(ref->IdleState, false);
        SetActive(ref->RunState, false);
        ragdoll->ActivateRagdoll();
        // A soldier has no explosion: its own cry is heard instead, from where it falls.
        if (unit.Preset && unit.Preset->SoundDestroy)
            SoundSystem::Raise().PlaySoundPresetAt(unit.Preset->SoundDestroy.get(), origin);
        for (const auto& body : ragdoll->Rigidbodies)
            if (platform::Rigidbody* b = body.Get())
                b->AddExplosionForce(RagdollBlastForce, centre, BlastRadius, BlastUpwardsModifier,
                                     ForceKind::Impulse);
    } else {
        const UnitPreset* preset = unit.Preset.get();
        if (preset && preset->FxDestroy) {
            if (Object* fx = Tools::AddObject(*preset->FxDestroy, nullptr, false)) {
                fx->transform().SetPositionAndRotation(origin, unit.transform().rotation());
                fx->scene().Destroy(fx, FxDestroyLife);
            }
        }
        const BulletPreset* bulletPreset = bullet ? bullet->Preset.get() : nullptr;
        SoundSystem::Raise().PlaySoundPresetAt(bulletPreset ? bulletPreset->SoundExplosion.get()
                                                                   : nullptr,
                                                      origin);
        if (Object* wreck = ref->ModelDestroy.Get(); platform::Present(wreck, ref, "ModelDestroy"))
            for (Object* piece : wreck->children())
                if (auto* body = piece->GetComponent<platform::Rigidbody>())
                    body->AddExplosionForce(WreckBlastForce, centre, BlastRadius, BlastUpwardsModifier,
                                            ForceKind::Impulse);
    }

    if (unit.Preset && unit.Preset->VibrationDestroy != VibrationEnum::None)
        VibrationSystem::Raise().VibrationPlay(unit.Preset->VibrationDestroy);
}

std::vector<UnitObject*> UnitsLogic::FindNearUnits(Vec3 point, float distance) {
    std::vector<UnitObject*> near;
    for (UnitObject* unit : scene().FindAll<UnitObject>())
        if (unit->isActiveAndEnabled() && !unit->IsDie &&
            platform::Distance(unit->transform().position(), point) <= distance)
            near.push_back(unit);
    return near;
}

} // namespace game
