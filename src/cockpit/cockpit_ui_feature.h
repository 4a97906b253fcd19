#pragma once
// The cockpit's touch layer: a 2D layer over the cockpit view whose presses are cast as rays into the
// interior (the move button, the weapon panels), plus the battle-start button. Its behaviour is in
// cockpit_ui_logic.h.
#include "core/events.h"
#include "core/system.h"
#include "platform/assets/template.h"
#include "platform/ui/ui_components.h"

namespace game {

// On the root of the touch layer's template.
struct CockpitUIView : platform::Component {
    platform::Ref<platform::UIButton> ButtonSelectMode;  // the surface over the cockpit's controls
    platform::Ref<platform::UIButton> ButtonBattleStart; // acts only while aiming
    static void Describe(platform::TypeBuilder<CockpitUIView>& t);
};

struct CockpitUIPreset : platform::Asset {
    platform::AssetRef<platform::Template> Template; // root carries a CockpitUIView
    static void Describe(platform::TypeBuilder<CockpitUIPreset>& t);
};

// On the touch layer once it is built.
struct CockpitUIObject : platform::Component {
    platform::AssetRef<CockpitUIPreset> Preset;
    platform::Ref<CockpitUIView> View;
    static void Describe(platform::TypeBuilder<CockpitUIObject>& t);
};

struct CockpitUISettings : platform::Asset {
    platform::AssetRef<CockpitUIPreset> Preset;
    static void Describe(platform::TypeBuilder<CockpitUISettings>& t);
};

struct CockpitUIData {
    platform::Ref<CockpitUIObject> uiObj; // empty until the layer is built
    static void Describe(platform::TypeBuilder<CockpitUIData>& t);
};

class CockpitUISystem : public System<CockpitUISystem, CockpitUISettings, CockpitUIData, CockpitUIEvents> {
  public:
    static void Describe(platform::TypeBuilder<CockpitUISystem>& t) { DescribeSystem(t); }
};

} // namespace game
