/*
 * Runs a scene's life: it creates objects, wakes and retires their components, and drives the
 * frame loop. A component goes from activation to a pending start, then into ordered hook lists
 * that Step walks for physics, frame and late-frame calls; deactivation takes it out again.
 * Callbacks can change these lists while they are being walked, so leaving nulls a slot, joining
 * waits in a side list, and stopped coroutines stay until nothing is being resumed. Queries by
 * type use cached lists with version counters. Step's order matters: starts precede frame hooks,
 * and destructions follow rendering.
 */
#include "platform/scene/scene.h"

#include <algorithm>

namespace platform {

namespace {
Scene* g_current = nullptr;
constexpr int kFrameList = 0, kLateList = 1, kPhysicsList = 2;
// Indexed by the list constants above, so both must keep the same order: entry i is the mask bit
// that puts a component in _hooks[i].
constexpr uint8_t kListBit[3] = {hook::Frame, hook::LateFrame, hook::PhysicsStep};
// A frame never runs more physics steps than this; a longer stall slows the simulation down rather
// than spiralling.
constexpr int kMaxPhysicsStepsPerFrame = 8;
// Routine waits compare float clocks; this absorbs accumulated rounding (0.1 ms).
constexpr float kWaitTolerance = 1e-4f;

// Parents come before their children, which gives EndBatch its hierarchy order.
void CollectSubtree(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Object* c : o->children()) CollectSubtree(c, out);
}
} // namespace

Scene::Scene() : _previousCurrent(g_current) { g_current = this; }

Scene::~Scene() {
    // Components may still call modules from OnDestroy, so objects go first; handlers may make more.
    while (!_roots.empty()) DestroyNow(std::vector<Ref<Object>>(_roots.rbegin(), _roots.rend()));
    // The entries hold raw coroutine handles, so clearing the vector alone would leak the frames
    // of routines that teardown left behind.
    for (auto& r : _routines)
        if (r.handle) r.handle.destroy();
    _routines.clear();
    if (g_current == this) g_current = _previousCurrent;
}

Scene* Scene::Current() { return g_current; }
void Scene::MakeCurrent() { g_current = this; }

// --- objects ------------------------------------------------------------------------------------

Object* Scene::CreateObject(std::string name, Object* parent) {
    auto obj = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object* o = obj.get();
    ++_additions;
    o->_handle = handles::Allocate(o);
    // Read before the push, so that it equals the position the object is about to take in
    // _objects.
    o->_storageIndex = _objects.size();
    _objects.push_back(std::move(obj));
    // An object that lands at the very end of hierarchy order takes the next number; anywhere else
    // every object is numbered again before the next ordered query.
    if (parent && !AtHierarchyEnd(parent)) HierarchyChanged();
    // Provisional if the hierarchy was just flagged, since EnsureOrder will overwrite it.
    // Otherwise, with objects numbered 0 to 4, the new last one gets 5 and the existing order
    // stands.
    o->_order = _nextOrder++;
    if (parent) {
        o->_parent = parent;
        parent->_children.push_back(o);
        o->_activeInHierarchy = parent->activeInHierarchy();
    } else {
        _roots.push_back(o);
        o->_activeInHierarchy = true;
    }
    return o;
}

// With roots A and B, a child added under A belongs before B, so this returns false for A; under B
// it returns true if B is the parent itself.
bool Scene::AtHierarchyEnd(const Object* o) const {
    for (; o->_parent; o = o->_parent)
        if (o->_parent->_children.back() != o) return false;
    return !_roots.empty() && _roots.back() == o;
}

void Scene::AddRoot(Object* o) { _roots.push_back(o); }
void Scene::RemoveRoot(Object* o) {
    // From the back: teardown and Clear remove the newest roots first, which makes this O(1) there.
    auto it = std::find(_roots.rbegin(), _roots.rend(), o);
    // base() points one past a reverse iterator's element, so stepping on first yields the forward
    // iterator to the same element. An object that is not a root leaves the list unchanged.
    if (it != _roots.rend()) _roots.erase(std::next(it).base());
}

