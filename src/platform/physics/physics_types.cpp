/*
 * Runs TypeOf for each concrete physics component in one call; the abstract Collider is not listed
 * itself.
 */
#include "platform/physics/physics_types.h"

#include "platform/physics/physics_components.h"

namespace platform {

void RegisterPhysicsTypes() {
    TypeOf<platform::BoxCollider>();
    TypeOf<platform::SphereCollider>();
    TypeOf<platform::CapsuleCollider>();
    TypeOf<platform::MeshCollider>();
    TypeOf<platform::Rigidbody>();
    TypeOf<platform::CharacterJoint>();
}

} // namespace platform
