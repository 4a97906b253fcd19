// Joints between bodies: ball and cone-twist (ragdoll limbs).
#include "platform/physics/world_impl.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

JointId NoJoint(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return {};
}

btTransform Shift(Vec3 centerOfMass) {
    return btTransform(btQuaternion::getIdentity(), ToBt(-centerOfMass));
}

} // namespace

// Bullet places constraint frames relative to each body's centre of mass; ours are kept in object
// space so that a body whose colliders change keeps its joints where they were authored.
void PhysicsWorld::Impl::RefreshJointFrames(JointSlot& j) {
    btTransform a = Shift(bodies[j.bodyA].centerOfMass) * j.frameA;
    btTransform b = j.hasB ? Shift(bodies[j.bodyB].centerOfMass) * j.frameB : j.frameB;
    if (auto* cone = dynamic_cast<btConeTwistConstraint*>(j.constraint.get())) {
        cone->setFrames(a, b);
    } else if (auto* ball = dynamic_cast<btPoint2PointConstraint*>(j.constraint.get())) {
        ball->setPivotA(a.getOrigin());
        ball->setPivotB(b.getOrigin());
    }
}

void PhysicsWorld::Impl::DestroyJointSlot(uint32_t index) {
    JointSlot& j = joints[index];
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    auto forget = [index](std::vector<uint32_t>& list) {
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
    };
    forget(bodies[j.bodyA].joints);
    if (j.hasB) forget(bodies[j.bodyB].joints);
    j.alive = false;
    freeJoints.push_back(index);
}

JointId PhysicsWorld::CreateJoint(const JointDesc& d, std::string* error) {
    Impl& w = *_impl;
    BodySlot* a = w.Find(d.body);
    if (!a) return NoJoint(error, "joint body does not exist");
    BodySlot* b = nullptr;
    if (d.connectedBody) {
        b = w.Find(d.connectedBody);
        if (!b) return NoJoint(error, "joint connected body does not exist");
        if (b == a) return NoJoint(error, "joint connects a body to itself");
    }
    if (!Finite(d.anchor) || !Finite(d.axis) || !Finite(d.swingAxis))
        return NoJoint(error, "joint axes must be finite");
    Vec3 x = Normalize(d.axis);
    Vec3 y = Normalize(d.swingAxis - x * Dot(d.swingAxis, x));
    if (Length(x) == 0 || Length(y) == 0)
        return NoJoint(error, "joint axis and swing axis must be non-zero and not parallel");
    for (float limit : {d.lowTwistLimit, d.highTwistLimit, d.swing1Limit, d.swing2Limit})
        if (!std::isfinite(limit)) return NoJoint(error, "joint limits must be finite");
    if (d.lowTwistLimit > d.highTwistLimit) return NoJoint(error, "joint low twist limit is above the high one");

    w.Flush(); // the connected side is fixed from the current poses
    Vec3 z = Cross(x, y);
    Mat3 basis(x, y, z);
    Quat frameRotation = glm::quat_cast(basis);
    // Bullet's twist limit is symmetric: turn A's frame to the middle of [low, high].
    float middle = 0.5f * (d.lowTwistLimit + d.highTwistLimit);
    float halfTwist = 0.5f * (d.highTwistLimit - d.lowTwistLimit);
    btTransform frame = ToBt(d.anchor, frameRotation);
    btTransform world = ToBt(a->position, a->rotation) * frame;

    uint32_t index = AllocateSlot(w.joints, w.freeJoints);
    JointSlot& j = w.joints[index];
    j.bodyA = d.body.index;
    j.hasB = b != nullptr;
    j.bodyB = b ? d.connectedBody.index : 0;
    j.frameA = frame * btTransform(btQuaternion(btVector3(1, 0, 0), middle * Deg2Rad));
    j.frameB = b ? ToBt(b->position, b->rotation).inverse() * world : world;
    btRigidBody& fixed = btTypedConstraint::getFixedBody();
    btRigidBody& bodyB = b ? *b->body : fixed;
    if (d.kind == JointKind::Ball) {
        j.constraint = std::make_unique<btPoint2PointConstraint>(*a->body, bodyB, btVector3(0, 0, 0),
                                                                 btVector3(0, 0, 0));
    } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, btTransform::getIdentity(),
                                                            btTransform::getIdentity());
        // Bullet's swing 1 turns about the frame's z axis and swing 2 about its y axis.
        cone->setLimit(std::max(0.0f, d.swing2Limit) * Deg2Rad, std::max(0.0f, d.swing1Limit) * Deg2Rad,
                       halfTwist * Deg2Rad);
        j.constraint = std::move(cone);
    }
    w.RefreshJointFrames(j);
    w.world.addConstraint(j.constraint.get(), true); // linked bodies do not collide with each other
    j.alive = true;
    a->joints.push_back(index);
    if (b) b->joints.push_back(index);
    a->body->activate(true);
    return {index, j.generation};
}

void PhysicsWorld::DestroyJoint(JointId id) {
    if (_impl->Find(id)) _impl->DestroyJointSlot(id.index);
}

bool PhysicsWorld::IsValid(JointId id) const {
    return _impl->Find(id) != nullptr;
}

} // namespace platform
