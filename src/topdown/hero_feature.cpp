/*
 * Registers the hero's records and their fields by name, and resolves two values that may be
 * missing, the weapon's reach and the settings, so that the hero's logic can use them without
 * checks of its own.
 */
#include "topdown/hero_feature.h"

namespace game {

void HeroRef::Describe(platform::TypeBuilder<HeroRef>& t) {
    t.Field("animator", &HeroRef::animator);
    t.Field("head", &HeroRef::head);
    t.Field("handRight", &HeroRef::handRight);
    t.Field("handLeft", &HeroRef::handLeft);
}

void HeroPreset::Describe(platform::TypeBuilder<HeroPreset>& t) {
    t.Field("Ref", &HeroPreset::Ref);
    t.Field("health", &HeroPreset::health);
    t.Field("speedMove", &HeroPreset::speedMove);
    t.Field("soundFootSteps", &HeroPreset::soundFootSteps);
    t.Field("items", &HeroPreset::items);
}

void HeroComponent::Describe(platform::TypeBuilder<HeroComponent>& t) {
    t.Field("State", &HeroComponent::State);
    t.Field("StatePrev", &HeroComponent::StatePrev);
    t.Field("Preset", &HeroComponent::Preset);
    t.Field("Ref", &HeroComponent::Ref);
    t.Field("currentWeapon", &HeroComponent::currentWeapon);
    t.Field("items", &HeroComponent::items);
    t.Field("pathComponent", &HeroComponent::pathComponent);
    t.Field("targetEnemy", &HeroComponent::targetEnemy);
}

float HeroComponent::AttackDistance() const {
    const ItemComponent* weapon = currentWeapon.Get();
    // A weapon without a preset counts as no weapon. With a reach of 0, HeroActionLogic starts a
    // strike only when the hero stands exactly on the guard's position.
    return weapon && weapon->Preset ? weapon->Preset->attackDistance : 0.0f;
}

void HeroSettings::Describe(platform::TypeBuilder<HeroSettings>& t) {
    t.Field("pathLine", &HeroSettings::pathLine);
    t.Field("distaceForHandAttack", &HeroSettings::distaceForHandAttack);
    t.Field("pointForHandAttack", &HeroSettings::pointForHandAttack);
    t.Field("defaultSkin", &HeroSettings::defaultSkin);
    t.Field("listSkins", &HeroSettings::listSkins);
}

void HeroData::Describe(platform::TypeBuilder<HeroData>& t) {
    t.Field("currentHero", &HeroData::currentHero);
}

void HeroFeature::Describe(platform::TypeBuilder<HeroFeature>& t) {
    t.Field("Settings", &HeroFeature::Settings);
    t.Field("Data", &HeroFeature::Data);
}

const HeroSettings& HeroFeature::settings() const {
    // Shared by all callers and alive until the program exits, so the returned reference may be
    // held. It gives a pick radius of 2 and a strike point 1 unit from the guard.
    static const HeroSettings defaults;
    return Settings ? *Settings : defaults;
}

} // namespace game