void Scene::KeepAcrossLoads(Object* o) {
    if (!o) return;
    while (o->parent()) o = o->parent(); // only whole trees can be kept
    o->_kept = true;
}

// --- component lifecycle ----------------------------------------------------------------------

void Scene::ComponentActivated(Component& c) {
    Object& o = *c._object;
    if (!o.activeInHierarchy()) return;
    if (!c._created) {
        // Set before the callback so that an activation arriving from inside OnCreate does not run
        // it a second time.
        c._created = true;
        c.OnCreate();
        // OnCreate may have deactivated the object, so the state is read again before OnEnable.
        if (!o.activeInHierarchy()) return;
    }
    if (!c._enabled || c._enabledCalled) return;
    c._enabledCalled = true;
    c.OnEnable();
    if (!c._enabledCalled) return; // disabled itself in OnEnable
    if (!c._started) {
        // A component disabled and enabled again before its first start is still queued; the flag
        // prevents a second entry.
        if (!c._pendingStart) {
            c._pendingStart = true;
            _pendingStarts.emplace_back(&c);
        }
    } else {
        // Already started, so a re-enabled component goes straight back to its hooks without
        // another OnStart.
        JoinHookLists(c);
    }
}

void Scene::ComponentDeactivated(Component& c) {
    // Pairs OnDisable with an earlier OnEnable: a component that was never enabled, or is already
    // disabled, gets no call.
    if (!c._enabledCalled) return;
    c._enabledCalled = false;
    LeaveHookLists(c);
    StopRoutines(c);
    c.OnDisable();
}

// Hook slot values: >= 0 index in the list, -1 not in it, -2 waiting in `joining`.
void Scene::JoinHookLists(Component& c) {
    for (int i = 0; i < 3; ++i) {
        // Any slot other than -1 means the component is already in the list or waiting, so joining
        // twice is harmless.
        if (!(c._hookMask & kListBit[i]) || c._hookSlot[i] != -1) continue;
        HookList& h = _hooks[i];
        if (h.iterating) {
            c._hookSlot[i] = -2;
            h.joining.push_back(&c);
        } else {
            InsertInOrder(i, c);
        }
    }
}

// Most components share order 0 and join at the end; only one declared to run earlier than the
// list's last shifts the ones after it (and renumbers their slots).
void Scene::InsertInOrder(int list, Component& c) {
    HookList& h = _hooks[list];
    const int order = c.type().frameOrder;
    // Drops trailing holes so that back() below can be dereferenced.
    if (!h.items.empty() && !h.items.back()) Compact(list);
    if (h.items.empty() || h.items.back()->type().frameOrder <= order) {
        c._hookSlot[list] = int32_t(h.items.size());
        h.items.push_back(&c);
        return;
    }
    Compact(list);
    // The search dereferences items, hence the Compact first. upper_bound places a newcomer after
    // its equals: joining orders -10, 0, 0 with -10 gives index 1, and the slots from there on are
    // renumbered.
    auto at = std::upper_bound(h.items.begin(), h.items.end(), order,
                               [](int o, const Component* item) { return o < item->type().frameOrder; });
    at = h.items.insert(at, &c);
    for (auto it = at; it != h.items.end(); ++it)
        (*it)->_hookSlot[list] = int32_t(it - h.items.begin());
}

std::vector<Component*> Scene::LateFrameOrder() const {
    std::vector<Component*> out;
    for (Component* c : _hooks[kLateList].items)
        if (c) out.push_back(c);
    return out;
}

void Scene::LeaveHookLists(Component& c) {
    for (int i = 0; i < 3; ++i) {
        int32_t slot = c._hookSlot[i];
        c._hookSlot[i] = -1;
        if (slot == -2) {
            auto& j = _hooks[i].joining;
            std::erase(j, &c);
        } else if (slot >= 0) {
            // Nulled rather than erased, so other components' slot numbers stay valid and a
            // running pass simply skips the gap.
            _hooks[i].items[slot] = nullptr;
            _hooks[i].holes = true;
        }
    }
}

