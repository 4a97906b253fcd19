/*
 * Hooks the current UI event system's button press on start and answers each press by raising the
 * Tap preset; without an event system nothing is hooked.
 */
#include "audio/ui_tap_sound_logic.h"

#include "platform/ui/ui_components.h"

namespace game {

void UiTapSoundLogic::Describe(platform::TypeBuilder<UiTapSoundLogic>& t) {
    t.Field("Tap", &UiTapSoundLogic::Tap);
}

void UiTapSoundLogic::OnStart() {
    if (platform::UIEventSystem* events = platform::UIEventSystem::Current())
        events->onButtonPress.AddListener(this, &UiTapSoundLogic::ButtonPress);
}

void UiTapSoundLogic::ButtonPress() {
    SoundSystem::Raise().PlaySoundPreset(Tap.get());
}

} // namespace game
