#pragma once
// Scene loading by name: assets/scenes/NAME.json replaces the scene's objects (objects kept across
// loads stay). A file with any error changes nothing. Main thread only.
#include "platform/assets/asset_database.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

class Scene;
class SceneFile;

// An asynchronous load the caller polls: the file is read and parsed on a worker thread; the
// objects are built on the main thread at the end of the frame in which parsing is seen finished,
// in one creation batch. A scene stepped with a fixed frame duration waits for the worker at the end
// of the frame the load began in, so deterministic runs switch scenes in the same frame every time.
class SceneLoadOperation {
  public:
    bool isDone() const { return _state->done.load(); }
    // 0 while reading, 0.9 once parsed, 1 when the objects exist (or the load failed).
    float progress() const { return _state->progress.load(); }
    bool succeeded() const { return isDone() && _state->error.empty(); }
    // Valid once done.
    const std::string& error() const { return _state->error; }

    struct State {
        std::atomic<bool> parsed{false};
        std::atomic<bool> done{false};
        std::atomic<float> progress{0};
        std::shared_ptr<const SceneFile> file;
        std::string error;
        std::thread worker;
        ~State() {
            if (worker.joinable()) worker.join();
        }
    };
    explicit SceneLoadOperation(std::shared_ptr<State> state) : _state(std::move(state)) {}

  private:
    std::shared_ptr<State> _state;
};

class SceneManager {
  public:
    explicit SceneManager(Scene& scene, AssetDatabase& database = AssetDatabase::Default())
        : _scene(scene), _database(database) {}

    // Synchronous: parse, then replace. False with `error` (one line) and nothing changed on failure.
    bool LoadScene(std::string_view name, std::string* error = nullptr);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name);

    static std::string ScenePath(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

  private:
    Scene& _scene;
    AssetDatabase& _database;
};

} // namespace platform
