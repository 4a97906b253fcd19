/*
 * Switches a character between one whole-body collider and rigidbody and a set of limb ones by
 * flipping their physics flags. InitRagdoll has to fill the two limb lists first, because the
 * other methods walk them. ActivateRagdoll and DeActivateRagdoll then drive the main pair and the
 * limbs in opposite directions through the same two helpers. Listed limbs that no longer exist are
 * skipped.
 */
#include "combat/ragdoll.h"

#include <algorithm>

namespace game {

namespace {
using platform::Collider;
using platform::Rigidbody;

// A kinematic body ignores forces and gravity, so the two flags change together.
void SetBodyLoose(Rigidbody& body, bool loose) {
    body.isKinematic = !loose;
    body.useGravity = loose;
}

void SetColliderSolid(Collider& collider, bool solid) {
    collider.isTrigger = !solid;
    collider.SetEnabled(solid);
}

template <class T> void Remove(std::vector<platform::Ref<T>>& list, const platform::Ref<T>& item) {
    // An unset item removes nothing, so a ragdoll without a main body or collider keeps every
    // entry.
    if (!item) return;
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T> void ForEach(const std::vector<platform::Ref<T>>& list, auto&& fn) {
    for (const auto& ref : list)
        if (T* item = ref.Get()) fn(*item);
}
} // namespace

void Ragdoll::InitRagdoll() {
    Rigidbodies.clear();
    Colliders.clear();
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    object().GetComponentsInChildren(bodies);
    object().GetComponentsInChildren(colliders);
    Rigidbodies.assign(bodies.begin(), bodies.end());
    Colliders.assign(colliders.begin(), colliders.end());
    AnimController = GetComponent<platform::Animator>();
    // The search above also finds the main pair when it sits on this object or below it. It must
    // leave the lists before the two calls that follow, or the whole body would turn kinematic and
    // its collider be disabled along with the limbs.
    Remove(Rigidbodies, MainRigibody);
    Remove(Colliders, MainCollider);
    DeActivateRagdollRigidbodies();
    DeactivateRagdollColliders();
}

// The main collider and body (the standing soldier's) and the animator are each optional: a ragdoll
// may be all limbs.
void Ragdoll::ActivateRagdoll() {
    // The main collider goes first, so the limbs do not turn solid while it still is.
    if (Collider* main = MainCollider.Get()) SetColliderSolid(*main, false);
    if (Rigidbody* main = MainRigibody.Get()) SetBodyLoose(*main, false);
    ActivateRagdollColliders();
    ActivateRagdollRigidbodies();
}

void Ragdoll::DeActivateRagdoll() {
    if (Collider* main = MainCollider.Get()) SetColliderSolid(*main, true);
    if (Rigidbody* main = MainRigibody.Get()) SetBodyLoose(*main, true);
    DeactivateRagdollColliders();
    if (platform::Animator* animator = AnimController.Get()) animator->SetEnabled(true);
    DeActivateRagdollRigidbodies();
}

void Ragdoll::AddForce() {
    ForEach(Rigidbodies, [this](Rigidbody& body) {
        // Loosened first, since a kinematic body would ignore the push.
        SetBodyLoose(body, true);
        // The direction is not normalized, so its length scales the push too: (0, 2, 0) with
        // ForcePower 5 gives (0, 10, 0).
        body.AddForce(ForceDirection * ForcePower, ForceKind);
    });
}

void Ragdoll::ActivateRagdollRigidbodies() {
    ForEach(Rigidbodies, [](Rigidbody& body) { SetBodyLoose(body, true); });
}
void Ragdoll::DeActivateRagdollRigidbodies() {
    ForEach(Rigidbodies, [](Rigidbody& body) { SetBodyLoose(body, false); });
}
void Ragdoll::ActivateRagdollColliders() {
    ForEach(Colliders, [](Collider& collider) { SetColliderSolid(collider, true); });
}
void Ragdoll::DeactivateRagdollColliders() {
    ForEach(Colliders, [](Collider& collider) { SetColliderSolid(collider, false); });
}

void Ragdoll::Describe(platform::TypeBuilder<Ragdoll>& t) {
    t.Field("MainCollider", &Ragdoll::MainCollider);
    t.Field("MainRigibody", &Ragdoll::MainRigibody);
    t.Field("AnimController", &Ragdoll::AnimController);
    t.Field("Rigidbodies", &Ragdoll::Rigidbodies);
    t.Field("Colliders", &Ragdoll::Colliders);
    t.Field("ForceKind", &Ragdoll::ForceKind);
    t.Field("ForcePower", &Ragdoll::ForcePower);
    t.Field("ForceDirection", &Ragdoll::ForceDirection);
    t.Field("IsTriggered", &Ragdoll::IsTriggered);
    // Editor commands, by their labels.
    t.Operation("Init Ragdoll", &Ragdoll::InitRagdoll);
    t.Operation("Activate Ragdoll", &Ragdoll::ActivateRagdoll);
    t.Operation("DeActivate Ragdoll", &Ragdoll::DeActivateRagdoll);
    t.Operation("ActivateRagdollRigidbodies", &Ragdoll::ActivateRagdollRigidbodies);
    t.Operation("DeActivateRagdollRigidbodies", &Ragdoll::DeActivateRagdollRigidbodies);
    t.Operation("ActivateRagdollColliders", &Ragdoll::ActivateRagdollColliders);
    t.Operation("DeactivateRagdollColliders", &Ragdoll::DeactivateRagdollColliders);
}

} // namespace game
