// Destruction passes (see Scene::Destroy): mark, run the handlers, then one sweep that compacts
// every list holding what died once, rather than searching each list for each object. A level's
// merged pieces (tens of thousands of children of one root) go in one pass this way; one search
// and one front erase per piece made that pass quadratic.
#include "platform/scene/scene.h"

#include <algorithm>

namespace platform {

void Scene::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        _delayedDestroys.emplace_back(Ref<Object>(o), delay);
        return;
    }
    if (o->_destroyMarked) return;
    o->_destroyMarked = true;
    _destroyQueue.emplace_back(o);
}

void Scene::Destroy(Component* c) {
    if (!c || c->_destroyMarked) return;
    c->_destroyMarked = true;
    _componentDestroyQueue.emplace_back(c);
}

void Scene::DestroyImmediate(Object* o) {
    if (o) DestroyNow({Ref<Object>(o)});
}

void Scene::Clear() {
    std::vector<Ref<Object>> doomed;
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it)
        if (!(*it)->_kept) doomed.emplace_back(*it);
    DestroyNow(std::move(doomed));
}

void Scene::ProcessDestructions() {
    for (auto& [ref, remaining] : _delayedDestroys) {
        remaining -= _time.deltaTime;
        if (remaining <= 0)
            if (Object* o = ref.Get()) Destroy(o);
    }
    std::erase_if(_delayedDestroys, [](auto& d) { return d.second <= 0 || !d.first; });

    // OnDestroy handlers may destroy more: each round is a pass of its own, until nothing is left.
    while (!_componentDestroyQueue.empty() || !_destroyQueue.empty()) {
        auto comps = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        auto objs = std::move(_destroyQueue);
        _destroyQueue.clear();
        DestroyNow(std::move(objs), std::move(comps));
    }
}

void Scene::DestroyNow(std::vector<Ref<Object>> objects, std::vector<Ref<Component>> components) {
    if (_destroying) {
        // Freeing now would pull objects from under the running handlers.
        _destroyAfterPass.insert(_destroyAfterPass.end(), objects.begin(), objects.end());
        _componentDestroyQueue.insert(_componentDestroyQueue.end(), components.begin(), components.end());
        return;
    }
    DestroyPass(objects, components);
    while (!_destroyAfterPass.empty()) {
        auto next = std::move(_destroyAfterPass);
        _destroyAfterPass.clear();
        DestroyPass(next, {});
    }
}

void Scene::DestroyPass(const std::vector<Ref<Object>>& objects,
                        const std::vector<Ref<Component>>& components) {
    std::vector<Object*> doomed; // every object of the pass once, each marked subtree in preorder
    std::vector<Object*> stack;
    auto take = [&](Object* top) {
        stack.push_back(top);
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            if (o->_dying) continue; // taken with an earlier mark of this pass
            o->_dying = true;
            o->_destroyMarked = true;
            doomed.push_back(o);
            stack.insert(stack.end(), o->_children.rbegin(), o->_children.rend());
        }
    };
    std::vector<Component*> dead; // every component of the pass once, in the order handled
    auto gather = [&](Object* o) {
        for (auto& c : o->_components) {
            if (c->_dying) continue;
            c->_dying = true;
            c->_destroyMarked = true;
            dead.push_back(c.get());
        }
    };

    // Everything is marked before the first handler runs, so that every handler sees the same pass.
    std::vector<std::pair<std::size_t, std::size_t>> spans; // of `doomed`, one per marked object
    for (const Ref<Object>& ref : objects) {
        Object* o = ref.Get();
        if (!o || o->_dying) continue;
        const std::size_t from = doomed.size();
        take(o);
        spans.emplace_back(from, doomed.size());
    }
    std::vector<Component*> alone;
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        if (!c || c->_dying) continue;
        c->_dying = true;
        c->_destroyMarked = true;
        alone.push_back(c);
    }

    _destroying = true;
    const auto structure = [this] { return std::pair(_additions, _hierarchyVersion); };
    const auto before = structure();
    for (Component* c : alone) { // each on its own, as it was marked
        dead.push_back(c);
        RunDestroyHandlers(dead, dead.size() - 1);
    }
    for (auto [from, to] : spans) {
        const std::size_t first = dead.size();
        for (std::size_t i = from; i < to; ++i)
            gather(doomed[i]);
        RunDestroyHandlers(dead, first);
    }
    // What the handlers put under the pass's objects dies with them, after its own handlers. Only
    // created or moved objects and added components can be new, so most passes skip the rescan.
    for (auto seen = before; structure() != seen;) {
        seen = structure();
        for (std::size_t i = 0; i < doomed.size(); ++i)
            for (Object* child : doomed[i]->_children)
                if (!child->_dying) take(child);
        const std::size_t first = dead.size();
        for (Object* o : doomed)
            gather(o);
        RunDestroyHandlers(dead, first);
    }
    SweepDestroyed(doomed, dead);
    _destroying = false;
}

