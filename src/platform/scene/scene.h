#pragma once
// The scene runtime: objects, components and their hooks, destruction, routines, time and the frame
// loop. Services (physics, audio, rendering, input) attach to a scene as SceneModules.
//
// One frame (Step): modules' BeginFrame (input) -> zero or more physics steps (each: OnPhysicsStep
// hooks, then modules' PhysicsStep) -> pending OnStarts -> OnFrame -> routines resume -> OnLateFrame
// -> modules' Render -> end of frame: pending destructions take effect, modules' EndFrame.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Scene;

// A per-scene service. Created on first use through Scene::Module<T>() and owned by the scene.
class SceneModule {
public:
    virtual ~SceneModule() = default;
    virtual void BeginFrame(Scene&) {}
    virtual void PhysicsStep(Scene&, float dt) {}
    virtual void Render(Scene&) {}
    virtual void EndFrame(Scene&) {}
    // Called once for each component as it is destroyed (after OnDestroy), so mirrors can drop it.
    virtual void ComponentDestroyed(Scene&, Component&) {}
};

namespace detail {
inline std::size_t NextModuleSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace detail
// A small number for each module type, handed out on its first use in the process.
template <class T> std::size_t ModuleSlot() {
    static const std::size_t slot = detail::NextModuleSlot();
    return slot;
}

class Scene {
public:
    Scene();
    ~Scene(); // destroys every object (OnDisable/OnDestroy run) then the modules
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that class-wide accessors and free functions act on: the most recently constructed
    // one still alive, unless another was made current.
    static Scene* Current();
    void MakeCurrent();

    // --- objects ---------------------------------------------------------------------------------
    // A new active object at the top of the scene (or under `parent`, local placement reset).
    Object* CreateObject(std::string name, Object* parent = nullptr);
    const std::vector<Object*>& roots() const { return _roots; }
    std::size_t objectCount() const { return _objects.size(); }

    // Destruction takes effect at the end of the frame (or after `delay` seconds of game time); until
    // then the object stays usable and is found by queries. Then OnDisable/OnDestroy run and every
    // Ref to it reads absent.
    //
    // Destruction runs in passes: at the end of the frame one pass takes everything marked during it
    // (DestroyImmediate and Clear run a pass at once). A pass first marks every object it takes, whole
    // subtrees, as destroyMarked(); then runs the handlers: components destroyed on their own first,
    // then each destroyed object's subtree in the order the objects were marked (OnDisable of all its
    // components in hierarchy order, then OnDestroy and the modules' ComponentDestroyed of each);
    // then removes them all at once. So every handler of a pass still finds every object and
    // component of the pass (queries, Refs, parents and children) and sees each marked destroyed;
    // after the pass none is found. An object that comes under a destroyed one during the handlers,
    // and a component added to one, dies in the same pass, handlers included. A pass costs time linear
    // in what it destroys plus the lists it compacts (the type lists, hook lists, routines and
    // children lists that held what it destroyed).
    //
    // Inside a handler Destroy marks for the next pass of the same end of frame, and
    // DestroyImmediate and Clear run their pass as soon as the current pass is over (before the
    // outermost immediate call returns): nothing is freed while a pass's handlers run.
    void Destroy(Object* object, float delay = 0);
    void Destroy(Component* component);
    void DestroyImmediate(Object* object);
    // Kept objects (roots) survive Clear and scene replacement.
    void KeepAcrossLoads(Object* root);
    // Destroys every root that is not kept, at once, in one pass (newest root's handlers first).
    void Clear();

    // --- creation batches ------------------------------------------------------------------------
    // Inside a batch, components added to active objects wait; EndBatch then runs OnCreate and
    // OnEnable of every active component under the given roots in hierarchy order, so that all
    // creation work happens before any OnStart and after every field is set (scene loading,
    // template instantiation).
    void BeginBatch();
    void EndBatch(const std::vector<Object*>& roots);
    bool inBatch() const { return _batchDepth > 0; }

