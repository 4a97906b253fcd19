/*
 * Calls platform::TypeOf once for each listed sound, music, tap and vibration type and discards
 * the results, so the function matters only for what those calls do on the side; VibrationData has
 * no entry of its own.
 */
#include "audio/sound_types.h"

#include "audio/music_logic.h"
#include "audio/sound_feature.h"
#include "audio/ui_tap_sound_logic.h"
#include "audio/vibration_feature.h"

namespace game {

void RegisterSoundTypes() {
    platform::TypeOf<SoundSettings>();
    platform::TypeOf<SoundPreset>();
    platform::TypeOf<SoundObject>();
    platform::TypeOf<SoundSystem>();
    platform::TypeOf<SoundLogic>();
    platform::TypeOf<SoundStoreLogic>();
    platform::TypeOf<MusicLogic>();
    platform::TypeOf<UiTapSoundLogic>();
    platform::TypeOf<VibrationSettings>();
    platform::TypeOf<VibrationPreset>();
    platform::TypeOf<VibrationSystem>();
    platform::TypeOf<VibrationLogic>();
    platform::TypeOf<VibrationStoreLogic>();
}

} // namespace game
