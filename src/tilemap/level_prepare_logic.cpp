#include "tilemap/level_prepare_logic.h"

#include "tilemap/combine_mesh.h"

namespace game {

void LevelPrepareLogic::OnCreate() {
    _levelSystem = GetComponent<LevelSystem>();
    _gameSystem = scene().FindFirst<GameSystem>();
    LevelObject* level = LevelSystem::Data().curentLevel.Get();
    if (!level) return; // no level chosen in this scene
    // A copy: combining never edits the list, but a root may be gone by the time it is reached.
    const auto roots = level->CombiObjects;
    for (const auto& root : roots)
        CombineMesh::Init(root.Get(), false);
}

void LevelPrepareLogic::Describe(platform::TypeBuilder<LevelPrepareLogic>& t) {
    t.RuntimeField("_levelSystem", &LevelPrepareLogic::_levelSystem);
    t.RuntimeField("_gameSystem", &LevelPrepareLogic::_gameSystem);
}

} // namespace game
