#include "view/light_feature.h"

namespace game {

void LightRef::Describe(platform::TypeBuilder<LightRef>& t) {
    t.Field("light", &LightRef::light);
}

void LightPreset::Describe(platform::TypeBuilder<LightPreset>& t) {
    t.Field("Ref", &LightPreset::Ref);
    t.Field("color", &LightPreset::color);
    t.Field("height", &LightPreset::height);
    t.Field("rotate", &LightPreset::rotate);
}

void LightObject::Describe(platform::TypeBuilder<LightObject>& t) {
    t.Field("Preset", &LightObject::Preset);
    t.Field("Ref", &LightObject::Ref);
}

void LightData::Describe(platform::TypeBuilder<LightData>& t) {
    t.Field("lightObject", &LightData::lightObject);
}

void LightSystem::Describe(platform::TypeBuilder<LightSystem>& t) {
    t.Field("Settings", &LightSystem::Settings);
    t.Field("Data", &LightSystem::Data);
}

void LightPreviewLogic::Describe(platform::TypeBuilder<LightPreviewLogic>& t) {
    t.RuntimeField("_lightSystem", &LightPreviewLogic::_lightSystem);
}

void LightPreviewLogic::Preview() {
    if (!_lightSystem) _lightSystem = GetComponent<LightSystem>();
    LightSystem* system = _lightSystem.Get();
    if (!system) return;
    if (!system->Data.lightObject) system->Data.lightObject = scene().FindFirst<LightObject>();
    LightObject* rig = system->Data.lightObject.Get();
    LightRef* ref = rig ? rig->Ref.Get() : nullptr;
    platform::Light* light = ref ? ref->light.Get() : nullptr;
    if (!light || !rig->Preset) return;
    light->color = rig->Preset->color;
    light->transform().SetLocalEulerAngles(platform::Vec3(rig->Preset->height, rig->Preset->rotate, 0));
}

} // namespace game
