#pragma once
// Enumerations that cross feature boundaries. Each is registered by name so the trace and the
// asset files read "MoveMode", not 1.
#include "platform/reflect/type.h"

#include <cstdint>

namespace game {

enum class MechStatus : int32_t {
    None = 0,
    MoveMode = 1,
    DetectEnemy = 2,
    Aim = 3,
    Battle = 4,
    BattleComplete = 5,
    BattleFail = 6,
    PathEnd = 7,
};

// Why a battle was lost: the hull was shot to nothing, or a moving unit came within DistanceFail.
enum class BattleFailCause : int32_t { HullLost = 0, EnemyReached = 1 };

enum class StoreStatus : int32_t { None = 0, Loading = 1, Saving = 2, Complete = 3, Error = 4 };

enum class VibrationEnum : int32_t {
    None = 0,
    LowShort = 1,
    LowMiddle = 2,
    LowLong = 3,
    NormalShort = 4,
    NormalMiddle = 5,
    NormalLong = 6,
    HighShort = 7,
    HighMiddle = 8,
    HighLong = 9,
};

enum class HeroState : int32_t { None = 0, Look = 1, Move = 2, Action = 3, Die = 4 };

enum class EnemyState : int32_t { None = 0, LookAround = 1, Patrol = 2, Rotate = 3, Alarm = 4, Attack = 5, Die = 6 };

void Describe(platform::EnumBuilder<MechStatus>& e);
void Describe(platform::EnumBuilder<StoreStatus>& e);
void Describe(platform::EnumBuilder<BattleFailCause>& e);
void Describe(platform::EnumBuilder<VibrationEnum>& e);
void Describe(platform::EnumBuilder<HeroState>& e);
void Describe(platform::EnumBuilder<EnemyState>& e);

} // namespace game
