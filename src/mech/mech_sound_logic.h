#pragma once
// What the campaign sounds like around the mech's status: the menu track while walking and between
// battles, the battle track from the battle button to the last kill, a sting when the level is lost,
// and the servo whine of the body while Aim and Battle turn it towards the battle point.
#include "audio/sound_feature.h"
#include "core/enums.h"

namespace game {

class MechSoundLogic : public platform::Component {
  public:
    platform::AssetRef<SoundPreset> MusicMenu;
    platform::AssetRef<SoundPreset> MusicBattle;
    platform::AssetRef<SoundPreset> SoundFail;
    platform::AssetRef<SoundPreset> SoundTurn; // a loop; its level follows the body's turn rate
    float TurnRateFull = 25; // degrees per second heard at the preset's full volume

    void OnCreate() override;
    void OnLateFrame() override;
    void MechStatusChanged(MechStatus status);
    static void Describe(platform::TypeBuilder<MechSoundLogic>& t);

    float TurnLevel() const { return _turnLevel; }

  private:
    void UpdateTurn(float dt);

    platform::Ref<SoundObject> _turnSound; // made on the first turn
    platform::Quat _lastRotation = platform::QuatIdentity;
    bool _haveRotation = false;
    float _turnLevel = 0; // 0..1, eased towards the turn rate's share of TurnRateFull
};

} // namespace game
