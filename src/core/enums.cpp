/*
 * Gives each enumerator the text name used in place of its number. There is one overload per enum,
 * told apart by the builder's type, and argument-dependent lookup finds them here because the
 * enums belong to this namespace. The compiler does not notice an enumerator missing from these
 * chains, so one added in enums.h must be added here by hand.
 */
#include "core/enums.h"

namespace game {

void Describe(platform::EnumBuilder<MechStatus>& e) {
    e.Value("None", MechStatus::None)
        .Value("MoveMode", MechStatus::MoveMode)
        .Value("DetectEnemy", MechStatus::DetectEnemy)
        .Value("Aim", MechStatus::Aim)
        .Value("Battle", MechStatus::Battle)
        .Value("BattleComplete", MechStatus::BattleComplete)
        .Value("BattleFail", MechStatus::BattleFail)
        .Value("PathEnd", MechStatus::PathEnd);
}

// There is no None here: 0 is HullLost, so a zeroed value reads as a real cause.
void Describe(platform::EnumBuilder<BattleFailCause>& e) {
    e.Value("HullLost", BattleFailCause::HullLost).Value("EnemyReached", BattleFailCause::EnemyReached);
}

void Describe(platform::EnumBuilder<StoreStatus>& e) {
    e.Value("None", StoreStatus::None)
        .Value("Loading", StoreStatus::Loading)
        .Value("Saving", StoreStatus::Saving)
        .Value("Complete", StoreStatus::Complete)
        .Value("Error", StoreStatus::Error);
}

// Values run by strength, then length, three to a strength after None: NormalLong is 3 * 1 + 2 + 1
// = 6 and HighShort is 3 * 2 + 0 + 1 = 7.
void Describe(platform::EnumBuilder<VibrationEnum>& e) {
    e.Value("None", VibrationEnum::None)
        .Value("LowShort", VibrationEnum::LowShort)
        .Value("LowMiddle", VibrationEnum::LowMiddle)
        .Value("LowLong", VibrationEnum::LowLong)
        .Value("NormalShort", VibrationEnum::NormalShort)
        .Value("NormalMiddle", VibrationEnum::NormalMiddle)
        .Value("NormalLong", VibrationEnum::NormalLong)
        .Value("HighShort", VibrationEnum::HighShort)
        .Value("HighMiddle", VibrationEnum::HighMiddle)
        .Value("HighLong", VibrationEnum::HighLong);
}

void Describe(platform::EnumBuilder<HeroState>& e) {
    e.Value("None", HeroState::None)
        .Value("Look", HeroState::Look)
        .Value("Move", HeroState::Move)
        .Value("Action", HeroState::Action)
        .Value("Die", HeroState::Die);
}

// Names are unique only within their enum: "Die" is 6 here but 4 in HeroState.
void Describe(platform::EnumBuilder<EnemyState>& e) {
    e.Value("None", EnemyState::None)
        .Value("LookAround", EnemyState::LookAround)
        .Value("Patrol", EnemyState::Patrol)
        .Value("Rotate", EnemyState::Rotate)
        .Value("Alarm", EnemyState::Alarm)
        .Value("Attack", EnemyState::Attack)
        .Value("Die", EnemyState::Die);
}

} // namespace game
