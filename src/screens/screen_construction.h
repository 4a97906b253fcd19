#pragma once
// The construction every screen feature shares. A screen's logic sits on a host object inside the
// screen canvas; placeholders under the host vanish at creation, Show builds a fresh view from the
// preset's template under a stretched UI object, and Hide destroys that object (the view with it).
// At most one view of a screen exists: a Show while the screen is up builds nothing more, so a
// repeated request can neither stack a second copy over the first nor orphan it.
#include "core/system.h"
#include "core/tools.h"
#include "platform/app/log.h"
#include "platform/assets/template.h"

namespace game::Screens {

// A copy of `view` under `parent`, placement reset, layout values kept, and its root's ViewT (added
// when the template's root carries none). Null, with a logged error, when there is no template:
// the screen then shows an empty layer instead of failing the frame.
template <class ViewT>
ViewT* InstantiateView(const platform::AssetRef<platform::Template>& view, platform::Object& parent,
                       std::string_view screenName) {
    if (!view) {
        platform::log::Error(std::string(screenName) + ": the preset has no view template");
        return nullptr;
    }
    platform::Object* o = platform::Instantiate(parent.scene(), *view, &parent);
    Tools::SetZero(*o);
    ViewT* v = o->GetComponent<ViewT>();
    return v ? v : o->AddComponent<ViewT>();
}

// The UI object of a screen: a child of `host` named after ObjectT and stretched over it, carrying
// ObjectT with `preset` and the view built from the preset's template.
template <class ObjectT, class ViewT, class PresetT>
ObjectT* Build(platform::Object& host, const platform::AssetRef<PresetT>& preset) {
    ObjectT* uiObj = Tools::AddUI<ObjectT>(&host);
    uiObj->Preset = preset;
    uiObj->View = InstantiateView<ViewT>(preset ? preset->Template : nullptr, uiObj->object(),
                                         platform::TypeOf<ObjectT>().name);
    return uiObj;
}

// The shared Show/Hide of a screen feature. Self derives from this and provides:
//   static platform::Ref<ObjectT>& Slot();   the XData field holding the shown object
//   void Shown(ObjectT&);                     wire the view's buttons, then the screen's own steps
//   void Hidden(ObjectT&);                    the screen's own steps before the object goes
// A screen with events of its own subscribes them in its OnCreate after calling this one's.
template <class Self, class SystemT, class ObjectT, class ViewT> class ScreenLogic : public platform::Component {
  public:
    void OnCreate() override {
        Tools::RemoveObjects(&object(), false);
        auto& events = SystemT::Events();
        events.Show.Subscribe(static_cast<ScreenLogic*>(this), &ScreenLogic::Show);
        events.Hide.Subscribe(static_cast<ScreenLogic*>(this), &ScreenLogic::Hide);
    }

    void Show() {
        if (present()) return;
        ObjectT* uiObj = Build<ObjectT, ViewT>(object(), SystemT::Settings().Preset);
        Self::Slot() = uiObj;
        _uiObject = uiObj;
        static_cast<Self*>(this)->Shown(*uiObj);
    }

    void Hide() {
        if (!present()) return;
        ObjectT* uiObj = _uiObject.Get();
        static_cast<Self*>(this)->Hidden(*uiObj);
        scene().Destroy(&uiObj->object());
    }

    // A view is up: built and not yet on its way out (a destroyed object lingers to the frame's end,
    // and a Show after a Hide in the same frame must build a new one).
    bool present() const {
        ObjectT* uiObj = _uiObject.Get();
        return uiObj && !uiObj->object().destroyMarked();
    }

  protected:
    void Shown(ObjectT&) {}
    void Hidden(ObjectT&) {}
    platform::Ref<ObjectT> _uiObject;
};

} // namespace game::Screens
