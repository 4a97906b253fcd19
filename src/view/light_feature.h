#pragma once
// The scene's main light rig and its preview: outside play the light takes its preset's colour and
// angles, so designers see the preset's values in the scene.
#include "core/events.h"
#include "core/feature_events.h"
#include "platform/assets/template.h"
#include "platform/render/render_components.h"

namespace game {

struct LightRef : platform::Component {
    platform::Ref<platform::Light> light;
    static void Describe(platform::TypeBuilder<LightRef>& t);
};

struct LightPreset : platform::Asset {
    platform::AssetRef<platform::Template> Ref; // a LightRef template
    platform::Color color{1, 1, 1, 1};
    float height = 60;  // degrees of pitch, 20..90 in the editor
    float rotate = -45; // degrees of yaw, -180..180 in the editor
    static void Describe(platform::TypeBuilder<LightPreset>& t);
};

struct LightObject : platform::Component {
    platform::AssetRef<LightPreset> Preset;
    platform::Ref<LightRef> Ref;
    static void Describe(platform::TypeBuilder<LightObject>& t);
};

struct LightSettings : platform::Asset {
    static void Describe(platform::TypeBuilder<LightSettings>&) {}
};

struct LightData {
    platform::Ref<LightObject> lightObject; // the main light rig
    static void Describe(platform::TypeBuilder<LightData>& t);
};

// The feature form: reached through its scene object, not class-wide.
struct LightSystem : platform::Component, FeatureEvents<LightEvents> {
    platform::AssetRef<LightSettings> Settings;
    LightData Data;
    static void Describe(platform::TypeBuilder<LightSystem>& t);
};

class LightLogic : public platform::Component {
  public:
    static void Describe(platform::TypeBuilder<LightLogic>&) {}
};

// On the LightSystem's object. Like the camera preview it has no frame hook: the edit-mode loop
// (view/preview.h) calls Preview.
class LightPreviewLogic : public platform::Component {
  public:
    void Preview();
    static void Describe(platform::TypeBuilder<LightPreviewLogic>& t);

  private:
    platform::Ref<LightSystem> _lightSystem;
};

} // namespace game
