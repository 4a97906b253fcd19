/*
 * Registers the fields of the level types, checks a level list and maps an ever-growing level
 * number onto it. LevelSettings::Problem turns away the lists and start numbers for which
 * GetLevelIndex could not give a usable index. GetLevelIndex keeps no state and hands the pass
 * back through its last argument.
 */
#include "core/level_feature.h"

namespace game {

void LevelPreset::Describe(platform::TypeBuilder<LevelPreset>& t) {
    t.Field("tileMapSet", &LevelPreset::tileMapSet);
    t.Field("rewardCrystals", &LevelPreset::rewardCrystals).Range(0, 1000000);
}

void LevelRef::Describe(platform::TypeBuilder<LevelRef>& t) {
    t.Field("navigationSurface", &LevelRef::navigationSurface);
    t.Field("rootColliders", &LevelRef::rootColliders);
    t.Field("rootFloor", &LevelRef::rootFloor);
    t.Field("rootObjects", &LevelRef::rootObjects);
    t.Field("rootUnits", &LevelRef::rootUnits);
}

void LevelPointMoveRef::Describe(platform::TypeBuilder<LevelPointMoveRef>& t) {
    t.Field("InComplete", &LevelPointMoveRef::InComplete);
    t.Field("NextPoint", &LevelPointMoveRef::NextPoint);
}

float LevelPointBattleRef::Radius() const {
    // A point with a local x-scale of 6 detects within 3; its y and z scales and those of its
    // parents play no part.
    return transform().localScale().x * 0.5f;
}

void LevelPointBattleRef::Describe(platform::TypeBuilder<LevelPointBattleRef>& t) {
    t.Field("InComplete", &LevelPointBattleRef::InComplete);
}

void LevelObject::Describe(platform::TypeBuilder<LevelObject>& t) {
    t.Field("Preset", &LevelObject::Preset);
    t.Field("Ref", &LevelObject::Ref);
    t.Field("CombiObjects", &LevelObject::CombiObjects);
    t.Field("StartPoint", &LevelObject::StartPoint).Required();
    t.Field("Title", &LevelObject::Title);
}

void LevelSettings::Describe(platform::TypeBuilder<LevelSettings>& t) {
    t.Field("storeName", &LevelSettings::storeName);
    t.Field("clearSavedData", &LevelSettings::clearSavedData);
    t.Field("levelNumber", &LevelSettings::levelNumber).Range(1, 1000000);
    t.Field("levelCount", &LevelSettings::levelCount).Range(0, 1000000);
    t.Field("LevelRefs", &LevelSettings::LevelRefs);
}

std::string LevelSettings::Problem() const {
    if (LevelRefs.size() < 2)
        return "/LevelRefs: expected at least two level templates, found " + std::to_string(LevelRefs.size());
    // Stops at the first empty entry and names it by its index from 0, so a null second template
    // reads "/LevelRefs/1".
    for (std::size_t i = 0; i < LevelRefs.size(); ++i)
        if (!LevelRefs[i])
            return "/LevelRefs/" + std::to_string(i) + ": expected a level template, found null";
    // Number 0 would come out of GetLevelIndex as index -1.
    if (levelNumber < 1)
        return "/levelNumber: expected a level number of at least 1, found " + std::to_string(levelNumber);
    return {};
}

void LevelData::Describe(platform::TypeBuilder<LevelData>& t) {
    t.Field("levelLoop", &LevelData::levelLoop);
    t.Field("levelNumber", &LevelData::levelNumber);
    t.Field("levelCount", &LevelData::levelCount);
    t.Field("curentLevel", &LevelData::curentLevel);
    t.Field("CurrentLevel", &LevelData::CurrentLevel);
    t.Field("levelKilledEnemies", &LevelData::levelKilledEnemies);
    t.Field("levelAllEnemies", &LevelData::levelAllEnemies);
    t.Field("time", &LevelData::time);
    t.Field("progress", &LevelData::progress);
    t.Field("levelStars", &LevelData::levelStars);
}

int GetLevelIndex(int levelNumber, int levelCount, int32_t& levelLoop) {
    // An empty list leaves levelLoop as the caller had it.
    if (levelCount < 1) return -1;
    // One level would make the divisor below zero; here each level number counts as its own pass.
    if (levelCount == 1) {
        levelLoop = levelNumber;
        return 0;
    }
    // C++ integer division rounds toward zero, as the sequence is defined.
    levelLoop = (levelNumber - 2) / (levelCount - 1) + 1;
    // With 5 levels, number 5 gives 3 / 4 + 1 = pass 1 and index 4. With 2 levels, number 1 gives
    // -1 / 1 + 1 = 0, so the test is for below 2, not for exactly 1.
    if (levelLoop < 2) return levelNumber - 1;
    // With 5 levels, number 6 is pass 2 and index 4 % 4 + 1 = 1, number 9 reaches index 4, and
    // number 10 starts pass 3 at index 1 again.
    return (levelNumber - 2) % (levelCount - 1) + 1;
}

} // namespace game
