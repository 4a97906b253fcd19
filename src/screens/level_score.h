#pragma once
// The score of the level being played, for the level complete card: time, shots, hits, units
// destroyed and hull left, counted from the level's start (GameLevelStart) to the route's end
// (PathEnd), where the level is rated with one to three stars and the best rating of that level kept
// in LevelData.levelStars (stored with the level number, and saved at once when it improves).
#include "core/events.h"
#include "platform/scene/scene.h"

#include <string>
#include <vector>

namespace game {

struct UnitObject;
struct BulletObject;
struct BulletPreset;
struct WeaponRef;

struct LevelScore {
    float time = 0;    // game seconds from the start to the route's end; a pause adds nothing
    int32_t shots = 0; // bullets fired
    int32_t hits = 0;  // bullets that struck at least one unit
    int32_t unitsDestroyed = 0;
    float hullLeft = 1; // health left over full health, 0 to 1
    float Accuracy() const { return shots > 0 ? float(hits) / float(shots) : 0.0f; }
};

// The rating of a completed level: three stars for at least ThreeStarHull of the hull and
// ThreeStarAccuracy of the bullets on target, two for at least TwoStarHull and TwoStarAccuracy, one
// for finishing at all.
inline constexpr float ThreeStarHull = 0.75f, ThreeStarAccuracy = 0.5f;
inline constexpr float TwoStarHull = 0.4f, TwoStarAccuracy = 0.25f;
int32_t StarsFor(float hullLeft, float accuracy);

// Keeps the better of the stored rating and `stars` for the level at `index` of LevelRefs, growing
// the list as far as that index. Returns the best.
int32_t KeepBestStars(std::vector<int32_t>& levelStars, int index, int32_t stars);

class LevelScoreLogic : public platform::Component {
  public:
    void OnCreate() override;
    void GameLevelStart();
    void Fire(const BulletPreset* bullet, WeaponRef* weapon);
    void UnitDamage(UnitObject* unit, BulletObject* bullet);
    void UnitDie(UnitObject* unit);
    void MechStatusChanged(MechStatus status);
    static void Describe(platform::TypeBuilder<LevelScoreLogic>& t);

    const LevelScore& score() const { return _score; }
    bool completed() const { return _completed; } // the route's end was reached since the start
    int32_t stars() const { return _stars; }      // this run's rating
    int32_t bestStars() const { return _bestStars; }
    const std::string& title() const { return _title; }

  private:
    LevelScore _score;
    bool _playing = false;
    bool _completed = false;
    float _startTime = 0;
    int _levelIndex = -1;
    int32_t _stars = 0;
    int32_t _bestStars = 0;
    std::string _title;
    const BulletObject* _lastHitBullet = nullptr; // one bullet's splash over several colliders is one hit
    int _lastHitFrame = -1;
};

} // namespace game
