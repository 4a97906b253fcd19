/*
 * Counts what happens during one run of a level and rates the run when its route ends.
 * GameLevelStart clears the counters and sets _playing, which the other event handlers test before
 * they count anything. MechStatusChanged ends the run: PathEnd rates it through StarsFor and
 * passes the result to KeepBestStars, while BattleFail and None drop it unrated.
 */
#include "screens/level_score.h"

#include "combat/combat_records.h"
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "core/store_feature.h"
#include "mech/mech_feature.h"

#include <algorithm>

namespace game {

void LevelScoreLogic::Describe(platform::TypeBuilder<LevelScoreLogic>& t) {
    t.RuntimeField("_completed", &LevelScoreLogic::_completed);
    t.RuntimeField("_stars", &LevelScoreLogic::_stars);
    t.RuntimeField("_bestStars", &LevelScoreLogic::_bestStars);
}

// Both limits of a tier must be met, and both are inclusive. Hull 0.8 with accuracy 0.3 misses
// three stars on accuracy and gives 2; hull 0.3 with accuracy 0.9 gives 1.
int32_t StarsFor(float hullLeft, float accuracy) {
    if (hullLeft >= ThreeStarHull && accuracy >= ThreeStarAccuracy) return 3;
    if (hullLeft >= TwoStarHull && accuracy >= TwoStarAccuracy) return 2;
    return 1;
}

int32_t KeepBestStars(std::vector<int32_t>& levelStars, int index, int32_t stars) {
    // Without a valid index there is no entry to compare with, so the rating comes back as it is
    // and the list stays untouched.
    if (index < 0) return stars;
    // Levels skipped on the way get 0, a value StarsFor never returns: index 3 on a list of one
    // entry grows it to four.
    if (levelStars.size() <= std::size_t(index)) levelStars.resize(std::size_t(index) + 1, 0);
    int32_t& best = levelStars[std::size_t(index)];
    best = std::clamp(std::max(best, stars), 0, MaxLevelStars);
    return best;
}

void LevelScoreLogic::OnCreate() {
    GameSystem::Events().GameLevelStart.Subscribe(this, &LevelScoreLogic::GameLevelStart);
    BulletsSystem::Events().Fire.Subscribe(this, &LevelScoreLogic::Fire);
    UnitsSystem::Events().UnitDamage.Subscribe(this, &LevelScoreLogic::UnitDamage);
    UnitsSystem::Events().UnitDie.Subscribe(this, &LevelScoreLogic::UnitDie);
    MechSystem::Events().MechStatusChanged.Subscribe(this, &LevelScoreLogic::MechStatusChanged);
}

void LevelScoreLogic::GameLevelStart() {
    _score = {};
    _playing = true;
    _completed = false;
    _stars = _bestStars = 0;
    _startTime = scene().time().time;
    _lastHitBullet = nullptr;
    // The number still names the level being played: it moves on only at the route's end.
    const LevelData& data = LevelSystem::Data();
    int32_t loop = 0;
    // Taken now and kept for the rating, because by the time PathEnd is handled here the level
    // number may already name the next level.
    _levelIndex = GetLevelIndex(data.levelNumber, int(LevelSystem::Settings().LevelRefs.size()), loop);
    const LevelObject* level = data.CurrentLevel.Get();
    _title = level ? level->Title : std::string();
}

void LevelScoreLogic::Fire(const BulletPreset*, WeaponRef*) {
    if (_playing) ++_score.shots;
}

void LevelScoreLogic::UnitDamage(UnitObject*, BulletObject* bullet) {
    if (!_playing) return;
    int frame = scene().time().frameCount;
    // The pointer is only compared, never followed, and the frame must match too, so a later
    // bullet at the same address still counts.
    if (bullet == _lastHitBullet && frame == _lastHitFrame) return;
    _lastHitBullet = bullet;
    _lastHitFrame = frame;
    ++_score.hits;
}

void LevelScoreLogic::UnitDie(UnitObject*) {
    if (_playing) ++_score.unitsDestroyed;
}

void LevelScoreLogic::MechStatusChanged(MechStatus status) {
    if (!_playing) return;
    if (status == MechStatus::BattleFail || status == MechStatus::None) {
        _playing = false; // a failed or restarted level is not rated
        return;
    }
    if (status != MechStatus::PathEnd) return;
    // Cleared before the rating, so a repeated PathEnd returns at the top and cannot rate the run
    // twice.
    _playing = false;
    _completed = true;
    _score.time = scene().time().time - _startTime;
    const MechObject* mech = MechSystem::Data().MechObject.Get();
    float full = mech && mech->Preset ? mech->Preset->Health : 0;
    // Health 60 of 80 gives 0.75, just enough hull for three stars. Without a mech or preset, full
    // is 0 and so is the hull, which leaves one star.
    _score.hullLeft = full > 0 ? std::clamp(mech->Health / full, 0.0f, 1.0f) : 0;
    _stars = StarsFor(_score.hullLeft, _score.Accuracy());
    std::vector<int32_t>& levelStars = LevelSystem::Data().levelStars;
    // Read before KeepBestStars overwrites the entry. A level that has no entry yet counts as 0,
    // so its first rating is an improvement and gets saved.
    int32_t before =
        _levelIndex >= 0 && std::size_t(_levelIndex) < levelStars.size() ? levelStars[_levelIndex] : 0;
    _bestStars = KeepBestStars(levelStars, _levelIndex, _stars);
    // The route's end has saved the next level's number just before; a better rating is saved with it
    // at once too (only the level record has changed, so only it is written).
    if (_bestStars > before) StoreSystem::Raise().SaveStoreData();
}

} // namespace game
