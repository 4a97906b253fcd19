#pragma once
// Scene objects: a name, an active flag, a layer (0-31), a parent, ordered children, a transform and
// ordered components. Objects and components are owned by the scene; hold them through Ref<T>.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int layer() const { return _layer; }
    void SetLayer(int layer) {
        _layer = layer & 31;
        _transform.NotifyWatchers();
    }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Activating runs OnCreate (first time) and OnEnable of the subtree's components; deactivating
    // runs OnDisable and ends their routines.
    void SetActive(bool active);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Object* parent() const { return _parent; }
    const std::vector<Object*>& children() const { return _children; }
    int siblingIndex() const;
    // Moves under `parent` (nullptr: a root), last among its children. With keepWorld the world
    // placement is preserved; otherwise the local values are kept.
    void SetParent(Object* parent, bool keepWorld = true);
    bool IsChildOf(const Object* ancestor) const; // true for itself too

    Scene& scene() const { return *_scene; }
    Handle handle() const { return _handle; }
    bool destroyMarked() const { return _destroyMarked; }

    template <class T> T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Types match through their registered descriptions (TypeBuilder::Base), not RTTI: a component
    // type derived from another component type must name it as its base to be found as one.
    template <class T> T* GetComponent() const {
        static_assert(std::is_base_of_v<Component, T>);
        const TypeInfo& type = TypeOf<T>();
        for (auto& c : _components)
            if (c->type().IsA(type)) return static_cast<T*>(c.get());
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T> void GetComponents(std::vector<T*>& out) const {
        static_assert(std::is_base_of_v<Component, T>);
        const TypeInfo& type = TypeOf<T>();
        for (auto& c : _components)
            if (c->type().IsA(type)) out.push_back(static_cast<T*>(c.get()));
    }
    template <class T> T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // Depth first, this object first; inactive descendants only with includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Object* c : _children)
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (Object* c : _children) c->GetComponentsInChildren(out, includeInactive);
    }
    // First descendant (not this object) with exactly this name, inactive ones included, depth first.
    Object* FindChild(std::string_view childName) const;

private:
    friend class Scene;
    friend class Component;
    Object(Scene& scene, std::string name);
    Component* Attach(std::unique_ptr<Component> c, const TypeInfo& type, uint8_t hookMask);
    void RefreshActive(bool parentActive);

    Scene* _scene;
    std::string _name;
    Handle _handle;
    // Hierarchy links beside the transform's hot head: moving an object reads them and its
    // transform's flags and local position, two cache lines instead of four.
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false; // set when placed in the scene
    bool _destroyMarked = false;
    bool _dying = false;      // taken by the running destruction pass
    bool _sweepLists = false; // survives the pass but holds a child or component it removes
    bool _kept = false;
    std::size_t _storageIndex = 0; // position in the scene's object storage
    uint64_t _order = 0;           // rank in hierarchy order; valid while the scene's numbering is
};

} // namespace platform