    // --- queries (hierarchy order: roots in creation order, depth first) -------------------------
    // Answered from per-type lists kept as components are added and removed, so a query costs the
    // components of the type, not the scene; the order is re-established only after the hierarchy
    // changed (objects appended at the end of it keep the order as it is).
    template <class T> T* FindFirst(bool includeInactive = false) const {
        for (Component* c : ComponentsOfType(TypeOf<T>()))
            if (includeInactive || c->object().activeInHierarchy()) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : ComponentsOfType(TypeOf<T>()))
            if (includeInactive || c->object().activeInHierarchy()) out.push_back(static_cast<T*>(c));
        return out;
    }
    // Every component of `type` or of a type registered as derived from it, on active and inactive
    // objects, disabled and destroy-marked ones included, in hierarchy order. The list is the scene's
    // own: it stays as it is until the next query of the type after a change, so iterate it without
    // adding or removing components, or copy it (FindAll).
    const std::vector<Component*>& ComponentsOfType(const TypeInfo& type) const;
    Object* FindObject(std::string_view name, bool includeInactive = false) const;
    // Visits objects in hierarchy order until `visit` returns false. Inactive subtrees are skipped
    // unless includeInactive.
    void Walk(bool includeInactive, const std::function<bool(Object&)>& visit) const;

    // --- time and the frame loop -----------------------------------------------------------------
    Time& time() { return _time; }
    const Time& time() const { return _time; }
    // Runs one frame. `realSeconds` is ignored in fixed-duration mode.
    void Step(float realSeconds);
    // While paused (the app in the background) Step advances nothing but input.
    void SetPaused(bool paused) { _paused = paused; }
    bool paused() const { return _paused; }

    // --- modules ---------------------------------------------------------------------------------
    // Asked many times a frame (a physics query per bullet), so a module is found by its type's
    // process-wide slot number: one bounds check and one load.
    template <class T> T& Module() {
        const std::size_t slot = ModuleSlot<T>();
        if (slot < _moduleBySlot.size() && _moduleBySlot[slot]) return static_cast<T&>(*_moduleBySlot[slot]);
        _modules.push_back(std::make_unique<T>());
        if (slot >= _moduleBySlot.size()) _moduleBySlot.resize(slot + 1, nullptr);
        _moduleBySlot[slot] = _modules.back().get();
        return static_cast<T&>(*_modules.back());
    }
    template <class T> T* FindModule() const {
        const std::size_t slot = ModuleSlot<T>();
        return slot < _moduleBySlot.size() ? static_cast<T*>(_moduleBySlot[slot]) : nullptr;
    }

    // Objects whose watched transform moved or whose layer changed since the list was last taken,
    // each once (Transform::Watch); destroyed ones read absent. O(changes).
    void NoteMoved(Object& o) { _moved.emplace_back(&o); }
    void TakeMoved(std::vector<Ref<Object>>& out);

    // Runs `fn` once at the end of the current frame, after destructions (scene replacement).
    void RunAtEndOfFrame(std::function<void(Scene&)> fn);

    // The components whose OnLateFrame runs next frame, in the order it runs them (the inspector's
    // view of the pass, and what tests of the declared order read).
    std::vector<Component*> LateFrameOrder() const;

