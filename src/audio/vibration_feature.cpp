/*
 * Turns vibration requests into platform haptic impacts and carries the vibration volume through
 * store loads and saves. The two components never call each other: they meet in
 * VibrationSystem::Data().CurrentVibrationVolume. The store side fills it from the settings on
 * create and again on load, the on and off events overwrite it, and the play handler reads it
 * purely as a switch.
 */
#include "audio/vibration_feature.h"

#include "core/store_feature.h"
#include "platform/haptics/haptics.h"

namespace game {

void VibrationSettings::Describe(platform::TypeBuilder<VibrationSettings>& t) {
    t.Field("StoreName", &VibrationSettings::StoreName);
    t.Field("Volume", &VibrationSettings::Volume).Range(0, 1);
    t.Field("delayNextVibration", &VibrationSettings::delayNextVibration).Range(0, 60);
}

void VibrationData::Describe(platform::TypeBuilder<VibrationData>& t) {
    t.Field("CurrentVibrationVolume", &VibrationData::CurrentVibrationVolume);
}

void VibrationPreset::Describe(platform::TypeBuilder<VibrationPreset>& t) {
    t.Field("UnitDie", &VibrationPreset::UnitDie);
}

// Keeps the strength and drops the length: LowShort and LowLong both give Light.
std::optional<platform::HapticImpact> ImpactFor(VibrationEnum type) {
    switch (type) {
    case VibrationEnum::LowShort:
    case VibrationEnum::LowMiddle:
    case VibrationEnum::LowLong:
        return platform::HapticImpact::Light;
    case VibrationEnum::NormalShort:
    case VibrationEnum::NormalMiddle:
    case VibrationEnum::NormalLong:
        return platform::HapticImpact::Medium;
    case VibrationEnum::HighShort:
    case VibrationEnum::HighMiddle:
    case VibrationEnum::HighLong:
        return platform::HapticImpact::Heavy;
    default:
        return std::nullopt;
    }
}

void VibrationLogic::Describe(platform::TypeBuilder<VibrationLogic>& t) {
    t.RuntimeField("_timeNextVibration", &VibrationLogic::_timeNextVibration);
}

void VibrationLogic::OnCreate() {
    const VibrationEvents& e = VibrationSystem::Events();
    e.VibrationOn.Subscribe(this, &VibrationLogic::VibrationOn);
    e.VibrationOff.Subscribe(this, &VibrationLogic::VibrationOff);
    e.VibrationPlay.Subscribe(this, &VibrationLogic::VibrationPlay);
}

void VibrationLogic::VibrationOn() {
    VibrationSystem::Data().CurrentVibrationVolume = 1;
}
void VibrationLogic::VibrationOff() {
    VibrationSystem::Data().CurrentVibrationVolume = 0;
}

void VibrationLogic::VibrationPlay(VibrationEnum type) {
    float now = scene().time().time;
    // With a delay of 0.2, a request let through at 10.0 moves the limit to 10.2, so one at 10.1
    // is dropped and one at 10.3 passes.
    if (_timeNextVibration > now) return;
    // Leaves before the window moves, so requests made while vibration is off don't hold back the
    // first one after it is switched on.
    if (VibrationSystem::Data().CurrentVibrationVolume == 0) return;
    // The window opens before the type is looked at: a None request also holds off the next one.
    _timeNextVibration = now + VibrationSystem::Settings().delayNextVibration;
    if (auto impact = ImpactFor(type)) platform::Haptics().PlayImpact(*impact);
}

void VibrationStoreLogic::OnCreate() {
    // Runs before any load, so the volume already holds the settings' value if no store ever
    // answers.
    InitDefaultSettings();
    StoreSystem::Events().LoadStoreData.Subscribe(this, &VibrationStoreLogic::LoadStoreData);
    StoreSystem::Events().SaveStoreData.Subscribe(this, &VibrationStoreLogic::SaveStoreData);
}

void VibrationStoreLogic::InitDefaultSettings() {
    VibrationSystem::Data().CurrentVibrationVolume = VibrationSystem::Settings().Volume;
}

void VibrationStoreLogic::LoadStoreData() {
    auto& op = StoreSystem::Raise().LoadDataByType;
    if (!op.HasSubscribers()) return;
    // The callback may outlive this call, so it tests the reference before using the component; a
    // stored volume goes into shared data and needs no component.
    platform::Ref<VibrationStoreLogic> self(this);
    op.Raise(AnyRecord::Of(VibrationStore{}), VibrationSystem::Settings().StoreName,
             [self](const AnyRecord* record) {
                 // A null record ends up at the default volume, as does one that yields no
                 // VibrationStore.
                 const VibrationStore* stored = record ? record->As<VibrationStore>() : nullptr;
                 if (stored)
                     VibrationSystem::Data().CurrentVibrationVolume = stored->Volume;
                 else if (self)
                     self->InitDefaultSettings();
             });
}

void VibrationStoreLogic::SaveStoreData() {
    auto& op = StoreSystem::Raise().SaveDataByType;
    if (!op.HasSubscribers()) return;
    op.Raise(AnyRecord::Of(VibrationStore{VibrationSystem::Data().CurrentVibrationVolume}),
             VibrationSystem::Settings().StoreName, [] {});
}

} // namespace game
