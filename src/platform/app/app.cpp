#include "platform/app/app.h"

#include "platform/app/application.h"
#include "platform/app/log.h"
#include "platform/app/trace.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio.h"
#include "platform/math/random.h"
#include "platform/audio/audio_components.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"
#include "platform/render/render.h"
#include "platform/render/render_components.h"
#include "platform/store/store.h"
#include "platform/overlay/overlay.h"
#include "platform/ui/ui_draw.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <thread>

namespace platform {

std::string DefaultAssetsDir() { return IRONSTRIDE_ASSETS_DIR; }
std::string GeneratedAssetsDir() { return IRONSTRIDE_GENERATED_ASSETS_DIR; }

App::App(AppOptions options) : _options(std::move(options)), _width(_options.width), _height(_options.height) {}

App::~App() {
    // Objects first (their components talk to the services), then the services.
    _sceneManager.reset();
    _scene.reset();
    _audio.reset();
    _renderer.reset();
    _window.reset();
    trace::Close();
    log::CloseFile();
}

bool App::Init(std::string& error) {
    if (!_options.logFile.empty() && !log::OpenFile(_options.logFile.c_str())) {
        error = "cannot write the log file " + _options.logFile;
        return false;
    }
    if (!_options.traceFile.empty() && !trace::Open(_options.traceFile.c_str())) {
        error = "cannot write the trace file " + _options.traceFile;
        return false;
    }

    auto& db = AssetDatabase::Default();
    Random::Seed(_options.seed);
    std::string assets = _options.assetsDir.empty() ? DefaultAssetsDir() : _options.assetsDir;
    if (!db.AddRoot(assets, "assets")) {
        error = "no asset folder at " + assets;
        return false;
    }
    db.AddRoot(GeneratedAssetsDir(), "assets"); // sounds and the font, made at build time

    if (!_options.noRender) {
        WindowOptions wo;
        wo.width = _options.width;
        wo.height = _options.height;
        wo.headless = _options.headless;
        wo.vsync = _options.fixedDt <= 0;
        std::string why;
        _window = Window::Create(wo, &why);
        if (!_window) {
            error = "cannot open the window: " + why;
            return false;
        }
        RendererOptions ro;
        ro.msaaSamples = _options.msaa;
        _renderer = Renderer::Create(*_window, ro, &why);
        if (!_renderer) {
            error = "cannot start the renderer: " + why;
            return false;
        }
        _width = _window->Width();
        _height = _window->Height();
        log::Info("renderer: " + _window->GLDescription());
        log::Info("renderer: " + std::to_string(_renderer->MsaaSamples()) + " samples per pixel");
    }

    _input = std::make_unique<Input>();
    if (!_options.inputFile.empty() && !_input->LoadScript(_options.inputFile, error)) return false;
    if (!_options.recordInputFile.empty() && !_input->StartRecording(_options.recordInputFile, error)) return false;

    AudioOptions ao;
    if (_options.mute)
        ao.output = AudioOutput::Silent;
    else if (!_options.audioWave.empty())
        ao.output = AudioOutput::WaveFile, ao.wavePath = _options.audioWave;
    else if (_options.headless)
        ao.output = AudioOutput::None;
    _audio = std::make_unique<AudioService>(ao);

    if (!_options.headless) InstallHaptics(CreateSdlHaptics());

    std::filesystem::path dataDir = _options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(_options.dataDir);
    _store = std::make_unique<KeyValueStore>(
        KeyValueStore::Open(dataDir, [](std::string_view line) { log::Error(line); }));

    _scene = std::make_unique<Scene>();
    _scene->time().fixedFrameDuration = _options.fixedDt;
    // Module order is frame order: input is sampled first; 3D, then UI, then the overlay are drawn.
    auto& inputModule = _scene->Module<InputModule>();
    inputModule.Attach(_input.get());
    inputModule.SetScreenSize(_width, _height);
    _scene->Module<AudioModule>().Attach(*_audio);
    auto& render = _scene->Module<RenderModule>();
    render.Attach(_renderer.get(), _window.get());
    render.SetScreenSize(_width, _height);
    _scene->Module<UIRenderModule>(); // takes the renderer and screen size from the render module
    _scene->Module<OverlayModule>().Attach(_window.get(), _input.get());
    _sceneManager = std::make_unique<SceneManager>(*_scene, db);

    _input->AddLifecycleListener([this](AppLifecycle event) {
        switch (event) {
        case AppLifecycle::EnterBackground:
            _scene->SetPaused(true);
            _audio->PauseAll();
            if (onBackground) onBackground(*this);
            break;
        case AppLifecycle::EnterForeground:
            _scene->SetPaused(false);
            _audio->ResumeAll();
            break;
        case AppLifecycle::QuitRequested:
            _quit = true;
            break;
        }
    });
    return true;
}

bool App::LoadStartScene(const std::string& defaultScene) {
    std::string error;
    // Every scene is checked now, with all it refers to, so that broken content stops the game
    // before its first frame rather than when a later scene loads in the background. The parsed
    // assets stay cached, so the later loads reuse them.
    if (!CheckScenes(error)) {
        log::Error(error);
        return false;
    }
    const std::string& name = _options.scene.empty() ? defaultScene : _options.scene;
    if (!_sceneManager->LoadScene(name, &error)) {
        log::Error(error);
        return false;
    }
    return true;
}

bool App::CheckScenes(std::string& error) {
    auto& db = AssetDatabase::Default();
    std::vector<std::string> paths;
    for (const AssetDatabase::Root& root : db.roots()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root.dir / "scenes", ec))
            if (entry.path().extension() == ".json")
                paths.push_back("scenes/" + entry.path().filename().generic_string());
    }
    std::sort(paths.begin(), paths.end()); // the same first error on every machine
    for (const std::string& path : paths)
        if (!db.Load<Asset>(path, &error)) return false;
    return true;
}

