#include "mech/mech_sound_logic.h"

#include "core/tools.h"
#include "mech/mech_feature.h"
#include "platform/app/optional_reference.h"

#include <algorithm>

namespace game {

namespace {
// The turn sound eases in and out over about 0.15 s: a body starting or stopping its turn is heard
// swelling and dying away, never clicking on or off.
constexpr float turnEase = 7; // per second
// Faster than this the body did not turn but was put somewhere (a level load places the mech).
constexpr float teleportRate = 720; // degrees per second
} // namespace

void MechSoundLogic::Describe(platform::TypeBuilder<MechSoundLogic>& t) {
    t.Field("MusicMenu", &MechSoundLogic::MusicMenu);
    t.Field("MusicBattle", &MechSoundLogic::MusicBattle);
    t.Field("SoundFail", &MechSoundLogic::SoundFail);
    t.Field("SoundTurn", &MechSoundLogic::SoundTurn);
    t.Field("TurnRateFull", &MechSoundLogic::TurnRateFull).Range(1, 1000);
    t.RuntimeField("_turnLevel", &MechSoundLogic::_turnLevel);
}

void MechSoundLogic::OnCreate() {
    MechSystem::Events().MechStatusChanged.Subscribe(this, &MechSoundLogic::MechStatusChanged);
}

void MechSoundLogic::MechStatusChanged(MechStatus status) {
    SoundEvents& sound = SoundSystem::Raise();
    switch (status) {
    case MechStatus::None:
    case MechStatus::MoveMode:
    case MechStatus::BattleComplete:
        sound.PlayMusic.Raise(MusicMenu.get());
        break;
    case MechStatus::Battle:
        sound.PlayMusic.Raise(MusicBattle.get());
        break;
    case MechStatus::BattleFail:
        sound.PlayMusic.Raise(nullptr);
        sound.PlaySoundPreset.Raise(SoundFail.get());
        break;
    case MechStatus::PathEnd:
        sound.PlayMusic.Raise(nullptr); // the level complete screen's fanfare follows
        break;
    default:
        break;
    }
}

void MechSoundLogic::OnLateFrame() {
    UpdateTurn(scene().time().deltaTime);
}

void MechSoundLogic::UpdateTurn(float dt) {
    MechObject* mech = MechSystem::Data().MechObject.Get();
    if (!mech || !(dt > 0)) return;
    platform::Quat rotation = mech->transform().rotation();
    float rate = _haveRotation ? platform::Angle(_lastRotation, rotation) / dt : 0;
    _lastRotation = rotation;
    _haveRotation = true;
    bool aiming = mech->MechStatus == MechStatus::Aim || mech->MechStatus == MechStatus::Battle;
    float wanted = aiming && rate < teleportRate ? std::min(1.0f, rate / TurnRateFull) : 0;
    float ease = std::min(1.0f, turnEase * dt);
    _turnLevel += (wanted - _turnLevel) * ease;
    if (_turnLevel < 0.01f && wanted == 0) _turnLevel = 0;

    const SoundPreset* preset = SoundTurn.get();
    if (!platform::Present(preset, this, "SoundTurn")) return;
    SoundObject* sound = _turnSound.Get();
    platform::AudioSource* source = sound ? sound->audioSource.Get() : nullptr;
    if (_turnLevel <= 0) {
        if (source && source->isPlaying()) SoundSystem::Raise().StopSound(sound);
        return;
    }
    if (!sound) {
        sound = CreateSoundObject(SoundTurn);
        if (!sound) return;
        _turnSound = sound;
        source = sound->audioSource.Get();
    }
    if (!source) return; // made with its source; gone only with the sound system's object
    if (!source->isPlaying()) {
        SoundSystem::Raise().PlaySound(sound, preset);
        source->loop = true; // a turn may outlast the clip
    }
    source->volume = EffectiveVolume(*preset) * _turnLevel;
    // The motors labour a little less once the turn is nearly done.
    source->pitch = preset->Pitch * (0.85f + 0.15f * _turnLevel);
}

} // namespace game