void Scene::RunDestroyHandlers(const std::vector<Component*>& dead, std::size_t from) {
    const std::size_t to = dead.size();
    for (std::size_t i = from; i < to; ++i)
        ComponentDeactivated(*dead[i]);
    for (std::size_t i = from; i < to; ++i) {
        Component* c = dead[i];
        if (c->_created) {
            c->_created = false;
            c->OnDestroy();
        }
        for (auto& m : _modules)
            m->ComponentDestroyed(*this, *c);
    }
}

void Scene::SweepDestroyed(const std::vector<Object*>& doomed, const std::vector<Component*>& dead) {
    bool routines = false;
    for (Component* c : dead) {
        LeaveHookLists(*c); // O(1): leaves a hole, compacted at the end of the frame
        routines = routines || c->_hasRoutines;
        handles::Release(c->_handle);
    }
    if (routines) { // their owners' handles are released: each dying owner reads absent now
        for (auto& r : _routines)
            if (!r.owner) r.stopped = true;
        if (_resumeDepth == 0) SweepRoutines();
    }
    RemoveFromTypeLists(dead);

    // Survivors holding a child or a component that dies: each list compacted once.
    std::vector<Object*> holders;
    bool roots = false;
    auto hold = [&](Object* o) {
        if (o->_sweepLists) return;
        o->_sweepLists = true;
        holders.push_back(o);
    };
    for (Object* o : doomed) {
        handles::Release(o->_handle);
        if (!o->_parent)
            roots = true;
        else if (!o->_parent->_dying)
            hold(o->_parent); // also one moved out from under the pass by a handler
    }
    for (Component* c : dead)
        if (!c->_object->_dying) hold(c->_object);


    auto dying = [](const auto& item) { return item->_dying; };
    if (roots) std::erase_if(_roots, dying);
    for (Object* o : holders) {
        o->_sweepLists = false;
        std::erase_if(o->_children, dying);
        std::erase_if(o->_components, dying); // frees the ones destroyed alone
    }
    // Children before parents (each object frees its components); storage slots are swap-removed.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const std::size_t i = (*it)->_storageIndex;
        std::swap(_objects[i], _objects.back());
        _objects[i]->_storageIndex = i;
        _objects.pop_back();
    }
}

void Scene::RemoveFromTypeLists(const std::vector<Component*>& dead) {
    // A list that loses a few is searched for them from the back, where the newest are (a bullet,
    // an effect); one that loses more is compacted in one pass.
    constexpr std::size_t kSearchUpTo = 8;
    std::vector<TypeList*> listOf;
    std::vector<TypeList*> touched;
    listOf.reserve(dead.size());
    for (Component* c : dead) {
        TypeList& list = _typeLists[&c->type()];
        if (list.dying++ == 0) touched.push_back(&list);
        listOf.push_back(&list);
    }
    for (std::size_t i = 0; i < dead.size(); ++i) {
        std::vector<Component*>& items = listOf[i]->items;
        if (listOf[i]->dying > kSearchUpTo) continue;
        auto it = std::find(items.rbegin(), items.rend(), dead[i]);
        if (it != items.rend()) items.erase(std::next(it).base());
    }
    for (TypeList* list : touched) {
        if (list->dying > kSearchUpTo) std::erase_if(list->items, [](Component* c) { return c->_dying; });
        list->dying = 0;
        ++list->version;
    }
}

} // namespace platform
