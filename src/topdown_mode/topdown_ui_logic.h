#pragma once
// The top-down mode's screen flow: the same screens as the campaign's (settings panel and level
// start on the start page, the in-level screen while playing, complete and fail at the end), keyed on
// the mode's own outcome instead of the mech's status. No cockpit layer. Stateless apart from the
// one-second wait before the complete screen and the hero's fall before the fail screen.
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"

namespace game {

class TopDownUILogic : public platform::Component {
  public:
    static constexpr float CompleteDelay = 1; // seconds from the last guard struck to the complete screen
    // The struck hero topples backwards over HeroFallTime seconds (easing out), lies still for
    // FailDelay more, then the fail screen comes up.
    static constexpr float HeroFallTime = 0.6f;
    static constexpr float FailDelay = 0.5f;
    static constexpr float HeroFallDegrees = 90;

    void OnCreate() override;
    void GameStartPage();
    void GameLevelStart();
    void GameLevelLoad();
    void LevelComplete();
    void LevelFail();
    static void Describe(platform::TypeBuilder<TopDownUILogic>&) {}

  private:
    platform::Routine ShowLevelComplete();
    platform::Routine ShowLevelFail();
};

} // namespace game
