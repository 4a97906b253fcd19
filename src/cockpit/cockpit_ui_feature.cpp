/*
 * Publishes the touch layer's fields by name. The settings lead to a preset and the preset to the
 * template; once the layer is built, the data points to its object, which leads on to the view and
 * its buttons.
 */
#include "cockpit/cockpit_ui_feature.h"

namespace game {

void CockpitUIView::Describe(platform::TypeBuilder<CockpitUIView>& t) {
    t.Field("ButtonSelectMode", &CockpitUIView::ButtonSelectMode);
    t.Field("ButtonBattleStart", &CockpitUIView::ButtonBattleStart);
}

void CockpitUIPreset::Describe(platform::TypeBuilder<CockpitUIPreset>& t) {
    t.Field("Template", &CockpitUIPreset::Template);
}

void CockpitUIObject::Describe(platform::TypeBuilder<CockpitUIObject>& t) {
    t.Field("Preset", &CockpitUIObject::Preset);
    t.Field("View", &CockpitUIObject::View);
}

void CockpitUISettings::Describe(platform::TypeBuilder<CockpitUISettings>& t) {
    t.Field("Preset", &CockpitUISettings::Preset);
}

void CockpitUIData::Describe(platform::TypeBuilder<CockpitUIData>& t) {
    t.Field("uiObj", &CockpitUIData::uiObj);
}

} // namespace game
