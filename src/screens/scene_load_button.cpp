/*
 * Turns the first click on a button into a scene change at the end of the frame; OnCreate binds
 * the button to LoadScene, where _requested drops later clicks.
 */
#include "screens/scene_load_button.h"

#include "platform/app/log.h"
#include "platform/assets/scene_manager.h"
#include "platform/app/optional_reference.h"

namespace game {

void SceneLoadButton::Describe(platform::TypeBuilder<SceneLoadButton>& t) {
    t.Field("button", &SceneLoadButton::button);
    t.Field("sceneName", &SceneLoadButton::sceneName);
    t.Operation("LoadScene", &SceneLoadButton::LoadScene);
}

void SceneLoadButton::OnCreate() {
    if (!button) button = GetComponent<platform::UIButton>();
    if (platform::UIButton* b = button.Get(); platform::Present(b, this, "button")) b->onClick.AddListener(this, &SceneLoadButton::LoadScene);
}

void SceneLoadButton::LoadScene() {
    if (_requested) return;
    _requested = true;
    platform::log::Info("Load scene " + sceneName);
    // Replacing the scene inside the click would destroy the objects whose handlers are running.
    scene().RunAtEndOfFrame([name = sceneName](platform::Scene& s) {
        // Works from the copied name and the scene passed in, so it does not touch the button
        // component that queued it.
        std::string error;
        if (!platform::SceneManager(s).LoadScene(name, &error)) platform::log::Error(error);
    });
}

} // namespace game
