#pragma once
// Persistence of the game's small records in the key-value store. The store feature does not know
// the records: each owner answers the load-everything and save-everything requests by loading or
// saving its own record through LoadDataByType / SaveDataByType. Reads and writes run at once,
// inside the request; only the accounting is spread over frames (one finished record per frame,
// late in the frame), and the completion notification follows the last one.
#include "core/events.h"
#include "core/system.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace game {

// Stored records: the JSON object of their fields in declared order. Each states the ranges its
// values must lie in, as content does: a stored record outside them is as unusable as one that does
// not parse, and its owner applies the defaults.
struct LevelStore {
    int32_t levelLoop = 0; // always written as 0, ignored when read
    int32_t levelNumber = 0;
    int32_t levelCount = 0;
    std::vector<int32_t> levelStars; // LevelData.levelStars; absent from records saved before it
    static void Describe(platform::TypeBuilder<LevelStore>& t);
    std::string Problem() const; // "/field: expected …", empty when usable
};

struct SoundStore {
    float SoundVolume = 0;
    float MusicVolume = 0;
    static void Describe(platform::TypeBuilder<SoundStore>& t);
    std::string Problem() const;
};

struct VibrationStore {
    float Volume = 0;
    static void Describe(platform::TypeBuilder<VibrationStore>& t);
    std::string Problem() const;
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

    // The text the store holds under each key as far as this run knows: read at the load, or
    // written by a save. A record whose text is unchanged is not written again, so a copy of the game
    // that changed nothing never writes its stale records over another's progress. A key that could
    // not be read (`_unreadable`) is never written in this run: the defaults used in its place must
    // not replace the progress the store could not show.
    std::map<std::string, std::string> _storedTexts;
    std::set<std::string> _unreadable;
    bool _saveFailed = false; // in the save-everything request being accounted for
};

} // namespace game
