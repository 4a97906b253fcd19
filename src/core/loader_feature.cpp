/*
 * Runs the loading scene: one routine starts the background load of the game scene, then wakes
 * once a frame to move the bar and look for the end of the load. OnCreate finds the feature that
 * the routine reads, so it has to come before OnStart. The bar and the load are independent: a
 * full bar does not end the routine, and a finished load does not wait for the bar.
 */
#include "core/loader_feature.h"

#include "platform/app/log.h"
#include "platform/app/optional_reference.h"

namespace game {

void LoaderSettings::Describe(platform::TypeBuilder<LoaderSettings>& t) {
    t.Field("iconLoader", &LoaderSettings::iconLoader);
    t.Field("speedLoading", &LoaderSettings::speedLoading).Range(0.01, 600);
}

std::string LoaderSettings::Problem() const {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(speedLoading > 0))
        return "/speedLoading: expected a loading time above 0 seconds, found " +
               std::to_string(speedLoading);
    return {};
}

void LoaderData::Describe(platform::TypeBuilder<LoaderData>& t) {
    t.Field("volume", &LoaderData::volume);
}

void LoaderView::Describe(platform::TypeBuilder<LoaderView>& t) {
    t.Field("icon", &LoaderView::icon);
    t.Field("progressBar", &LoaderView::progressBar).Required();
}

void LoaderFeature::Describe(platform::TypeBuilder<LoaderFeature>& t) {
    t.Field("Settings", &LoaderFeature::Settings);
    t.Field("Data", &LoaderFeature::Data);
    t.Field("View", &LoaderFeature::View);
}

void LoaderLogic::Describe(platform::TypeBuilder<LoaderLogic>& t) {
    t.RuntimeField("LoaderFeature", &LoaderLogic::LoaderFeature);
}

float LoaderLogic::Progress(float start, float end, float now) {
    // Also keeps the division below away from zero.
    if (!(end > start)) return 1;
    // For a window from 10 to 15, time 12 gives 1 - 3 / 5 = 0.4.
    return 1 - (end - now) / (end - start);
}

void LoaderLogic::OnCreate() {
    // The member hides the type of the same name inside this class, hence the game:: prefix.
    LoaderFeature = GetComponent<game::LoaderFeature>();
    // Without the feature or its view the game still loads, at the default pace, with no bar shown.
    if (platform::Present(LoaderFeature, this, "LoaderFeature") && platform::Present(LoaderFeature->View, LoaderFeature.Get(), "View"))
        LoaderFeature->View->object().SetActive(false);
}

void LoaderLogic::OnStart() {
    StartRoutine(Loading());
}

platform::Routine LoaderLogic::Loading() {
    game::LoaderFeature* feature = LoaderFeature.Get();
    platform::Ref<LoaderView> view = feature ? feature->View : nullptr;
    if (view) view->object().SetActive(true);
    // Without settings, a default-built LoaderSettings supplies its initial 5 seconds.
    float speed =
        feature && feature->Settings ? feature->Settings->speedLoading : LoaderSettings{}.speedLoading;
    _timeLoaderStart = scene().time().time;
    _timeLoaderEnd = _timeLoaderStart + speed;
    _operation = platform::SceneManager(scene()).LoadSceneAsync(GameScene);
    for (;;) {
        // Checked before the bar is touched, so the routine ends without another update. After a
        // failure the error is logged, the view is hidden and the load is not tried again.
        if (_operation->isDone()) {
            // A successful load replaces this scene at the end of the frame it finished in, so only a
            // failed one is seen here.
            if (!_operation->succeeded()) platform::log::Error(_operation->error());
            if (view) view->object().SetActive(false);
            co_return;
        }
        if (view && view->progressBar) // the bar is required of a loader view
            view->progressBar->value = Progress(_timeLoaderStart, _timeLoaderEnd, scene().time().time);
        // Gives the frame back; without it the loop would spin inside a single frame.
        co_await platform::NextFrame();
    }
}

void LoadingScreenView::Describe(platform::TypeBuilder<LoadingScreenView>& t) {
    t.Field("Settings", &LoadingScreenView::Settings);
}

void LoadingScreenLogic::OnCreate() {
    LoadingScreenView = GetComponent<game::LoadingScreenView>();
}

} // namespace game
