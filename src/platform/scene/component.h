#pragma once
// Components: behaviour and data carried by an object. A component opts into frame hooks by
// overriding them; the scene keeps one list per hook, so a hook a type does not override costs
// nothing in that pass.
#include "platform/reflect/type.h"
#include "platform/scene/component_pool.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

#include <cstdint>
#include <new>
#include <type_traits>

namespace platform {

class Object;
class Scene;
class Transform;

namespace hook {
constexpr uint8_t Frame = 1;
constexpr uint8_t LateFrame = 2;
constexpr uint8_t PhysicsStep = 4;
} // namespace hook

class Component {
public:
    // Components live in per-type pools (component_pool.h). `new (type) T()` places one in the
    // pool of `type` (aligned as the type asks); a plain `new T()` takes an 8-byte-aligned heap
    // block, so it does not compile for an over-aligned T; `delete` returns either.
    static void* operator new(std::size_t size) { return ComponentPool::AllocateUnpooled(size); }
    static void* operator new(std::size_t size, std::align_val_t) = delete;
    static void* operator new(std::size_t size, const TypeInfo& type);
    static void operator delete(void* p) { ComponentPool::FreeAny(p); }
    static void operator delete(void* p, const TypeInfo&) { ComponentPool::FreeAny(p); }

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // The eight hooks, in the order a component meets them.
    virtual void OnCreate() {}      // once, when first active in the hierarchy (after all fields are set)
    virtual void OnEnable() {}      // on becoming active and enabled
    virtual void OnStart() {}       // once, before the component's first frame
    virtual void OnFrame() {}       // every frame
    virtual void OnLateFrame() {}   // late in every frame, after routines
    virtual void OnPhysicsStep() {} // every fixed physics step, before the simulation
    virtual void OnDisable() {}     // on leaving active-and-enabled (also before OnDestroy)
    virtual void OnDestroy() {}     // once, when destroyed (only if OnCreate ran)

    Object& object() const { return *_object; }
    Transform& transform() const;
    Scene& scene() const;
    const TypeInfo& type() const { return *_type; }
    Handle handle() const { return _handle; }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Starts a routine owned by this component: it runs at once up to its first wait, and ends when
    // the component is destroyed or disabled, or its object deactivated.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

private:
    friend class Object;
    friend class Scene;
    Object* _object = nullptr;
    const TypeInfo* _type = nullptr;
    Handle _handle;
    // Bit-fields keep the base at 48 bytes: pools of small components then fit more per cache
    // line, which is most of a frame pass's cost.
    bool _enabled : 1 = true;
    bool _created : 1 = false;
    bool _started : 1 = false;
    bool _enabledCalled : 1 = false; // between OnEnable and OnDisable
    bool _pendingStart : 1 = false;
    bool _destroyMarked : 1 = false;
    bool _dying : 1 = false;       // its destruction pass has run (or is running) its handlers
    bool _hasRoutines : 1 = false; // may own entries in the scene's routine list
    uint8_t _hookMask = 0;
    int32_t _hookSlot[3] = {-1, -1, -1}; // index in the scene's frame, late-frame and physics lists
};

// Which hooks T overrides, decided at compile time from the member-pointer types.
template <class T> constexpr uint8_t HookMaskOf() {
    uint8_t m = 0;
    if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= hook::Frame;
    if (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) m |= hook::LateFrame;
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= hook::PhysicsStep;
    return m;
}

template <class T> struct ExtraTypeInit<T, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Apply(TypeInfo& t) {
        t.kind = TypeKind::Component;
        t.hookMask = HookMaskOf<T>();
        if constexpr (requires { T::FrameOrder; }) t.frameOrder = T::FrameOrder;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.createComponent = []() -> Component* { return new (TypeOf<T>()) T(); };
        t.componentSelf = [](Component* c) -> void* { return static_cast<T*>(c); };
    }
};

} // namespace platform
