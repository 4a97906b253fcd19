#include "topdown_mode/topdown_level_logic.h"

#include "core/game_feature.h"
#include "core/level_feature.h"
#include "core/tools.h"
#include "mech/mech_logic.h"
#include "platform/app/log.h"
#include "tilemap/level_generate_logic.h"
#include "tilemap/tilemap_records.h"
#include "topdown/enemies_feature.h"
#include "topdown/hero_feature.h"
#include "topdown_mode/topdown_feature.h"
#include "platform/app/optional_reference.h"

#include <limits>

namespace game {

using platform::Vec3;

void TopDownLevelLogic::Describe(platform::TypeBuilder<TopDownLevelLogic>& t) {
    t.Operation("LoadLevel", &TopDownLevelLogic::LoadLevel);
}

void TopDownLevelLogic::OnCreate() {
    GameSystem::Events().GameLevelLoad.Subscribe(this, &TopDownLevelLogic::GameLevelLoad);
    GameSystem::Events().GameLevelStart.Subscribe(this, &TopDownLevelLogic::GameLevelStart);
}

// Guards walk behind the start page, but only a started level can be won or lost.
void TopDownLevelLogic::GameLevelStart() {
    TopDownData& data = TopDownSystem::Data();
    if (data.status == TopDownStatus::None && data.levelIndex >= 0) data.status = TopDownStatus::Playing;
}

void TopDownLevelLogic::OnStart() {
    LoadLevel();
    _startLoadPending = true;
}

void TopDownLevelLogic::GameLevelLoad() {
    if (_startLoadPending) {
        _startLoadPending = false;
        return;
    }
    LoadLevel();
}

namespace {
void Release(PathComponent* path) {
    if (path) path->position = 0; // the path feature destroys it, with its line, late in the frame
}
} // namespace

void TopDownLevelLogic::LoadLevel() {
    _startLoadPending = false;
    const LevelSettings& settings = LevelSystem::Settings();
    LevelData& levelData = LevelSystem::Data();
    TopDownData& data = TopDownSystem::Data();
    auto* heroes = scene().FindFirst<HeroFeature>();
    auto* guards = scene().FindFirst<EnemiesFeature>();
    ClearLevel(heroes, guards);
    data.status = TopDownStatus::None;
    data.levelIndex = -1;

    int count = int(settings.LevelRefs.size());
    int index = count > 0 ? GetLevelIndex(levelData.levelNumber, count, levelData.levelLoop) : -1;
    if (index < 0 || index >= count || !settings.LevelRefs[index]) {
        platform::log::Error("TopDown: no map for level number " + std::to_string(levelData.levelNumber));
        return;
    }
    platform::Object* root = GameSystem::Data().RootGame.Get(); // none: the level goes at the scene's root
    platform::Object* placed = Tools::AddObject(*settings.LevelRefs[index], root, true);
    LevelObject* level = placed->GetComponent<LevelObject>();
    const LevelTileMap* tileMap = placed->GetComponent<LevelTileMap>();
    auto tileSet = level && level->Preset ? std::dynamic_pointer_cast<const TileMapPreset>(level->Preset->tileMapSet) : nullptr;
    if (!level || !tileMap || !tileSet) {
        platform::log::Error("TopDown: " + settings.LevelRefs[index]->path +
                             ": expected a LevelObject with a preset naming its tileMapSet, and a LevelTileMap");
        return;
    }
    levelData.curentLevel = level;
    auto* generate = placed->GetComponent<LevelGenerateLogic>();
    if (!generate) generate = scene().FindFirst<LevelGenerateLogic>();
    if (generate) generate->StartLevelGenerate();
    else platform::log::Error("TopDown: no LevelGenerateLogic on the level or in the scene");

    SpawnPlan plan = PlanSpawns(*tileMap, *tileSet);
    for (const std::string& problem : plan.problems) platform::log::Error("TopDown: " + problem);
    data.levelIndex = index;
    data.mapMin = plan.mapMin;
    data.mapMax = plan.mapMax;
    if (heroes && plan.hero) PlaceHero(*heroes, *plan.hero);
    if (guards) PlaceGuards(*guards, plan, *level);
    TopDownSystem::Raise().LevelReady(levelData.levelNumber);
}

// The old level goes at the end of the frame, its guards with it; the paths they and the hero walked
// are released now so that their lines do not outlive them.
void TopDownLevelLogic::ClearLevel(HeroFeature* heroes, EnemiesFeature* guards) {
    LevelData& levelData = LevelSystem::Data();
    if (guards) {
        for (const platform::Ref<EnemyObject>& ref : guards->Data.enemies)
            if (EnemyObject* guard = ref.Get()) Release(guard->pathComponent.Get());
        guards->Data.enemies.clear();
    }
    if (HeroComponent* hero = heroes ? heroes->Data.currentHero.Get() : nullptr) { // none before the first level
        Release(hero->pathComponent.Get());
        hero->pathComponent = nullptr;
        hero->targetEnemy = nullptr;
    }
    if (LevelObject* old = levelData.curentLevel.Get()) scene().Destroy(&old->object()); // as the hero
    levelData.curentLevel = nullptr;
}

// One hero for the whole mode, made from the template the first time: it keeps the look the player
// chose from level to level.
void TopDownLevelLogic::PlaceHero(HeroFeature& heroes, Vec3 position) {
    HeroComponent* hero = heroes.Data.currentHero.Get();
    if (!hero) {
        const TopDownSettings& settings = TopDownSystem::Settings();
        // Required in a settings asset: absent only when the scene names none.
        if (!platform::Present(settings.heroTemplate, this, "heroTemplate")) return;
        platform::Object* made = Tools::AddObject(*settings.heroTemplate, nullptr, true);
        hero = made->GetComponent<HeroComponent>();
        if (!hero) {
            platform::log::Error("TopDown: " + settings.heroTemplate->path + ": expected a HeroComponent on its root");
            return;
        }
        heroes.Data.currentHero = hero;
    }
    hero->transform().SetPosition(position);
    hero->transform().SetRotation(platform::Euler(0, 0, 0));
    heroes.Raise().SetState(HeroState::Look); // stands, footsteps stop
}

void TopDownLevelLogic::PlaceGuards(EnemiesFeature& guards, const SpawnPlan& plan, LevelObject& level) {
    const TopDownSettings& settings = TopDownSystem::Settings();
    if (!platform::Present(settings.guardTemplate, this, "guardTemplate")) return; // as heroTemplate
    LevelRef* ref = level.Ref.Get();
    // A level without a units root holds its guards itself.
    platform::Object* parent = ref && ref->rootUnits ? ref->rootUnits.Get() : &level.object();
    int number = 0;
    for (const GuardSpawn& spawn : plan.guards) {
        platform::Object* made = Tools::AddObject(*settings.guardTemplate, parent, true);
        auto* guard = made->GetComponent<EnemyObject>();
        if (!guard) {
            platform::log::Error("TopDown: " + settings.guardTemplate->path + ": expected an EnemyObject on its root");
            scene().Destroy(made);
            return;
        }
        made->SetName("Guard " + std::to_string(++number));
        made->transform().SetPosition(spawn.position);
        made->transform().SetRotation(platform::Euler(0, spawn.yaw, 0));
        if (spawn.preset) guard->Preset = spawn.preset;
        guard->pathPatrol = spawn.route;
        guard->patrolDirect = 1;
        // A guard without a route is a sentry: it looks around for good instead of trying to patrol.
        guard->timeNextState = spawn.route.empty() ? std::numeric_limits<float>::max() : scene().time().time;
        guards.Data.enemies.push_back(guard);
        guards.Raise().SetState(guard, spawn.route.empty() ? EnemyState::LookAround : EnemyState::Patrol);
    }
}

} // namespace game
