#pragma once
// The application: opens the log and trace, the asset folders, the window and renderer (unless
// --no-render), input, audio, haptics and the key-value store, then runs the frame loop over one
// scene until the window closes or --frames is reached.
#include "platform/app/options.h"
#include "platform/scene/scene.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Window;
class Renderer;
class Input;
class AudioService;
class KeyValueStore;
class SceneManager;

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // False with a one-line reason when something the game cannot run without fails (a window that
    // cannot be made is such a failure; a missing sound card or an unreadable store is not).
    bool Init(std::string& error);
    // Checks every scene of the asset folders with all it refers to, then loads `--scene` or
    // `defaultScene` synchronously; false (error logged) on broken content.
    bool LoadStartScene(const std::string& defaultScene);
    // Runs frames until the window closes, --frames is reached or SIGTERM, SIGINT or SIGHUP comes,
    // then saves as on quitting. Returns the process exit code: 1 when an output asked for on the
    // command line (screenshot, --record-input, --audio-wave, --trace) could not be written, which
    // also ends the run at once.
    int Run();

    const AppOptions& options() const { return _options; }
    Scene& scene() { return *_scene; }
    SceneManager& scenes() { return *_sceneManager; }
    Input& input() { return *_input; }
    KeyValueStore& store() { return *_store; }
    Window* window() { return _window.get(); }
    Renderer* renderer() { return _renderer.get(); }
    int width() const { return _width; }
    int height() const { return _height; }

    // Runs after each frame's scene step, before the screenshot (the bot decides here).
    std::function<void(App&)> afterFrame;
    // Runs when the app goes to the background (save now) and when it quits.
    std::function<void(App&)> onBackground;

private:
    bool CheckScenes(std::string& error);
    // Fits the game's landscape rectangle into the window's drawable (screen_shape.h) and hands it
    // to the renderer, the input and the overlay; called at start and before every frame.
    void ApplyScreenShape();
    // False (logged) when a screenshot due this frame could not be written.
    bool TakeScreenshots(bool lastFrame);
    // True (logged) when an output file has failed.
    bool OutputsFailed() const;

    AppOptions _options;
    int _width, _height;
    std::unique_ptr<Window> _window;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<Input> _input;
    std::unique_ptr<AudioService> _audio;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<SceneManager> _sceneManager;
    bool _quit = false;
};

// The shipped content folders: the source assets/ and the build's generated assets.
std::string DefaultAssetsDir();
std::string GeneratedAssetsDir();

} // namespace platform
