/*
 * Names the item types' fields and the item kinds for the reflection system, so that scenes and
 * assets can refer to them by string; no item behaviour runs here.
 */
#include "topdown/items_feature.h"

namespace game {

void Describe(platform::EnumBuilder<ItemType>& e) {
    e.Value("None", ItemType::None).Value("Weapon", ItemType::Weapon).Value("Armor", ItemType::Armor).Value("Key", ItemType::Key);
}

void ItemPreset::Describe(platform::TypeBuilder<ItemPreset>& t) {
    t.Field("itemType", &ItemPreset::itemType);
    // The member ends in an underscore because template is a C++ keyword; the registered name has
    // none, and it is the name that authored data must use.
    t.Field("template", &ItemPreset::template_);
    t.Field("soundAttack", &ItemPreset::soundAttack);
    t.Field("attackDamage", &ItemPreset::attackDamage);
    t.Field("attackDistance", &ItemPreset::attackDistance);
    t.Field("attackTime", &ItemPreset::attackTime);
    t.Field("armorHealth", &ItemPreset::armorHealth);
    t.Field("armorAngle", &ItemPreset::armorAngle);
}

void ItemComponent::Describe(platform::TypeBuilder<ItemComponent>& t) {
    t.Field("Preset", &ItemComponent::Preset);
    t.Field("Ref", &ItemComponent::Ref);
}

void ItemsFeature::Describe(platform::TypeBuilder<ItemsFeature>& t) {
    t.Field("Settings", &ItemsFeature::Settings);
    t.Field("Data", &ItemsFeature::Data);
}

void ItemsLogic::Describe(platform::TypeBuilder<ItemsLogic>& t) {
    // Registered as a runtime field, unlike the ones above, because OnCreate looks the feature up
    // on the same object.
    t.RuntimeField("_itemsFeature", &ItemsLogic::_itemsFeature);
}

} // namespace game
