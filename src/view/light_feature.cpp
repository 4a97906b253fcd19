/*
 * Declares the fields of the light rig's types and applies a preset's colour and angles to the
 * scene's light. LightPreviewLogic gets from its LightSystem to the rig, then to the LightRef and
 * the light, and does nothing if a link is absent.
 */
#include "view/light_feature.h"

namespace game {

void LightRef::Describe(platform::TypeBuilder<LightRef>& t) {
    t.Field("light", &LightRef::light).Required();
}

void LightPreset::Describe(platform::TypeBuilder<LightPreset>& t) {
    t.Field("Ref", &LightPreset::Ref);
    t.Field("color", &LightPreset::color).Range(0, 1);
    t.Field("height", &LightPreset::height).Range(-90, 90);
    t.Field("rotate", &LightPreset::rotate).Range(-360, 360);
}

void LightObject::Describe(platform::TypeBuilder<LightObject>& t) {
    t.Field("Preset", &LightObject::Preset);
    t.Field("Ref", &LightObject::Ref).Required();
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
    // The system is looked up on this same object and kept, so later passes skip the search.
    if (!_lightSystem) _lightSystem = GetComponent<LightSystem>();
    LightSystem* system = _lightSystem.Get();
    if (!system) return; // a preview logic placed without its light system: nothing to preview
    // A rig already set in the data wins; the scene is searched only when there is none.
    if (!system->Data.lightObject) system->Data.lightObject = scene().FindFirst<LightObject>();
    LightObject* rig = system->Data.lightObject.Get();
    LightRef* ref = rig ? rig->Ref.Get() : nullptr;
    platform::Light* light = ref ? ref->light.Get() : nullptr;
    // A light can only have come through a rig, so testing it first makes the rig->Preset read
    // valid.
    if (!light || !rig->Preset) return; // no light rig in this scene, or one without a preset to preview
    light->color = rig->Preset->color;
    // Pitch about x, yaw about y and no roll, relative to the light's parent.
    light->transform().SetLocalEulerAngles(platform::Vec3(rig->Preset->height, rig->Preset->rotate, 0));
}

} // namespace game
