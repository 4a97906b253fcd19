#include "core/store_feature.h"

#include "core/level_feature.h"
#include "core/prefs.h"
#include "platform/app/log.h"
#include "platform/input/input_module.h"
#include "platform/store/store.h"

#include <cstdio>

namespace game {

void LevelStore::Describe(platform::TypeBuilder<LevelStore>& t) {
    t.Field("levelLoop", &LevelStore::levelLoop);
    t.Field("levelNumber", &LevelStore::levelNumber);
    t.Field("levelCount", &LevelStore::levelCount);
    t.Field("levelStars", &LevelStore::levelStars);
}

void SoundStore::Describe(platform::TypeBuilder<SoundStore>& t) {
    t.Field("SoundVolume", &SoundStore::SoundVolume);
    t.Field("MusicVolume", &SoundStore::MusicVolume);
}

void VibrationStore::Describe(platform::TypeBuilder<VibrationStore>& t) {
    t.Field("Volume", &VibrationStore::Volume);
}

namespace {
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value); // integers exactly
    return text;
}

// Far more landscapes than a campaign ships; a longer list is damage, not progress.
constexpr std::size_t MaxStoredLevels = 1000;

// The problem with one stored field, or nothing: `value` must lie in [low, high] (NaN never does).
std::string OutOfRange(const char* field, const char* what, double value, double low, double high) {
    if (value >= low && value <= high) return {};
    return std::string("/") + field + ": expected " + what + " from " + Number(low) + " to " + Number(high) +
           ", found " + Number(value);
}
} // namespace

std::string LevelStore::Problem() const {
    std::string problem = OutOfRange("levelNumber", "a level number", levelNumber, 1, MaxLevelNumber);
    if (problem.empty()) problem = OutOfRange("levelCount", "a level count", levelCount, 0, MaxLevelNumber);
    if (problem.empty() && levelStars.size() > MaxStoredLevels)
        problem = "/levelStars: expected at most " + Number(double(MaxStoredLevels)) + " levels, found " +
                  Number(double(levelStars.size()));
    for (std::size_t i = 0; problem.empty() && i < levelStars.size(); ++i)
        problem = OutOfRange(("levelStars/" + std::to_string(i)).c_str(), "a rating", levelStars[i], 0,
                             MaxLevelStars);
    return problem;
}

std::string SoundStore::Problem() const {
    std::string problem = OutOfRange("SoundVolume", "a volume", SoundVolume, 0, 1);
    if (problem.empty()) problem = OutOfRange("MusicVolume", "a volume", MusicVolume, 0, 1);
    return problem;
}

std::string VibrationStore::Problem() const {
    return OutOfRange("Volume", "a volume", Volume, 0, 1);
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
    const StoreEvents& events = StoreSystem::Events();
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
    StoreSystem::Raise().SaveStoreData();
}

void StoreLogic::LoadStoreData() {
    platform::log::Info("LoadStoreData <<<===");
    StoreSystem::Data().Status = StoreStatus::Loading;
}

void StoreLogic::SaveStoreData() {
    platform::log::Info("SaveStoreData ===>>>");
    StoreSystem::Data().Status = StoreStatus::Saving;
    _saveFailed = false;
}

// A second operation on a record type whose entry is still in the table reuses that entry: the
// operation runs in full, and the type is accounted for once. Other types' entries are untouched.
void StoreLogic::LoadDataByType(AnyRecord prototype, std::string key, LoadCallback callback) {
    auto& table = StoreSystem::Data().status;
    std::string typeName = prototype ? prototype.type()->name : std::string();
    table[typeName] = StoreStatus::Loading;
    Tools::StoredRecord stored = Tools::ReadFromPrefs(key, prototype);
    if (stored.readable) {
        _unreadable.erase(key);
        _storedTexts[key] = std::move(stored.text);
    } else {
        _unreadable.insert(key);
        _storedTexts.erase(key);
    }
    // A record that could not be read is an error, but the owner still gets its defaults: the game
    // starts either way.
    table[typeName] = stored.readable ? StoreStatus::Complete : StoreStatus::Error;
    if (callback) callback(stored.record ? &stored.record : nullptr);
}

void StoreLogic::SaveDataByType(AnyRecord record, std::string key, std::function<void()> callback) {
    auto& table = StoreSystem::Data().status;
    std::string typeName = record ? record.type()->name : std::string();
    table[typeName] = StoreStatus::Loading;
    std::string text = Tools::ObjectToJson(record);
    bool saved = true;
    if (_unreadable.contains(key)) {
        platform::log::Error("Stored " + typeName + " under \"" + key +
                             "\" could not be read at the start; it is not saved over in this run");
        saved = false;
    } else if (auto known = _storedTexts.find(key); known == _storedTexts.end() || known->second != text) {
        saved = record && Tools::PrefsStore().SetString(key, text);
        if (saved) _storedTexts[key] = std::move(text);
    }
    if (!saved) _saveFailed = true;
    table[typeName] = saved ? StoreStatus::Complete : StoreStatus::Error;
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
        StoreSystem::Raise().StoreDataLoaded();
    } else if (_saveFailed) {
        // Not announced as saved: the records that failed are still unchanged in the store's eyes and
        // go again with the next save (the next switch, background or quit).
        platform::log::Error("SaveStoreData Failed: progress not saved; trying again at the next save");
        data.Status = StoreStatus::Error;
    } else {
        platform::log::Info("SaveStoreData Complete");
        data.Status = StoreStatus::Complete;
        StoreSystem::Raise().StoreDataSaved();
    }
}

} // namespace game
