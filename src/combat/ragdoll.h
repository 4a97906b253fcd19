#pragma once
// A soldier's loose physics body. While the soldier is alive its whole-body collider and body stand
// for it; its limbs (bodies, colliders and the joints between them) are listed here by InitRagdoll
// when the template is authored and lie kinematic, their colliders disabled triggers. Activation
// hands the soldier to the limbs: the main collider steps aside and the limbs fall as one jointed
// body under gravity.
#include "platform/anim/animator.h"
#include "platform/physics/physics_components.h"

#include <vector>

namespace game {

class Ragdoll : public platform::Component {
  public:
    platform::Ref<platform::Collider> MainCollider;  // the whole body while alive
    platform::Ref<platform::Rigidbody> MainRigibody; // the whole body while alive
    platform::Ref<platform::Animator> AnimController;
    std::vector<platform::Ref<platform::Rigidbody>> Rigidbodies; // the limbs, filled by InitRagdoll
    std::vector<platform::Ref<platform::Collider>> Colliders;
    platform::ForceKind ForceKind = platform::ForceKind::Force; // how AddForce pushes
    float ForcePower = 0;
    platform::Vec3 ForceDirection{0};
    bool IsTriggered = false;

    // Editor command "Init Ragdoll": lists every body and collider on this object and its active
    // descendants (the main ones left out) and puts them to rest.
    void InitRagdoll();
    // Editor command "Activate Ragdoll"; at run time called when the soldier dies.
    void ActivateRagdoll();
    // Editor command "DeActivate Ragdoll": back to the whole body and the animation.
    void DeActivateRagdoll();
    // Every limb made dynamic, then pushed by ForceDirection x ForcePower in mode ForceKind.
    void AddForce();

    void ActivateRagdollRigidbodies();   // limbs dynamic with gravity
    void DeActivateRagdollRigidbodies(); // limbs kinematic without gravity
    void ActivateRagdollColliders();     // limb colliders solid and enabled
    void DeactivateRagdollColliders();   // limb colliders disabled triggers

    static void Describe(platform::TypeBuilder<Ragdoll>& t);
};

} // namespace game
