#pragma once
// A tap heard on every press of a screen button (the UI event system's onButtonPress), before the
// button acts: the player hears that the press landed even when it only starts a fade or a load.
#include "audio/sound_feature.h"

namespace game {

class UiTapSoundLogic : public platform::Component {
  public:
    platform::AssetRef<SoundPreset> Tap;

    void OnStart() override; // the event system is in the scene by then, wherever it was placed
    void ButtonPress();
    static void Describe(platform::TypeBuilder<UiTapSoundLogic>& t);
};

} // namespace game
