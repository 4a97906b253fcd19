#pragma once
// Optional references read at run time:
//
//   if (!Present(rig, this, "CameraRig")) return;
//
// An absent one is logged once per component and field ("CameraLogic on Main Camera: optional
// reference CameraRig is not set") and the caller skips what needed it, as before. References a
// feature cannot do without are flagged `.Required()` and are load errors instead; a reference
// that is legitimately absent in normal play (a unit without a weapon) keeps a plain check.
namespace platform {

class Component;

namespace detail {
void LogAbsentReference(const Component& owner, const char* field);
}

// `reference` is anything that tests false when unset: a Ref<>, an AssetRef<>, a raw pointer.
// `field` must outlive the process (a string literal): it is kept to log once.
template <class R> bool Present(const R& reference, const Component* owner, const char* field) {
    if (reference) return true;
    detail::LogAbsentReference(*owner, field);
    return false;
}

} // namespace platform