// Closes the gaps in place, keeping the order: A, null, C becomes A, C, and C's slot goes from 2
// to 1. Must not run on a list that RunHook is walking, because that loop holds a raw pointer and
// a fixed count.
void Scene::Compact(int list) {
    HookList& h = _hooks[list];
    if (!h.holes) return;
    std::size_t w = 0;
    for (Component* c : h.items) {
        if (!c) continue;
        c->_hookSlot[list] = int32_t(w);
        h.items[w++] = c;
    }
    h.items.resize(w);
    h.holes = false;
}

void Scene::BeginBatch() { ++_batchDepth; }

void Scene::EndBatch(const std::vector<Object*>& roots) {
    // Only the outermost EndBatch activates anything; a nested one returns without using its
    // roots.
    if (--_batchDepth > 0) return;
    std::vector<Ref<Component>> comps;
    for (Object* r : roots) {
        std::vector<Object*> subtree;
        CollectSubtree(r, subtree);
        for (Object* o : subtree)
            for (auto& c : o->_components) comps.emplace_back(c.get());
    }
    // Gathered as Refs before any handler runs, because a handler may destroy components later in
    // the list; those read absent and are skipped.
    for (auto& ref : comps)
        if (Component* c = ref.Get()) ComponentActivated(*c);
}

// --- routines ---------------------------------------------------------------------------------

void Scene::AddRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (!owner.isActiveAndEnabled()) {
        // Released from its Routine, the handle has no other owner here, so a refused coroutine is
        // destroyed without having run.
        h.destroy();
        return;
    }
    _routines.push_back({Ref<Component>(&owner), h, false});
    owner._hasRoutines = true;
    // An index, not a reference: the routine may start others, which can reallocate _routines.
    // Sweeping is held back while _resumeDepth is above zero, so the index stays right.
    std::size_t index = _routines.size() - 1;
    ++_resumeDepth;
    // The coroutine starts suspended, so this runs its first stretch at once, up to the first
    // co_await or the end.
    h.resume();
    --_resumeDepth;
    if (h.done()) _routines[index].stopped = true;
    if (_resumeDepth == 0) SweepRoutines();
}

void Scene::StopRoutines(Component& owner) {
    // Most components never start one: they skip the scan, which every deactivation would pay.
    if (!owner._hasRoutines) return;
    owner._hasRoutines = false;
    for (auto& r : _routines)
        if (r.owner == &owner) r.stopped = true;
    // A routine may deactivate its own owner, and a running coroutine must not be destroyed. In
    // that case the entry is only marked and a later sweep frees it.
    if (_resumeDepth == 0) SweepRoutines();
}

void Scene::SweepRoutines() {
    std::erase_if(_routines, [](RoutineEntry& r) {
        if (!r.stopped) return false;
        if (r.handle) r.handle.destroy();
        return true;
    });
}

void Scene::RunRoutines() {
    // Fixed up front: routines started during this pass have already run their first stretch in
    // AddRoutine.
    std::size_t n = _routines.size();
    ++_resumeDepth;
    for (std::size_t i = 0; i < n; ++i) {
        if (_routines[i].stopped) continue;
        Component* owner = _routines[i].owner.Get();
        if (!owner || !owner->isActiveAndEnabled()) {
            _routines[i].stopped = true;
            continue;
        }
        Routine::Handle h = _routines[i].handle;
        auto& p = h.promise();
        // With resumeAt at 2.0, a clock of 1.99995 is close enough to resume, while 1.9998 waits
        // for another frame.
        if (_time.frameCount <= p.suspendedFrame || _time.time + kWaitTolerance < p.resumeAt) continue;
        h.resume();
        if (h.done()) _routines[i].stopped = true;
    }
    --_resumeDepth;
    SweepRoutines();
}

