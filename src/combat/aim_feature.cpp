/*
 * Registers both references of AimData by name, neither marked as required.
 */
#include "combat/aim_feature.h"

namespace game {

void AimData::Describe(platform::TypeBuilder<AimData>& t) {
    t.Field("AimObject", &AimData::AimObject);
    t.Field("CocpitObject", &AimData::CocpitObject);
}

} // namespace game
