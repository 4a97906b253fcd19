#pragma once
// The loading scene: loads "Game" in the background while a bar fills over speedLoading seconds.
// The bar follows the clock, not the load's progress.
#include "platform/assets/scene_manager.h"
#include "platform/reflect/asset.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

#include <memory>
#include <string>

namespace game {

struct LoaderSettings : platform::Asset {
    platform::AssetRef<platform::Asset> iconLoader; // image
    float speedLoading = 5;                         // seconds for the bar to fill; must be above 0
    static void Describe(platform::TypeBuilder<LoaderSettings>& t);
    // Empty when usable; otherwise "/field: expected …".
    std::string Problem() const;
};

struct LoaderData {
    float volume = 0;
    static void Describe(platform::TypeBuilder<LoaderData>& t);
};

struct LoaderView : platform::Component {
    platform::Ref<platform::UIImage> icon;
    platform::Ref<platform::UISlider> progressBar; // 0..1
    static void Describe(platform::TypeBuilder<LoaderView>& t);
};

struct LoaderFeature : platform::Component {
    platform::AssetRef<LoaderSettings> Settings;
    LoaderData Data;
    platform::Ref<LoaderView> View;
    static void Describe(platform::TypeBuilder<LoaderFeature>& t);
};

class LoaderLogic : public platform::Component {
  public:
    static constexpr const char* GameScene = "Game";

    void OnCreate() override; // hides the view
    void OnStart() override;  // starts the loading routine
    static void Describe(platform::TypeBuilder<LoaderLogic>& t);

    platform::Ref<game::LoaderFeature> LoaderFeature; // of this object, taken at creation

    // The bar's value at game time `now`: 0 at the start, 1 at the end, above 1 afterwards (shown
    // full). An empty window reads full.
    static float Progress(float start, float end, float now);

  private:
    platform::Routine Loading();
    float _timeLoaderStart = 0; // game clock, seconds
    float _timeLoaderEnd = 0;
    std::shared_ptr<platform::SceneLoadOperation> _operation;
};

// The passive loading screen: only looks up its view.
struct LoadingScreenSettings : platform::Asset {
    static void Describe(platform::TypeBuilder<LoadingScreenSettings>&) {}
};

struct LoadingScreenView : platform::Component {
    platform::AssetRef<LoadingScreenSettings> Settings;
    static void Describe(platform::TypeBuilder<LoadingScreenView>& t);
};

class LoadingScreenLogic : public platform::Component {
  public:
    void OnCreate() override;
    static void Describe(platform::TypeBuilder<LoadingScreenLogic>&) {}
    platform::Ref<game::LoadingScreenView> LoadingScreenView;
};

} // namespace game
