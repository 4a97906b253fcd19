/*
 * Keeps the local position, rotation and scale as the source and derives the world matrix and
 * rotation from them on demand. World-space setters convert into the parent's space and go through
 * the local setters, which store the value and call MarkDirty to flag the subtree's caches stale.
 * A world read calls Refresh, which first brings the parent up to date, and so on up to a clean
 * ancestor. A write that skipped MarkDirty would leave readers with old values.
 */
#include "platform/scene/transform.h"

#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace platform {

Transform* Transform::parent() const {
    Object* p = _owner->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::Queue() {
    _queued = true;
    _owner->scene().NoteMoved(*_owner);
}

void Transform::MarkDirty() {
    // Comes before the early return so that a transform still dirty from an earlier move is queued
    // again once the scene's list was taken.
    NotifyWatchers();
    // Invariant: a dirty transform has only dirty descendants, none of which has been read since it
    // went dirty (a read refreshes the whole ancestor chain), so the walk may stop there.
    if (_dirty) {
        ++_worldVersion;
        return;
    }
    _dirty = true;
    ++_worldVersion;
    for (Object* c : _owner->children()) c->transform().MarkDirty();
}

void Transform::Refresh() const {
    if (!_dirty) return;
    Mat4 local = TRS(_localPosition, _localRotation, _localScale);
    if (Transform* p = parent()) {
        _localToWorld = p->localToWorld() * local;
        // Composed from quaternions because the matrix also carries scale.
        _worldRotation = glm::normalize(p->rotation() * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

const Mat4& Transform::localToWorld() const {
    Refresh();
    return _localToWorld;
}

void Transform::SetLocalPosition(Vec3 p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat r) {
    _localRotation = glm::normalize(r);
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    _localScale = s;
    MarkDirty();
}
void Transform::SetLocal(Vec3 p, Quat r, Vec3 s) {
    _localPosition = p;
    _localRotation = glm::normalize(r);
    _localScale = s;
    MarkDirty();
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Quat Transform::rotation() const {
    Refresh();
    return _worldRotation;
}

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorld();
    // Column lengths carry no sign: a root scaled by -2 reads 2.
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::SetPosition(Vec3 world) {
    if (Transform* p = parent())
        SetLocalPosition(p->InverseTransformPoint(world));
    else
        SetLocalPosition(world);
}

void Transform::SetRotation(Quat world) {
    // Solves parent * local = world for local.
    if (Transform* p = parent())
        SetLocalRotation(Inverse(p->rotation()) * world);
    else
        SetLocalRotation(world);
}

void Transform::SetPositionAndRotation(Vec3 worldPosition, Quat worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

void Transform::Translate(Vec3 delta, Space space) {
    // Turned but not scaled: a delta of length 3 moves 3 world units even under a parent scaled by
    // 2.
    if (space == Space::Self) delta = rotation() * delta;
    SetPosition(position() + delta);
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    Quat q = Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axisDir, float degrees, Space space) {
    Quat q = AngleAxis(degrees, axisDir);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 d = worldPoint - position();
    // The squared length is tested: a target within 1e-6 units gives no usable direction, so the
    // rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

} // namespace platform
