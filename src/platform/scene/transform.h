#pragma once
// Placement of an object: local position, rotation and scale relative to the parent, with the world
// values derived and cached. Changing a transform marks it and its descendants dirty (O(subtree));
// world values are recomputed on the next read (O(depth) at most).
#include "platform/math/math.h"

#include <cstdint>

namespace platform {

class Object;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(Object& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *_owner; }
    Transform* parent() const;

    Vec3 localPosition() const { return _localPosition; }
    Quat localRotation() const { return _localRotation; }
    Vec3 localScale() const { return _localScale; }
    Vec3 localEulerAngles() const { return EulerAngles(_localRotation); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat r);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }
    void SetLocal(Vec3 position, Quat rotation, Vec3 scale);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 worldPosition);
    void SetRotation(Quat worldRotation);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(Vec3 worldPosition, Quat worldRotation);

    Vec3 forward() const { return rotation() * axis::Forward; }
    Vec3 right() const { return rotation() * axis::Right; }
    Vec3 up() const { return rotation() * axis::Up; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
    Vec3 InverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Inverse(rotation()) * world; }

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns the forward axis toward `worldPoint`, with +y kept as close to `worldUp` as possible.
    void LookAt(Vec3 worldPoint, Vec3 worldUp = axis::Up);

    // Bumped whenever this transform's world placement may have changed (its own or an ancestor's
    // change). Services that mirror placements (physics, audio, rendering) compare it to their copy.
    uint32_t worldVersion() const { return _worldVersion; }

    // Called by Object when the parent changes.
    void MarkDirty();

    // A mirror that must hear of every change to this transform as it happens (physics queries see
    // poses moved by code in the same frame) watches it: from then on each change puts the object
    // once on the scene's moved list (Scene::TakeMoved) until the list is taken.
    void Watch() { _watched = true; }
    // The object's layer changed: a watcher mirrors that too.
    void NotifyWatchers() {
        if (_watched && !_queued) Queue();
    }

private:
    friend class Scene;
    void Refresh() const;
    void Queue();

    // What a move touches first (a child's MarkDirty reads only this head), the cached world values
    // last.
    Object* _owner;
    mutable bool _dirty = true;
    bool _watched = false;
    bool _queued = false; // on the scene's moved list
    uint32_t _worldVersion = 1;
    Vec3 _localPosition{0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1};
    mutable Mat4 _localToWorld{1};
    mutable Quat _worldRotation{1, 0, 0, 0};
};

} // namespace platform
