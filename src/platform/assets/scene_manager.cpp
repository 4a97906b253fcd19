#include "platform/assets/scene_manager.h"

#include "platform/assets/template.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {
void Replace(Scene& scene, const SceneFile& file) {
    scene.Clear();
    InstantiateScene(scene, file);
}

// Checked once per frame end until the worker has parsed the file. With a fixed frame duration the
// run must not depend on how fast this machine parses: the first check waits for the worker, so the
// load always completes at the end of the frame it was started in.
void Poll(Scene& scene, const std::shared_ptr<SceneLoadOperation::State>& state) {
    if (!state->parsed.load() && scene.time().fixedFrameDuration <= 0) {
        scene.RunAtEndOfFrame([state](Scene& s) { Poll(s, state); });
        return;
    }
    state->worker.join();
    if (state->file) Replace(scene, *state->file);
    state->file.reset();
    state->progress = 1.0f;
    state->done = true;
}
} // namespace

bool SceneManager::LoadScene(std::string_view name, std::string* error) {
    auto file = _database.Load<SceneFile>(ScenePath(name), error);
    if (!file) return false;
    Replace(_scene, *file);
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string name) {
    auto state = std::make_shared<SceneLoadOperation::State>();
    SceneLoadOperation::State* raw = state.get(); // the worker never owns the state: it is joined first
    AssetDatabase* db = &_database;
    state->worker = std::thread([raw, db, path = ScenePath(name)] {
        std::string error;
        raw->file = db->Load<SceneFile>(path, &error);
        if (!raw->file) raw->error = error.empty() ? path + ": could not be loaded" : error;
        raw->progress = 0.9f;
        raw->parsed = true;
    });
    _scene.RunAtEndOfFrame([state](Scene& s) { Poll(s, state); });
    return std::make_shared<SceneLoadOperation>(state);
}

} // namespace platform
