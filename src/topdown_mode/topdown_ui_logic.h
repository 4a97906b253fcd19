#pragma once
// The top-down mode's screen flow: the same screens as the campaign's (settings panel and level
// start on the start page, the in-level screen while playing, complete and fail at the end), keyed on
// the mode's own outcome instead of the mech's status. No cockpit layer. Stateless apart from the
// one-second wait before the complete screen.
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"

namespace game {

class TopDownUILogic : public platform::Component {
  public:
    static constexpr float CompleteDelay = 1; // seconds from the last guard struck to the complete screen

    void OnCreate() override;
    void GameStartPage();
    void GameLevelStart();
    void GameLevelLoad();
    void LevelComplete();
    void LevelFail();
    static void Describe(platform::TypeBuilder<TopDownUILogic>&) {}

  private:
    platform::Routine ShowLevelComplete();
};

} // namespace game
