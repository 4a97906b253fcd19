#pragma once
// Items the hero and guards carry. Only a weapon's reach (attackDistance) is read, by the hero's
// strike check; the other values are authored for later use.
#include "audio/sound_feature.h"
#include "core/events.h"
#include "core/feature_events.h"
#include "platform/assets/template.h"
#include "platform/reflect/asset.h"
#include "platform/scene/scene.h"

namespace game {

enum class ItemType : int32_t { None = 0, Weapon = 1, Armor = 2, Key = 3 };
void Describe(platform::EnumBuilder<ItemType>& e);

struct ItemPreset : platform::Asset {
    ItemType itemType = ItemType::None;
    platform::AssetRef<platform::Template> template_; // root carries an ItemRef
    platform::AssetRef<SoundPreset> soundAttack;
    float attackDamage = 0;
    float attackDistance = 0; // world units: the reach at which the hero strikes
    float attackTime = 0;
    float armorHealth = 0;
    float armorAngle = 0;
    static void Describe(platform::TypeBuilder<ItemPreset>& t);
};

struct ItemRef : platform::Component {
    static void Describe(platform::TypeBuilder<ItemRef>&) {}
};

struct ItemComponent : platform::Component {
    platform::AssetRef<ItemPreset> Preset;
    platform::Ref<ItemRef> Ref;
    static void Describe(platform::TypeBuilder<ItemComponent>& t);
};

struct ItemsSettings : platform::Asset {
    static void Describe(platform::TypeBuilder<ItemsSettings>&) {}
};
struct ItemsData {
    static void Describe(platform::TypeBuilder<ItemsData>&) {}
};

struct ItemsFeature : platform::Component, FeatureEvents<ItemsEvents> {
    platform::AssetRef<ItemsSettings> Settings;
    ItemsData Data;
    static void Describe(platform::TypeBuilder<ItemsFeature>& t);
};

class ItemsLogic : public platform::Component {
  public:
    void OnCreate() override { _itemsFeature = GetComponent<ItemsFeature>(); }
    static void Describe(platform::TypeBuilder<ItemsLogic>& t);

  private:
    platform::Ref<ItemsFeature> _itemsFeature;
};

} // namespace game
