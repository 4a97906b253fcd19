#pragma once
// The view manager: views stretched over their parent, shown and hidden by request. Showing a view
// pins its rectangle to its anchors (offsets zero); hiding it puts back the offsets it had when it
// was first shown, so a designer can park views off-screen in the layout and still have them fill
// the screen while shown.
#include "core/events.h"
#include "core/feature_events.h"
#include "platform/reflect/asset.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

#include <vector>

namespace game {

struct UI2Settings : platform::Asset {
    static void Describe(platform::TypeBuilder<UI2Settings>&) {}
};

// One view shown at least once, with the offsets its rectangle had then.
struct UI2Component {
    platform::Ref<platform::Object> view;
    platform::Ref<platform::UIRect> rt;
    platform::Vec2 offsetMin{0};
    platform::Vec2 offsetMax{0};
    static void Describe(platform::TypeBuilder<UI2Component>& t);
};

struct UI2Data {
    std::vector<UI2Component> views;
    static void Describe(platform::TypeBuilder<UI2Data>& t);
};

// Found by UI2Logic on the same object; one per view manager, so its records are fields rather than
// class-wide accessors.
class UI2Feature : public platform::Component, public FeatureEvents<UI2Events> {
  public:
    platform::AssetRef<UI2Settings> Settings;
    UI2Data Data;

    // Shows (hides) the object of the first live T in the scene. Without one there is nothing to
    // show and nothing is raised.
    template <class T> void ShowView() {
        if (T* view = scene().FindFirst<T>()) Raise().ShowView(&view->object());
    }
    template <class T> void HideView() {
        if (T* view = scene().FindFirst<T>()) Raise().HideView(&view->object());
    }

    static void Describe(platform::TypeBuilder<UI2Feature>& t);
};

class UI2Logic : public platform::Component {
  public:
    void OnCreate() override;
    void ShowView(platform::Object* view);
    void HideView(platform::Object* view);
    static void Describe(platform::TypeBuilder<UI2Logic>& t);

  private:
    UI2Component* Find(platform::Object* view);
    platform::Ref<UI2Feature> _ui2Feature;
};

} // namespace game
