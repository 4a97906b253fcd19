/*
 * Plays sound effects on request and keeps the effects and music volumes in the store. SoundLogic
 * answers the sound events: a play by preset looks up that preset's source in the shared
 * SoundData, makes it if needed and restarts it, while a play on a given SoundObject uses the
 * caller's source. SoundStoreLogic fills the same data, first from the settings and then from the
 * stored record. Until it has done so the volumes are 0 and effects play silently. Volume and
 * pitch are worked out when a sound starts, so a new master volume reaches a running effect at its
 * next play.
 */
#include "audio/sound_feature.h"

#include "core/store_feature.h"
#include "platform/math/random.h"

#include <filesystem>

namespace game {

void SoundSettings::Describe(platform::TypeBuilder<SoundSettings>& t) {
    t.Field("StoreName", &SoundSettings::StoreName);
    t.Field("SoundVolume", &SoundSettings::SoundVolume).Range(0, 1);
    t.Field("MusicVolume", &SoundSettings::MusicVolume).Range(0, 1);
}

void SoundPreset::Describe(platform::TypeBuilder<SoundPreset>& t) {
    t.Field("Clip", &SoundPreset::Clip).Required();
    t.Field("Volume", &SoundPreset::Volume).Range(0, 1);
    t.Field("Pitch", &SoundPreset::Pitch).Range(0.05, 4);
    t.Field("RandomPitchMin", &SoundPreset::RandomPitchMin).Range(-1, 1);
    t.Field("RandomPitchMax", &SoundPreset::RandomPitchMax).Range(-1, 1);
    t.Field("Loop", &SoundPreset::Loop);
}

std::string SoundPreset::Name() const {
    return std::filesystem::path(path).stem().string();
}

void SoundObject::Describe(platform::TypeBuilder<SoundObject>& t) {
    t.Field("Preset", &SoundObject::Preset);
    t.Field("audioSource", &SoundObject::audioSource).Required();
}

void SoundData::Describe(platform::TypeBuilder<SoundData>& t) {
    t.Field("CurrentSoundVolume", &SoundData::CurrentSoundVolume);
    t.Field("CurrentMusicVolume", &SoundData::CurrentMusicVolume);
    t.RuntimeField("sounds", &SoundData::sounds);
}

platform::Object* SoundSystem::SystemObject() {
    SoundSystem* self = CheckInstance();
    return self ? &self->object() : nullptr;
}

float EffectiveVolume(const SoundPreset& preset) {
    return preset.Volume * SoundSystem::Data().CurrentSoundVolume;
}

// Pitch 1 with offsets -0.1 and 0.2 draws from 0.9 to 1.2. With both offsets at their default 0
// the range is a single value and the pitch does not vary.
float DrawPitch(const SoundPreset& preset) {
    float lo = preset.Pitch + preset.RandomPitchMin, hi = preset.Pitch + preset.RandomPitchMax;
    return platform::Random::Range(lo, hi);
}

// Makes the source without starting it or adding it to SoundData's list, so a direct caller has a
// source that plays by preset will not pick up. Pitch is left out because it is drawn anew at each
// play. Without a current scene or a preset the result is null.
SoundObject* CreateSoundObject(const platform::AssetRef<SoundPreset>& preset) {
    platform::Scene* scene = platform::Scene::Current();
    if (!scene || !preset) return nullptr;
    platform::Object* o = scene->CreateObject(preset->Name(), SoundSystem::SystemObject());
    auto* sound = o->AddComponent<SoundObject>();
    sound->Preset = preset;
    auto* source = o->AddComponent<platform::AudioSource>();
    sound->audioSource = source;
    source->clip = preset->Clip;
    source->volume = EffectiveVolume(*preset);
    source->loop = preset->Loop;
    return sound;
}

// A later PlaySoundPreset on the same source undoes only the blend; position and reference
// distance stay, and have no effect while the sound is not spatial.
void PlaceInWorld(SoundObject& sound, platform::Vec3 position) {
    sound.transform().SetPosition(position);
    if (platform::AudioSource* source = sound.audioSource.Get()) {
        source->spatialBlend = 1;
        source->referenceDistance = WorldSoundReferenceDistance;
    }
}

void SoundLogic::OnCreate() {
    const SoundEvents& e = SoundSystem::Events();
    e.SoundValue.Subscribe(this, &SoundLogic::SoundValue);
    e.PlaySound.Subscribe(this, &SoundLogic::PlaySound);
    e.PlaySoundPreset.Subscribe(this, &SoundLogic::PlaySoundPreset);
    e.PlaySoundLoop.Subscribe(this, &SoundLogic::PlaySoundLoop);
    e.StopSound.Subscribe(this, &SoundLogic::StopSound);
    e.StopSoundPreset.Subscribe(this, &SoundLogic::StopSoundPreset);
    e.PlaySoundPresetAt.Subscribe(this, &SoundLogic::PlaySoundPresetAt);
}

void SoundLogic::SoundValue(float value) {
    // Clamped to 0..1, so 1.3 is stored as 1 and -0.2 as 0.
    SoundSystem::Data().CurrentSoundVolume = platform::Clamp01(value);
}

// Compares addresses, so two presets with equal content have separate sources. A reference whose
// object has been destroyed is skipped, which lets PresetSound make a replacement.
SoundObject* SoundLogic::FindPresetSound(const SoundPreset* preset) {
    for (auto& s : SoundSystem::Data().sounds)
        if (s && s->Preset.get() == preset) return s.Get();
    return nullptr;
}

SoundObject* SoundLogic::PresetSound(const SoundPreset* preset) {
    SoundObject* sound = FindPresetSound(preset);
    if (sound) return sound;
    // The event carries a plain pointer; the preset is owned by the asset that named it (a settings
    // or preset asset loaded for the whole scene), so the source refers to it without owning it.
    sound = CreateSoundObject(platform::AssetRef<SoundPreset>(platform::AssetRef<SoundPreset>{}, preset));
    // Listed so that the next play of this preset finds it; a failed creation is not listed and is
    // tried again next time.
    if (sound) SoundSystem::Data().sounds.push_back(sound);
    return sound;
}

// Every sound object is made with its source (CreateSoundObject; a stored one must name it), so an
// absent source below is one destroyed under it, and a null preset or sound an event raised for a
// sound its raiser's content leaves out (a unit without a gunfire sound): both skip quietly.
void SoundLogic::Restart(SoundObject& sound, const SoundPreset& preset) {
    // Clip and looping are not set again here, since the source was made from this same preset.
    // Volume and pitch can differ from play to play and are.
    platform::AudioSource* source = sound.audioSource.Get();
    if (!source) return;
    source->volume = EffectiveVolume(preset);
    source->pitch = DrawPitch(preset);
    source->Play();
}

void SoundLogic::PlaySoundPreset(const SoundPreset* preset) {
    if (!preset) return;
    SoundObject* sound = PresetSound(preset);
    if (!sound) return;
    // Heard as it is, wherever the source stood for a positioned play before.
    if (platform::AudioSource* source = sound->audioSource.Get()) source->spatialBlend = 0;
    // The preset has one source, so a second play soon after the first cuts it off instead of
    // sounding over it.
    Restart(*sound, *preset);
}

void SoundLogic::PlaySoundPresetAt(const SoundPreset* preset, platform::Vec3 position) {
    if (!preset) return;
    SoundObject* sound = PresetSound(preset);
    if (!sound) return;
    // Placed before the restart, so the sound starts at its new position. As the source is shared,
    // a play elsewhere moves it and ends the earlier one.
    PlaceInWorld(*sound, position);
    Restart(*sound, *preset);
}

void SoundLogic::StopSoundPreset(const SoundPreset* preset) {
    if (!preset) return;
    // Only looks the source up: stopping a preset that has not been played must not create one.
    if (SoundObject* sound = FindPresetSound(preset))
        if (auto* source = sound->audioSource.Get()) source->Stop();
}

void SoundLogic::PlaySound(SoundObject* sound, const SoundPreset* preset) {
    if (!sound || !preset) return;
    platform::AudioSource* source = sound->audioSource.Get();
    if (!source) return;
    // The caller's source may have been made for another preset or last used with one, so
    // everything the preset decides is written again, unlike in Restart. Position and spatial
    // blend stay as the caller set them.
    source->clip = preset->Clip;
    source->volume = EffectiveVolume(*preset);
    source->loop = preset->Loop;
    source->pitch = DrawPitch(*preset);
    source->Play();
}

void SoundLogic::PlaySoundLoop(SoundObject* sound) {
    if (!sound) return;
    platform::AudioSource* source = sound->audioSource.Get();
    if (!source) return;
    // Looping is forced whatever the preset says; a later PlaySound writes the preset's own flag
    // over it.
    source->loop = true;
    source->Play();
}

void SoundLogic::StopSound(SoundObject* sound) {
    if (!sound) return;
    if (auto* source = sound->audioSource.Get()) source->Stop();
}

void SoundStoreLogic::OnCreate() {
    // Defaults come first, so there are usable volumes before a stored record arrives, or if none
    // does.
    InitDefaultSettings();
    StoreSystem::Events().LoadStoreData.Subscribe(this, &SoundStoreLogic::LoadStoreData);
    StoreSystem::Events().SaveStoreData.Subscribe(this, &SoundStoreLogic::SaveStoreData);
}

void SoundStoreLogic::InitDefaultSettings() {
    SoundData& data = SoundSystem::Data();
    const SoundSettings& settings = SoundSystem::Settings();
    // With the list empty, the next play of each preset makes a new source.
    data.sounds.clear();
    data.CurrentSoundVolume = settings.SoundVolume;
    data.CurrentMusicVolume = settings.MusicVolume;
}

void SoundStoreLogic::LoadStoreData() {
    auto& op = StoreSystem::Raise().LoadDataByType;
    // With nobody to answer the request, the volumes stay as they are.
    if (!op.HasSubscribers()) return;
    // The reply may come after this component is destroyed; the reference then tests false, where
    // a captured this would dangle.
    platform::Ref<SoundStoreLogic> self(this);
    op.Raise(AnyRecord::Of(SoundStore{}), SoundSystem::Settings().StoreName, [self](const AnyRecord* record) {
        // The empty SoundStore sent with the request tells the store which type is wanted. No
        // record, or one of another type, gives null here and leads back to the defaults.
        const SoundStore* stored = record ? record->As<SoundStore>() : nullptr;
        if (!stored) {
            if (self) self->InitDefaultSettings();
            return;
        }
        SoundData& data = SoundSystem::Data();
        data.sounds.clear();
        data.CurrentSoundVolume = stored->SoundVolume;
        data.CurrentMusicVolume = stored->MusicVolume;
    });
}

void SoundStoreLogic::SaveStoreData() {
    auto& op = StoreSystem::Raise().SaveDataByType;
    if (!op.HasSubscribers()) return;
    const SoundData& data = SoundSystem::Data();
    // The values are given by position, effects volume first and music second, so they depend on
    // the member order of SoundStore. The key is the one LoadStoreData reads, and the empty
    // callback means that nothing waits for the save.
    op.Raise(AnyRecord::Of(SoundStore{data.CurrentSoundVolume, data.CurrentMusicVolume}),
             SoundSystem::Settings().StoreName, [] {});
}

} // namespace game
