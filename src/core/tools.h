#pragma once
// Object utilities every feature uses: creating objects from templates, building screen elements,
// clearing a parent's children, finding descendants by name, copying a component's values,
// splitting text and clamping angles. Stateless.
#include "platform/assets/template.h"
#include "platform/reflect/copy.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

#include <string>
#include <string_view>
#include <vector>

namespace game::Tools {

using platform::Object;

// A copy of `source` under `parent` with its placement reset. With `active` true the copy is
// activated; with false it keeps the template's own active state.
Object* AddObject(const platform::Template& source, Object* parent, bool active);
// The same with a live object tree as the template.
Object* AddObject(Object& source, Object* parent, bool active);
// The template stored in the built-in resources under `objName`; nullptr (and a logged error) when
// there is none.
Object* AddObject(std::string_view objName, Object* parent, bool active);
// A new empty object under `parent`, placement reset.
Object* AddObject(Object* parent);

// Resets local position, rotation and scale.
void SetZero(Object& obj);

// T on a new object: an empty one with a T added (obj absent), a copy of the resource named `name`,
// or a copy of `obj`'s own object (a T added if the copy carries none).
template <class T> T* AddObject(T* obj, Object* parent, bool active) {
    Object* o;
    if (!obj) {
        o = AddObject(parent);
        if (active) o->SetActive(true);
    } else {
        o = AddObject(obj->object(), parent, active);
    }
    T* t = o->GetComponent<T>();
    return t ? t : o->AddComponent<T>();
}
template <class T> T* AddObject(std::string_view name, Object* parent, bool active) {
    Object* o = AddObject(name, parent, false);
    if (!o) return nullptr;
    if (active) o->SetActive(true);
    T* t = o->GetComponent<T>();
    return t ? t : o->AddComponent<T>();
}
template <class T> T* AddObject(Object* parent) { return AddObject<T>(static_cast<T*>(nullptr), parent, false); }

// A screen element of type T under `parent`: a copy of `obj`'s object keeping its layout values, or
// (obj absent) a new element named after T that stretches over the whole parent.
template <class T> T* AddUI(T* obj, Object* parent) {
    Object* o;
    if (obj) {
        o = platform::Instantiate(parent ? parent->scene() : *platform::Scene::Current(), obj->object(), parent);
    } else {
        o = (parent ? parent->scene() : *platform::Scene::Current()).CreateObject(platform::TypeOf<T>().name, parent);
        auto* rect = o->AddComponent<platform::UIRect>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->SetSizeDelta({0, 0});
    }
    SetZero(*o);
    T* t = o->GetComponent<T>();
    return t ? t : o->AddComponent<T>();
}
template <class T> T* AddUI(Object* parent) { return AddUI<T>(static_cast<T*>(nullptr), parent); }

// Deactivates and destroys every child of `root`: at once (10 passes) when `immediate`, else at the
// end of the frame (1 pass).
void RemoveObjects(Object* root, bool immediate);

// `obj` itself or its first descendant (inactive ones too, depth first) named exactly `childName`.
Object* FindChild(Object* obj, std::string_view childName);
// The same walk; the first whose name contains `childName`.
Object* ContainsChild(Object* obj, std::string_view childName);

// Copies every registered field of `source` onto the component of the same type on `destination`
// (added when missing). The destination object's name is left alone.
template <class T> T* CopyComponent(const T& source, Object& destination) {
    T* d = destination.GetComponent<T>();
    if (!d) d = destination.AddComponent<T>();
    const platform::TypeInfo& type = source.type();
    platform::CopyFields(type, type.componentSelf(const_cast<T*>(&source)), type.componentSelf(d));
    return d;
}

// Splits at every occurrence of `split`, keeping empty pieces. An empty separator gives one piece.
std::vector<std::string> ParseStr(std::string_view data, std::string_view split);

// Keeps `angle` inside [min, max] moved by whole turns to the window nearest the angle.
float ClampAngle(float angle, float min, float max);

} // namespace game::Tools
