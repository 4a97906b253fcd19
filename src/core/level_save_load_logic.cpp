/*
 * Moves the level number, count and ratings between LevelSystem's live data and the store. Each
 * store-wide load or save is answered by raising the matching by-type operation under the
 * settings' storeName; a load ends in Loaded, which fills the data from the record or from the
 * settings.
 */
#include "core/level_save_load_logic.h"

namespace game {

void LevelSaveLoadLogic::OnCreate() {
    StoreSystem::Events().LoadStoreData.Subscribe(this, &LevelSaveLoadLogic::LoadStoreData);
    StoreSystem::Events().SaveStoreData.Subscribe(this, &LevelSaveLoadLogic::SaveStoreData);
}

void LevelSaveLoadLogic::LoadStoreData() {
    auto& op = StoreSystem::Raise().LoadDataByType;
    if (!op.HasSubscribers()) return;
    // The callback holds a Ref instead of a bare pointer, so an answer that outlives this
    // component is dropped.
    platform::Ref<LevelSaveLoadLogic> self(this);
    op.Raise(AnyRecord::Of(LevelStore{}), LevelSystem::Settings().storeName, [self](const AnyRecord* record) {
        if (self) self->Loaded(record);
    });
}

void LevelSaveLoadLogic::Loaded(const AnyRecord* record) {
    LevelData& data = LevelSystem::Data();
    // A stored record outside LevelStore's ranges (a level number below 1 would index before the
    // first level) arrives here as nothing.
    const LevelStore* stored = record ? record->As<LevelStore>() : nullptr;
    if (stored) {
        data.levelNumber = stored->levelNumber;
        data.levelCount = stored->levelCount;
        data.levelStars = stored->levelStars; // empty in a record saved before ratings
    } else {
        const LevelSettings& settings = LevelSystem::Settings();
        data.levelNumber = settings.levelNumber;
        data.levelCount = settings.levelCount;
        // Ratings already in memory must not survive a fall back to the defaults.
        data.levelStars.clear();
    }
}

void LevelSaveLoadLogic::SaveStoreData() {
    auto& op = StoreSystem::Raise().SaveDataByType;
    if (!op.HasSubscribers()) return;
    const LevelData& data = LevelSystem::Data();
    // The leading 0 fills levelLoop, which is worked out again from the level number.
    op.Raise(AnyRecord::Of(LevelStore{0, data.levelNumber, data.levelCount, data.levelStars}),
             LevelSystem::Settings().storeName, [] {});
}

} // namespace game
