/*
 * Connects components to their object, their scene and their type's pool. Enabling and routine
 * calls are passed on to the scene, which a component reaches through its object, so they need a
 * component that is already attached.
 */
#include "platform/scene/component.h"

#include "platform/scene/scene.h"

#include <memory>
#include <unordered_map>

namespace platform {

Component::~Component() = default;

void* Component::operator new(std::size_t size, const TypeInfo& type) {
    // One pool per type, made on first use and kept for the process (types live forever too).
    static std::unordered_map<const TypeInfo*, std::unique_ptr<ComponentPool>> pools;
    auto& pool = pools[&type];
    // The first allocation fixes the slot size, so every later one for this TypeInfo must be of
    // the same size.
    if (!pool) pool = std::make_unique<ComponentPool>(size, type.align);
    return pool->Allocate();
}

Transform& Component::transform() const { return _object->transform(); }
Scene& Component::scene() const { return _object->scene(); }

bool Component::isActiveAndEnabled() const { return _enabledCalled; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Inside a batch or under an inactive object just the flag changes; no hook runs here.
    if (!_object->activeInHierarchy() || _object->scene().inBatch()) return;
    if (enabled)
        _object->scene().ComponentActivated(*this);
    else
        _object->scene().ComponentDeactivated(*this);
}

void Component::StartRoutine(Routine routine) { _object->scene().AddRoutine(*this, std::move(routine)); }
void Component::StopAllRoutines() { _object->scene().StopRoutines(*this); }

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    Scene* s = Scene::Current();
    // A 2-second wait begun at scene time 5 resumes at 7.
    h.promise().resumeAt = s ? s->time().time + seconds : 0.0f;
    h.promise().suspendedFrame = s ? s->time().frameCount : 0;
}

} // namespace platform
