/*
 * Creates, clears and searches scene objects, with two plain helpers for text and angles. The
 * AddObject overloads for a template, a live object or nothing end in Finish, which resets the
 * placement and can activate the result; the overload taking a resource name loads the template
 * first and passes it on. Both name searches share the recursive FindFirst and differ only in the
 * test they hand it. No state is kept between calls.
 */
#include "core/tools.h"

#include "platform/app/log.h"
#include "platform/assets/asset_database.h"

#include <cmath>
#include <functional>

namespace game::Tools {

namespace {
// With a null parent the current scene is dereferenced, so one must exist by then.
platform::Scene& SceneOf(Object* parent) { return parent ? parent->scene() : *platform::Scene::Current(); }

Object* Finish(Object* o, bool active) {
    if (!o) return nullptr;
    SetZero(*o);
    if (active) o->SetActive(true);
    return o;
}

Object* FindFirst(Object* obj, const std::function<bool(const std::string&)>& match) {
    if (!obj) return nullptr;
    if (match(obj->name())) return obj;
    for (Object* c : obj->children())
        if (Object* f = FindFirst(c, match)) return f;
    return nullptr;
}
} // namespace

void SetZero(Object& obj) { obj.transform().SetLocal(platform::Vec3(0), platform::QuatIdentity, platform::Vec3(1)); }

Object* AddObject(const platform::Template& source, Object* parent, bool active) {
    return Finish(platform::Instantiate(SceneOf(parent), source, parent), active);
}

Object* AddObject(Object& source, Object* parent, bool active) {
    return Finish(platform::Instantiate(SceneOf(parent), source, parent), active);
}

Object* AddObject(std::string_view objName, Object* parent, bool active) {
    std::string error;
    auto tmpl = platform::Resources::Load<platform::Template>(objName, &error);
    if (!tmpl) {
        platform::log::Error(error);
        return nullptr;
    }
    return AddObject(*tmpl, parent, active);
}

Object* AddObject(Object* parent) { return Finish(SceneOf(parent).CreateObject("New Object", parent), false); }

void RemoveObjects(Object* root, bool immediate) {
    if (!root) return;
    // Each pass lists the children afresh, so a later immediate pass also takes those that
    // appeared during an earlier one.
    for (int pass = 0; pass < (immediate ? 10 : 1); ++pass) {
        // The loop walks a copy of references, so destroying a child cannot disturb it, and a
        // child already gone reads as null and is skipped.
        std::vector<platform::Ref<Object>> children(root->children().begin(), root->children().end());
        for (auto& ref : children) {
            Object* child = ref.Get();
            if (!child) continue;
            child->SetActive(false);
            if (immediate)
                child->scene().DestroyImmediate(child);
            else
                child->scene().Destroy(child);
        }
    }
}

Object* FindChild(Object* obj, std::string_view childName) {
    return FindFirst(obj, [&](const std::string& n) { return n == childName; });
}

Object* ContainsChild(Object* obj, std::string_view childName) {
    return FindFirst(obj, [&](const std::string& n) { return n.find(childName) != std::string::npos; });
}

std::vector<std::string> ParseStr(std::string_view data, std::string_view split) {
    std::vector<std::string> pieces;
    if (split.empty()) {
        pieces.emplace_back(data);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t at; (at = data.find(split, start)) != std::string_view::npos; start = at + split.size())
        pieces.emplace_back(data.substr(start, at - start));
    // The rest is added even when empty: "a,,b" split at "," gives "a", "", "b", and "a," gives
    // "a", "".
    pieces.emplace_back(data.substr(start));
    return pieces;
}

float ClampAngle(float angle, float min, float max) {
    if (!std::isfinite(angle)) return (min + max) * 0.5f; // no whole turn brings it into the range
    // Lower edge of the full turn centred on the range. For [-30, 60] it is -165; an angle of 200
    // lies one turn above it, so shift is 360, the range becomes [330, 420] and the result 330,
    // not brought back to -30.
    float c = (min + max) * 0.5f - 180.0f;
    // Whole turns counted in float: an int overflows for angles past about 7.7e11 degrees.
    float shift = 360.0f * std::floor((angle - c) / 360.0f);
    return std::min(std::max(angle, shift + min), shift + max);
}

} // namespace game::Tools
