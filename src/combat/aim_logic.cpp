#include "combat/aim_logic.h"

#include "cockpit/cockpit_records.h"
#include "mech/mech_feature.h"
#include "platform/app/optional_reference.h"
#include "platform/physics/physics_components.h"

namespace game {

namespace {
platform::Object* AimObjectOf() {
    AimObject* aim = AimSystem::Data().AimObject.Get();
    return aim ? &aim->object() : nullptr;
}

// The pilot looks out through the cockpit: its panels and buttons (which the touch ray must hit, so
// they sit on the default layers) and the mech's own body are passed through. Each pass restarts
// just beyond the collider met; a ray starting inside a collider does not report it.
bool CastPastMech(platform::PhysicsModule& physics, platform::Vec3 origin, platform::Vec3 direction,
                  float distance, const platform::Object* mech, const platform::Object* cockpit,
                  platform::Vec3& point) {
    constexpr int MaxPasses = 16;
    constexpr float Skin = 1e-3f;
    for (int pass = 0; pass < MaxPasses && distance > 0; ++pass) {
        platform::PhysicsHit hit;
        if (!physics.Raycast(origin, direction, hit, distance, platform::DefaultRaycastLayers)) return false;
        const platform::Object& struck = hit.collider->object();
        bool own = (mech && struck.IsChildOf(mech)) || (cockpit && struck.IsChildOf(cockpit));
        if (!own) {
            point = hit.point;
            return true;
        }
        float advance = hit.distance + Skin;
        origin += direction * advance;
        distance -= advance;
    }
    return false;
}
} // namespace

void AimLogic::OnCreate() {
    if (platform::Object* aim = AimObjectOf()) aim->SetActive(false);
    MechSystem::Events().SetMechStatus.Subscribe(this, &AimLogic::MechStatusChanged);
}

void AimLogic::MechStatusChanged(MechStatus status) {
    platform::Object* aim = AimObjectOf();
    if (!aim) return; // no aim in this scene yet
    switch (status) {
    case MechStatus::Battle:
        aim->SetActive(true);
        break;
    case MechStatus::None:
    case MechStatus::BattleComplete:
    case MechStatus::BattleFail:
        aim->SetActive(false);
        break;
    default:
        break;
    }
}

void AimLogic::OnLateFrame() {
    AimObject* aim = AimSystem::Data().AimObject.Get();
    MechObject* mech = MechSystem::Data().MechObject.Get();
    CockpitObject* cockpit = mech ? mech->CockpitObject.Get() : nullptr;
    CockpitRef* inner = cockpit ? cockpit->RefInner.Get() : nullptr;
    platform::Object* head = inner ? inner->PlayerHead.Get() : nullptr;
    if (!head || !aim) return; // no mech or aim in this scene yet
    AimRef* parts = aim->Ref.Get();
    if (!platform::Present(parts, aim, "Ref")) return;

    aim->transform().SetPositionAndRotation(head->transform().position(), head->transform().rotation());
    float offset = aim->Preset ? aim->Preset->AngleOffsetY : AimPreset{}.AngleOffsetY;
    parts->transform().SetLocalRotation(platform::Euler(offset, 0, 0));

    platform::Object* pivot = parts->AimPivot.Get();
    platform::Object* target = parts->AimTargetPoint.Get();
    if (!platform::Present(pivot, parts, "AimPivot") || !platform::Present(target, parts, "AimTargetPoint"))
        return;
    platform::PhysicsModule* physics = scene().FindModule<platform::PhysicsModule>();
    if (!physics) return;
    platform::Vec3 point;
    // A miss leaves the target where it was: the weapons keep their last aim.
    if (CastPastMech(*physics, pivot->transform().position(), pivot->transform().forward(), AimDistance,
                     &mech->object(), &cockpit->object(), point))
        target->transform().SetPosition(point);
}

} // namespace game
