/*
 * Keeps the object tree, its active flags and its component lists consistent, and tells the scene
 * when they change. An object is active when its own flag and its parent's state both are;
 * RefreshActive carries a change down the tree, and both SetActive and SetParent end in it.
 */
#include "platform/scene/object.h"

#include "platform/scene/scene.h"

#include <algorithm>

namespace platform {

Object::Object(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

Object::~Object() = default;

Component* Object::Attach(std::unique_ptr<Component> c, const TypeInfo& type, uint8_t hookMask) {
    Component* raw = c.get();
    // The links, type and handle are filled in before the scene hears of the component, so hooks
    // run by the activation below can use them.
    raw->_object = this;
    raw->_type = &type;
    raw->_hookMask = hookMask;
    raw->_handle = handles::Allocate(raw);
    if (!type.instanceInit.empty()) InitInstance(type, type.componentSelf(raw)); // e.g. event names
    _components.push_back(std::move(c));
    _scene->ComponentAdded(*raw);
    if (_activeInHierarchy && !_scene->inBatch()) _scene->ComponentActivated(*raw);
    return raw;
}

Component* Object::AddComponent(const TypeInfo& type) {
    // Null for types without a factory, such as abstract ones.
    if (!type.createComponent) return nullptr;
    return Attach(std::unique_ptr<Component>(type.createComponent()), type, type.hookMask);
}

Component* Object::GetComponent(const TypeInfo& type) const {
    for (auto& c : _components)
        if (c->type().IsA(type)) return c.get();
    return nullptr;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void Object::RefreshActive(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // An unchanged result ends the walk, since the children depend on this object only through it.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Hooks may add or remove components and children: walk by index over what exists now.
    if (!_scene->inBatch()) {
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component& c = *_components[i];
            if (now)
                _scene->ComponentActivated(c);
            else
                _scene->ComponentDeactivated(c);
            if (_activeInHierarchy != now) return; // a hook flipped us back; that call finished the walk
        }
    }
    // A copy, because hooks run further down may change _children; the parent test skips children
    // that have moved away meanwhile.
    std::vector<Object*> kids = _children;
    for (Object* k : kids)
        if (k->_parent == this) k->RefreshActive(_activeInHierarchy);
}

int Object::siblingIndex() const {
    const auto& list = _parent ? _parent->_children : _scene->roots();
    auto it = std::find(list.begin(), list.end(), this);
    // -1 when the object is not in its parent's or the scene's list.
    return it == list.end() ? -1 : int(it - list.begin());
}

bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(this)) return; // would make a cycle
    // World values depend on the parent, so they are read before the links change.
    Vec3 wp = _transform.position();
    Quat wr = _transform.rotation();
    Vec3 ws = _transform.lossyScale();

    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    } else {
        _scene->RemoveRoot(this);
    }
    _parent = parent;
    if (parent)
        parent->_children.push_back(this);
    else
        _scene->AddRoot(this);
    _scene->HierarchyChanged();

    if (keepWorld) {
        if (parent) {
            const Transform& pt = parent->transform();
            Vec3 ps = pt.lossyScale();
            // World scale 6 under a parent scaled 2 gives local 3; on an axis where the parent's
            // scale is 0 the world value is kept, avoiding a division by zero.
            auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
            _transform.SetLocal(pt.InverseTransformPoint(wp), Inverse(pt.rotation()) * wr,
                                {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
        } else {
            _transform.SetLocal(wp, wr, ws);
        }
    } else {
        // The local values stay, but the world placement they lead to has changed with the parent.
        _transform.MarkDirty();
    }
    // Last, so that hooks see the finished hierarchy and placement.
    RefreshActive(parent ? parent->_activeInHierarchy : true);
}

Object* Object::FindChild(std::string_view childName) const {
    for (Object* c : _children) {
        if (c->_name == childName) return c;
        if (Object* f = c->FindChild(childName)) return f;
    }
    return nullptr;
}

} // namespace platform