// --- queries ----------------------------------------------------------------------------------

void Scene::Walk(bool includeInactive, const std::function<bool(Object&)>& visit) const {
    struct Walker {
        bool includeInactive;
        const std::function<bool(Object&)>& visit;
        bool Go(Object& o) const {
            if (!includeInactive && !o.activeInHierarchy()) return true;
            if (!visit(o)) return false;
            // Indexed with the size read again each time, so a visitor that appends children does
            // not invalidate the loop.
            for (std::size_t i = 0; i < o.children().size(); ++i)
                if (!Go(*o.children()[i])) return false;
            return true;
        }
    } walker{includeInactive, visit};
    for (std::size_t i = 0; i < _roots.size(); ++i)
        if (!walker.Go(*_roots[i])) return;
}

// --- per-type lists -----------------------------------------------------------------------------

void Scene::ComponentAdded(Component& c) {
    ++_additions;
    TypeList& list = _typeLists[&c.type()];
    list.items.push_back(&c);
    ++list.version;
}

void Scene::EnsureOrder() const {
    if (_orderVersion == _hierarchyVersion) return;
    uint64_t next = 0;
    // Pushed in reverse so that the first root, and below the first child, is popped first. Roots
    // A (children B, C) and D are numbered A 0, B 1, C 2, D 3.
    std::vector<Object*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->_order = next++;
        stack.insert(stack.end(), o->_children.rbegin(), o->_children.rend());
    }
    _nextOrder = next;
    _orderVersion = _hierarchyVersion;
}

const std::vector<Component*>& Scene::ComponentsOfType(const TypeInfo& type) const {
    TypeQuery& q = _typeQueries[&type];
    // A new type list may hold a type derived from the queried one, so the matching lists are
    // gathered again and the impossible sum forces a rebuild.
    if (q.typeCount != _typeLists.size()) {
        q.lists.clear();
        for (auto& [t, list] : _typeLists)
            if (t->IsA(type)) q.lists.push_back(&list);
        q.typeCount = _typeLists.size();
        q.versionSum = ~uint64_t(0);
    }
    uint64_t sum = 0;
    for (const TypeList* list : q.lists) sum += list->version;
    // Versions only grow, so for the same lists an equal sum means that none of them changed.
    if (sum == q.versionSum && q.hierarchyVersion == _hierarchyVersion) return q.sorted;

    q.sorted.clear();
    for (const TypeList* list : q.lists) q.sorted.insert(q.sorted.end(), list->items.begin(), list->items.end());
    if (q.sorted.size() > 1) {
        EnsureOrder();
        auto before = [](const Component* a, const Component* b) {
            const Object* oa = a->_object;
            const Object* ob = b->_object;
            if (oa != ob) return oa->_order < ob->_order;
            for (const auto& c : oa->_components) { // the object's own component order
                if (c.get() == a) return true;
                if (c.get() == b) return false;
            }
            return false;
        };
        // Components are mostly added in hierarchy order, so the check usually saves the sort.
        if (!std::is_sorted(q.sorted.begin(), q.sorted.end(), before))
            std::sort(q.sorted.begin(), q.sorted.end(), before);
    }
    q.versionSum = sum;
    q.hierarchyVersion = _hierarchyVersion;
    return q.sorted;
}

