#pragma once
// Owner of the stored level record (LevelStore under LevelSettings.storeName).
#include "core/level_feature.h"
#include "core/store_feature.h"

namespace game {

class LevelSaveLoadLogic : public platform::Component {
  public:
    void OnCreate() override;
    void LoadStoreData();
    void SaveStoreData();
    static void Describe(platform::TypeBuilder<LevelSaveLoadLogic>&) {}

  private:
    void Loaded(const AnyRecord* record);
};

} // namespace game