void App::TakeScreenshots() {
    if (!_window || _options.screenshotFile.empty()) return;
    int frame = _scene->time().frameCount;
    std::string path;
    if (_options.screenshotEvery > 0 && frame % _options.screenshotEvery == 0) {
        // shot.png -> shot-000600.png
        path = _options.screenshotFile;
        auto dot = path.rfind('.');
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "-%06d", frame);
        path.insert(dot == std::string::npos ? path.size() : dot, suffix);
    } else if (_options.screenshotAt == frame) {
        path = _options.screenshotFile;
    }
    if (path.empty()) return;
    std::string error;
    if (!_window->SaveScreenshot(path, &error)) log::Error("screenshot " + path + ": " + error);
}

int App::Run() {
    using Clock = std::chrono::steady_clock;
    std::FILE* frameTimes = nullptr; // "FRAME MILLISECONDS": the whole frame, swap and waits included
    if (!_options.frameTimesFile.empty() && !(frameTimes = std::fopen(_options.frameTimesFile.c_str(), "w"))) {
        log::Error("cannot write --frame-times " + _options.frameTimesFile);
        return 1;
    }
    auto last = Clock::now();
    while (!_quit) {
        auto now = Clock::now();
        float real = std::chrono::duration<float>(now - last).count();
        last = now;
        _scene->Step(real);
        if (afterFrame) afterFrame(*this);
        TakeScreenshots();
        if (_window) _window->SwapBuffers();
        // A requested frame rate is held by sleeping out the rest of the frame (real time only).
        if (int fps = Application::TargetFrameRate(); fps > 0 && _options.fixedDt <= 0)
            std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(1.0 / fps)));
        if (frameTimes)
            std::fprintf(frameTimes, "%d %.3f\n", _scene->time().frameCount,
                         std::chrono::duration<double, std::milli>(Clock::now() - now).count());
        if (_input->QuitRequested()) _quit = true;
        // frameCount already names the next frame: stop once N frames have run.
        if (_options.frames > 0 && _scene->time().frameCount > _options.frames) break;
    }
    if (frameTimes) std::fclose(frameTimes);
    _input->RequestQuit(); // the game saves as on a closed window, whichever way the loop ended
    if (onBackground) onBackground(*this); // quitting saves like going to the background
    return 0;
}

} // namespace platform