    // --- internals used by Object and Component ----------------------------------------------------
    void ComponentActivated(Component& c);   // OnCreate if needed, OnEnable, schedule OnStart
    void ComponentDeactivated(Component& c); // OnDisable, leave hook lists, end routines
    void AddRoutine(Component& owner, Routine routine);
    void StopRoutines(Component& owner);
    void RemoveRoot(Object* o);
    void AddRoot(Object* o);
    void HierarchyChanged() { ++_hierarchyVersion; } // order numbers must be assigned again
    void ComponentAdded(Component& c);

private:
    struct RoutineEntry {
        Ref<Component> owner;
        Routine::Handle handle;
        bool stopped; // destroyed at the next sweep, never while any routine is running
    };
    struct HookList {
        std::vector<Component*> items;
        std::vector<Component*> joining; // joined while the list was being run
        bool holes = false;
        bool iterating = false;
    };
    template <class Call> void RunHook(int list, Call call);
    void RunPendingStarts();
    void RunRoutines();
    void SweepRoutines();
    void ProcessDestructions();
    // Runs a pass over `objects` and `components`, then the passes asked for by its handlers'
    // immediate destructions; deferred when a pass is already running. (scene_destroy.cpp)
    void DestroyNow(std::vector<Ref<Object>> objects, std::vector<Ref<Component>> components = {});
    void DestroyPass(const std::vector<Ref<Object>>& objects, const std::vector<Ref<Component>>& components);
    void RunDestroyHandlers(const std::vector<Component*>& dead, std::size_t from);
    void SweepDestroyed(const std::vector<Object*>& doomed, const std::vector<Component*>& dead);
    void Compact(int list);
    void JoinHookLists(Component& c);
    void InsertInOrder(int list, Component& c);
    void LeaveHookLists(Component& c);
    // Drops a pass's components from their type lists before they are freed.
    void RemoveFromTypeLists(const std::vector<Component*>& dead);
    // Numbers every object in hierarchy order when the hierarchy changed since the last numbering.
    void EnsureOrder() const;
    bool AtHierarchyEnd(const Object* o) const; // o and its ancestors are each the last sibling

    struct TypeList {
        std::vector<Component*> items; // components of exactly one type, in the order added
        uint64_t version = 0;          // bumped on every add and remove
        std::size_t dying = 0;         // of `items`, in the destruction pass being swept
    };
    struct TypeQuery {
        std::vector<const TypeList*> lists; // the exact types that are the queried one or derive from it
        std::size_t typeCount = 0;          // number of type lists when `lists` was gathered
        uint64_t versionSum = ~uint64_t(0); // sum of the lists' versions when `sorted` was made
        uint64_t hierarchyVersion = ~uint64_t(0);
        std::vector<Component*> sorted; // hierarchy order
    };

    Scene* _previousCurrent;
    Time _time;
    int _resumeDepth = 0;
    std::vector<std::function<void(Scene&)>> _endOfFrame;
    float _physicsAccumulator = 0;
    bool _paused = false;
    int _batchDepth = 0;
    std::vector<std::unique_ptr<Object>> _objects; // storage; order is not meaningful
    std::vector<Object*> _roots;                   // creation order
    std::vector<Ref<Component>> _pendingStarts; // handles: a component destroyed first reads absent
    HookList _hooks[3];
    std::vector<RoutineEntry> _routines;
    std::vector<Ref<Object>> _destroyQueue;         // objects marked this frame
    std::vector<std::pair<Ref<Object>, float>> _delayedDestroys;
    std::vector<Ref<Component>> _componentDestroyQueue;
    bool _destroying = false;                       // a destruction pass's handlers are running
    uint64_t _additions = 0;                        // objects created and components added, ever
    std::vector<Ref<Object>> _destroyAfterPass;     // immediate destructions asked for meanwhile
    std::vector<Ref<Object>> _moved;
    std::vector<std::unique_ptr<SceneModule>> _modules;
    std::vector<SceneModule*> _moduleBySlot; // by ModuleSlot<T>(); null where the scene has none
    // Node-based maps: TypeQuery keeps pointers to TypeList values.
    std::unordered_map<const TypeInfo*, TypeList> _typeLists;
    mutable std::unordered_map<const TypeInfo*, TypeQuery> _typeQueries;
    uint64_t _hierarchyVersion = 0;
    mutable uint64_t _orderVersion = ~uint64_t(0); // _hierarchyVersion when objects were last numbered
    mutable uint64_t _nextOrder = 0;
};

// --- template members needing the full Scene ------------------------------------------------------
template <class T> T* Object::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(alignof(T) <= 8, "component pools align to 8 bytes");
    const TypeInfo& type = TypeOf<T>();
    return static_cast<T*>(Attach(std::unique_ptr<Component>(new (type) T()), type, HookMaskOf<T>()));
}
template <class T> T* Component::GetComponent() const { return _object->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent() const { return _object->GetComponentInParent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}

} // namespace platform
