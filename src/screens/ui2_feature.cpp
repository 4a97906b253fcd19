/*
 * Answers show and hide requests for views by changing their rectangle offsets and active state.
 * Creation hides the children and subscribes to the feature's events; after that, a view's first
 * showing adds a record of its offsets, and hiding looks that record up to restore them. The
 * records sit in the UI2Feature on the same object, so the logic does nothing without it.
 */
#include "screens/ui2_feature.h"

#include "platform/app/log.h"

namespace game {

void UI2Component::Describe(platform::TypeBuilder<UI2Component>& t) {
    t.Field("view", &UI2Component::view);
    t.Field("rt", &UI2Component::rt);
    t.Field("offsetMin", &UI2Component::offsetMin).Range(-100000, 100000);
    t.Field("offsetMax", &UI2Component::offsetMax).Range(-100000, 100000);
}

void UI2Data::Describe(platform::TypeBuilder<UI2Data>& t) { t.Field("views", &UI2Data::views); }

void UI2Feature::Describe(platform::TypeBuilder<UI2Feature>& t) {
    t.Field("Settings", &UI2Feature::Settings);
    t.Field("Data", &UI2Feature::Data);
}

void UI2Logic::Describe(platform::TypeBuilder<UI2Logic>& t) {
    t.RuntimeField("_ui2Feature", &UI2Logic::_ui2Feature);
}

void UI2Logic::OnCreate() {
    UI2Feature* feature = GetComponent<UI2Feature>();
    if (!feature) {
        platform::log::Error("UI2Logic on " + object().name() + ": no UI2Feature on the same object");
        return;
    }
    _ui2Feature = feature;
    // Records left from before are dropped, so the next showing of a view measures its offsets
    // anew.
    feature->Data.views = {};
    // The list is copied, so the loop stays valid even if switching a child off changes the
    // parent's children.
    std::vector<platform::Object*> children = object().children();
    for (platform::Object* child : children) child->SetActive(false);
    feature->Events().ShowView.Subscribe(this, &UI2Logic::ShowView);
    feature->Events().HideView.Subscribe(this, &UI2Logic::HideView);
}

// The result points into the vector, so it must not be kept across a push_back, which may move the
// records.
UI2Component* UI2Logic::Find(platform::Object* view) {
    UI2Feature* feature = _ui2Feature.Get();
    if (!feature || !view) return nullptr;
    for (UI2Component& record : feature->Data.views)
        if (record.view == view) return &record;
    return nullptr;
}

void UI2Logic::ShowView(platform::Object* view) {
    UI2Feature* feature = _ui2Feature.Get();
    if (!feature || !view) return;
    UI2Component* record = Find(view);
    // Offsets are taken only when no record exists. A view parked at offsetMin (1080, 0) is stored
    // so and then set to (0, 0); measuring again on a second show would store the zeros and lose
    // the parked place.
    if (!record) {
        UI2Component fresh;
        fresh.view = view;
        fresh.rt = view->GetComponent<platform::UIRect>();
        if (platform::UIRect* rt = fresh.rt.Get()) {
            fresh.offsetMin = rt->offsetMin;
            fresh.offsetMax = rt->offsetMax;
        }
        feature->Data.views.push_back(fresh);
        record = &feature->Data.views.back();
    }
    // A view without a rectangle covers its parent already; there is nothing to pin.
    if (platform::UIRect* rt = record->rt.Get()) {
        rt->offsetMin = {0, 0};
        rt->offsetMax = {0, 0};
    }
    view->SetActive(true);
}

void UI2Logic::HideView(platform::Object* view) {
    UI2Component* record = Find(view);
    // A view that was never shown has no record, so the request leaves it untouched, even if it is
    // active.
    if (!record) return;
    if (platform::UIRect* rt = record->rt.Get()) {
        rt->offsetMin = record->offsetMin;
        rt->offsetMax = record->offsetMax;
    }
    view->SetActive(false);
}

} // namespace game