Object* Scene::FindObject(std::string_view name, bool includeInactive) const {
    Object* found = nullptr;
    Walk(includeInactive, [&](Object& o) {
        if (o.name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

// --- the frame --------------------------------------------------------------------------------

template <class Call> void Scene::RunHook(int list, Call call) {
    // Components that join during the pass wait in `joining` until it ends, so the list's storage
    // is stable here and the loop runs over a plain array; leaving only nulls a slot.
    HookList& h = _hooks[list];
    h.iterating = true;
    Component* const* items = h.items.data();
    const std::size_t n = h.items.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = items[i]) call(c);
    h.iterating = false;
    // Newcomers run from the next pass on; for physics that can be the next step of the same
    // frame.
    for (Component* c : h.joining) {
        if (c->_hookSlot[list] != -2) continue; // left again before the pass ended
        InsertInOrder(list, *c);
    }
    h.joining.clear();
}

void Scene::RunPendingStarts() {
    // Components created inside OnStart start in the same pass.
    while (!_pendingStarts.empty()) {
        // Moved out because OnStart may queue more components, which would otherwise grow the
        // vector being walked.
        auto batch = std::move(_pendingStarts);
        _pendingStarts.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even if the component is now disabled, so that enabling it later can queue
            // it again.
            c->_pendingStart = false;
            if (!c->_enabledCalled || c->_started) continue;
            c->_started = true;
            c->OnStart();
            // OnStart may have disabled the component. If it was also enabled again, it has
            // already joined, and the slot check makes this call do nothing.
            if (c->_enabledCalled) JoinHookLists(*c);
        }
    }
}

void Scene::Step(float realSeconds) {
    float dt = _time.fixedFrameDuration > 0 ? _time.fixedFrameDuration : realSeconds;
    _time.unscaledDeltaTime = dt;
    _time.unscaledTime += dt;
    for (auto& m : _modules) m->BeginFrame(*this);
    if (_paused) {
        _time.deltaTime = 0;
        // A paused frame ends here, so game time, frameCount, routines and queued destructions
        // stand still, though unscaled time has advanced.
        return;
    }
    _time.deltaTime = std::min(dt, _time.maxDeltaTime) * _time.timeScale;
    _time.time += _time.deltaTime;

    _physicsAccumulator += _time.deltaTime;
    int steps = 0;
    float frameDelta = _time.deltaTime;
    // Whole steps are taken and the rest carries over: with a step of 0.02 s, a 0.05 s frame runs
    // two and leaves 0.01 s. The small margin absorbs float rounding.
    while (_physicsAccumulator + 1e-6f >= _time.fixedDeltaTime && steps < kMaxPhysicsStepsPerFrame) {
        _time.inPhysicsStep = true;
        // Physics hooks that read deltaTime see the step length; the frame's own value is restored
        // after the loop.
        _time.deltaTime = _time.fixedDeltaTime;
        RunHook(kPhysicsList, [](Component* c) { c->OnPhysicsStep(); });
        for (auto& m : _modules) m->PhysicsStep(*this, _time.fixedDeltaTime);
        _time.fixedTime += _time.fixedDeltaTime;
        _physicsAccumulator -= _time.fixedDeltaTime;
        ++steps;
    }
    // Drops the backlog, so a long stall is not caught up over the following frames.
    if (steps == kMaxPhysicsStepsPerFrame) _physicsAccumulator = 0;
    _time.inPhysicsStep = false;
    _time.deltaTime = frameDelta;

    RunPendingStarts();
    RunHook(kFrameList, [](Component* c) { c->OnFrame(); });
    RunRoutines();
    RunHook(kLateList, [](Component* c) { c->OnLateFrame(); });
    for (auto& m : _modules) m->Render(*this);

    ProcessDestructions();
    for (int i = 0; i < 3; ++i) Compact(i);
    for (auto& m : _modules) m->EndFrame(*this);
    // Moved out first, so a callback that registers another one schedules it for the next frame's
    // end.
    auto callbacks = std::move(_endOfFrame);
    _endOfFrame.clear();
    for (auto& cb : callbacks) cb(*this);
    ++_time.frameCount;
}

void Scene::TakeMoved(std::vector<Ref<Object>>& out) {
    out.clear();
    // The swap hands over the list and keeps the caller's old storage for the next round of
    // changes.
    out.swap(_moved);
    for (const Ref<Object>& ref : out)
        if (Object* o = ref.Get()) o->transform()._queued = false;
}

void Scene::RunAtEndOfFrame(std::function<void(Scene&)> fn) { _endOfFrame.push_back(std::move(fn)); }

} // namespace platform
