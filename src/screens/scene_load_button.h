#pragma once
// A button that leaves this scene for another one: the campaign's start page enters the top-down
// mode through it, and the top-down mode goes back to the campaign. The new scene replaces this one
// at the end of the frame of the click (scenes are parsed and checked at start-up, so the switch
// costs only building the new scene's objects).
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

#include <string>

namespace game {

class SceneLoadButton : public platform::Component {
  public:
    platform::Ref<platform::UIButton> button; // absent: the button on this object
    std::string sceneName;                    // assets/scenes/NAME.json

    void OnCreate() override;
    void LoadScene();
    static void Describe(platform::TypeBuilder<SceneLoadButton>& t);

  private:
    bool _requested = false; // a second click in the same frame loads nothing more
};

} // namespace game
