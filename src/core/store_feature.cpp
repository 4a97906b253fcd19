#include "core/store_feature.h"

#include "core/prefs.h"
#include "platform/app/log.h"
#include "platform/input/input_module.h"

namespace game {

void LevelStore::Describe(platform::TypeBuilder<LevelStore>& t) {
    t.Field("levelLoop", &LevelStore::levelLoop);
    t.Field("levelNumber", &LevelStore::levelNumber);
    t.Field("levelCount", &LevelStore::levelCount);
}

void SoundStore::Describe(platform::TypeBuilder<SoundStore>& t) {
    t.Field("SoundVolume", &SoundStore::SoundVolume);
    t.Field("MusicVolume", &SoundStore::MusicVolume);
}

void VibrationStore::Describe(platform::TypeBuilder<VibrationStore>& t) {
    t.Field("Volume", &VibrationStore::Volume);
}

void StoreSettings::Describe(platform::TypeBuilder<StoreSettings>& t) {
    t.Field("LocalStoreName", &StoreSettings::LocalStoreName);
}

void StoreData::Describe(platform::TypeBuilder<StoreData>& t) {
    t.Field("Status", &StoreData::Status);
    t.Field("status", &StoreData::status).RuntimeOnly();
}

void StoreLogic::OnCreate() {
    StoreSystem::Data().status.clear();
    StoreEvents& events = StoreSystem::Events();
    events.LoadStoreData.Subscribe(this, &StoreLogic::LoadStoreData);
    events.LoadDataByType.Subscribe(this, &StoreLogic::LoadDataByType);
    events.SaveStoreData.Subscribe(this, &StoreLogic::SaveStoreData);
    events.SaveDataByType.Subscribe(this, &StoreLogic::SaveDataByType);

    platform::Ref<StoreLogic> self(this);
    _lifecycleListener = scene().Module<platform::InputModule>().input().AddLifecycleListener(
        [self](platform::AppLifecycle event) {
            // Quitting saves too: a desktop window closed, or a run that ends at its frame limit.
            if ((event == platform::AppLifecycle::EnterBackground || event == platform::AppLifecycle::QuitRequested) &&
                self)
                self->EnterBackground();
        });
}

void StoreLogic::OnDestroy() {
    // The Input outlives the scene (the app keeps it across scene loads).
    if (_lifecycleListener >= 0)
        scene().Module<platform::InputModule>().input().RemoveLifecycleListener(_lifecycleListener);
    _lifecycleListener = -1;
}

void StoreLogic::EnterBackground() {
    // While the start-up load is still being accounted for, nothing has changed since the records
    // were read, and a save would replace the Loading status so StoreDataLoaded never came.
    if (StoreSystem::Data().Status == StoreStatus::Loading) return;
    StoreSystem::Events().SaveStoreData.Raise();
}

void StoreLogic::LoadStoreData() {
    platform::log::Info("LoadStoreData <<<===");
    StoreSystem::Data().Status = StoreStatus::Loading;
}

void StoreLogic::SaveStoreData() {
    platform::log::Info("SaveStoreData ===>>>");
    StoreSystem::Data().Status = StoreStatus::Saving;
}

// A second operation on a record type whose entry is still in the table reuses that entry: the
// operation runs in full, and the type is accounted for once. Other types' entries are untouched.
void StoreLogic::LoadDataByType(AnyRecord prototype, std::string key, LoadCallback callback) {
    auto& table = StoreSystem::Data().status;
    std::string typeName = prototype ? prototype.type()->name : std::string();
    table[typeName] = StoreStatus::Loading;
    AnyRecord loaded = Tools::GetDataFromPrefs(key, prototype);
    table[typeName] = StoreStatus::Complete;
    if (callback) callback(loaded ? &loaded : nullptr);
}

void StoreLogic::SaveDataByType(AnyRecord record, std::string key, std::function<void()> callback) {
    auto& table = StoreSystem::Data().status;
    std::string typeName = record ? record.type()->name : std::string();
    table[typeName] = StoreStatus::Loading;
    Tools::SetDataToPrefs(key, record);
    table[typeName] = StoreStatus::Complete;
    if (callback) callback();
}

void StoreLogic::OnLateFrame() {
    StoreData& data = StoreSystem::Data();
    if (data.Status != StoreStatus::Loading && data.Status != StoreStatus::Saving) return;
    for (auto it = data.status.begin(); it != data.status.end(); ++it) {
        if (it->second == StoreStatus::Error) {
            const char* statusName = platform::TypeOf<StoreStatus>().EnumName(int64_t(data.Status));
            platform::log::Error(std::string("StoreFeature ") + (statusName ? statusName : "?") + ": " +
                                 it->first + " Error");
            data.status.erase(it);
            break;
        }
        if (it->second == StoreStatus::Complete) {
            data.status.erase(it);
            break;
        }
    }
    if (!data.status.empty()) return;
    if (data.Status == StoreStatus::Loading) {
        platform::log::Info("LoadStoreData Complete");
        data.Status = StoreStatus::Complete;
        StoreSystem::Events().StoreDataLoaded.Raise();
    } else {
        platform::log::Info("SaveStoreData Complete");
        data.Status = StoreStatus::Complete;
        StoreSystem::Events().StoreDataSaved.Raise();
    }
}

} // namespace game
