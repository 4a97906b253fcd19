#pragma once
// Persistence of the game's small records in the key-value store. The store feature does not know
// the records: each owner answers the load-everything and save-everything requests by loading or
// saving its own record through LoadDataByType / SaveDataByType. Reads and writes run at once,
// inside the request; only the accounting is spread over frames (one finished record per frame,
// late in the frame), and the completion notification follows the last one.
#include "core/events.h"
#include "core/system.h"

#include <map>
#include <string>

namespace game {

// Stored records: the JSON object of their fields in declared order.
struct LevelStore {
    int32_t levelLoop = 0; // always written as 0, ignored when read
    int32_t levelNumber = 0;
    int32_t levelCount = 0;
    static void Describe(platform::TypeBuilder<LevelStore>& t);
};

struct SoundStore {
    float SoundVolume = 0;
    float MusicVolume = 0;
    static void Describe(platform::TypeBuilder<SoundStore>& t);
};

struct VibrationStore {
    float Volume = 0;
    static void Describe(platform::TypeBuilder<VibrationStore>& t);
};

struct StoreSettings : platform::Asset {
    std::string LocalStoreName = "store_data";
    static void Describe(platform::TypeBuilder<StoreSettings>& t);
};

struct StoreData {
    StoreStatus Status = StoreStatus::None;
    // One entry per record operation still being accounted for, keyed by the record type's name.
    std::map<std::string, StoreStatus> status;
    static void Describe(platform::TypeBuilder<StoreData>& t);
};

class StoreSystem : public System<StoreSystem, StoreSettings, StoreData, StoreEvents> {
  public:
    static void Describe(platform::TypeBuilder<StoreSystem>& t) { DescribeSystem(t); }
};

class StoreLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnLateFrame() override; // accounts for one finished record operation per frame
    void OnDestroy() override;

    void LoadStoreData();
    void SaveStoreData();
    void LoadDataByType(AnyRecord prototype, std::string key, LoadCallback callback);
    void SaveDataByType(AnyRecord record, std::string key, std::function<void()> callback);

    static void Describe(platform::TypeBuilder<StoreLogic>&) {}

  private:
    // A phone may kill a backgrounded app without warning: every record is saved when it goes there,
    // and when the app quits.
    void EnterBackground();
    int _lifecycleListener = -1;
};

} // namespace game
