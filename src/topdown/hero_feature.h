#pragma once
// The top-down hero: its records. The logic components (touch, target choice, walking, reaching and
// striking, state, animation, sound) are in hero_logic.h and hero_input_logic.h.
#include "audio/sound_feature.h"
#include "core/events.h"
#include "core/feature_events.h"
#include "platform/anim/animator.h"
#include "platform/assets/template.h"
#include "platform/reflect/asset.h"
#include "topdown/enemies_feature.h"
#include "topdown/items_feature.h"
#include "topdown/path_feature.h"

#include <vector>

namespace game {

struct HeroRef : platform::Component {
    platform::Ref<platform::Animator> animator; // float "speed": 1 walking, 0 standing
    platform::Ref<platform::Object> head;
    platform::Ref<platform::Object> handRight;
    platform::Ref<platform::Object> handLeft;
    static void Describe(platform::TypeBuilder<HeroRef>& t);
};

struct HeroPreset : platform::Asset {
    platform::AssetRef<platform::Template> Ref; // the model's template; root carries a HeroRef
    float health = 100;
    float speedMove = 1; // units per second
    // The footstep loop. A preset cannot hold a live sound source, so it names the sound; the hero's
    // sound logic makes one source for it (under the sound system) at creation.
    platform::AssetRef<SoundPreset> soundFootSteps;
    std::vector<platform::AssetRef<ItemPreset>> items;
    static void Describe(platform::TypeBuilder<HeroPreset>& t);
};

struct HeroComponent : platform::Component {
    HeroState State = HeroState::None;
    HeroState StatePrev = HeroState::None;
    platform::AssetRef<HeroPreset> Preset;
    platform::Ref<HeroRef> Ref;
    platform::Ref<ItemComponent> currentWeapon; // its preset's attackDistance is the reach; must be set
    std::vector<platform::Ref<ItemComponent>> items;
    platform::Ref<PathComponent> pathComponent; // the path being walked; reads absent once destroyed
    platform::Ref<EnemyObject> targetEnemy;     // reads absent once the guard is destroyed
    static void Describe(platform::TypeBuilder<HeroComponent>& t);

    // The reach of the weapon in hand; 0 without one.
    float AttackDistance() const;
};

struct HeroSettings : platform::Asset {
    platform::AssetRef<platform::Template> pathLine; // line template of every path the hero walks
    float distaceForHandAttack = 2; // units: a guard closer than this to a touch is picked
    float pointForHandAttack = 1;   // units from the guard at which the hero stands to strike
    platform::AssetRef<HeroPreset> defaultSkin;
    std::vector<platform::AssetRef<HeroPreset>> listSkins;
    static void Describe(platform::TypeBuilder<HeroSettings>& t);
};

struct HeroData {
    platform::Ref<HeroComponent> currentHero; // set in the scene
    static void Describe(platform::TypeBuilder<HeroData>& t);
};

struct HeroFeature : platform::Component, FeatureEvents<HeroEvents> {
    platform::AssetRef<HeroSettings> Settings;
    HeroData Data;
    static void Describe(platform::TypeBuilder<HeroFeature>& t);

    // The settings, or the type's defaults when none are set.
    const HeroSettings& settings() const;
};

} // namespace game
