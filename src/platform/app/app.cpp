#include "platform/app/app.h"

#include "platform/app/application.h"
#include "platform/app/log.h"
#include "platform/app/screen_shape.h"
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
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <signal.h>
#include <thread>

namespace platform {

namespace {
// The signal that asked the game to quit, 0 for none. Set by the handler, read by the frame loop.
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    g_quitSignal = signal;
}

// SIGTERM (the system ending the game), SIGINT (Ctrl-C) and SIGHUP (its terminal gone) all end the
// run through the frame loop, so the quit save runs and the log and trace are complete. Installed
// before SDL starts, which then leaves them alone. A second signal of the same kind kills at once,
// for a game that no longer answers.
void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}
} // namespace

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
    InstallQuitSignals();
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
        log::Info("renderer: " + _window->GLDescription());
        log::Info("renderer: " + std::to_string(_renderer->MsaaSamples()) + " samples per pixel");
    }

    _input = std::make_unique<Input>();
    std::error_code ec;
    if (!_options.inputFile.empty() && std::filesystem::is_directory(_options.inputFile, ec)) {
        error = _options.inputFile + ": a folder, not an input script";
        return false;
    }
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
    // A sound card that is missing only silences the game; a WAV file asked for must be written.
    if (!_options.audioWave.empty() && !_audio->OutputError().empty()) {
        error = "--audio-wave: " + _audio->OutputError();
        return false;
    }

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
    ApplyScreenShape();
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

bool App::TakeScreenshots(bool lastFrame) {
    if (!_window || _options.screenshotFile.empty()) return true;
    // frameCount already names the next frame.
    const int frame = _scene->time().frameCount - 1;
    std::string path;
    if (_options.screenshotEvery > 0) {
        if (frame % _options.screenshotEvery != 0) return true;
        // shot.png -> shot-000600.png
        path = _options.screenshotFile;
        auto dot = path.rfind('.');
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "-%06d", frame);
        path.insert(dot == std::string::npos ? path.size() : dot, suffix);
    } else if (_options.screenshotAt > 0 ? _options.screenshotAt == frame : lastFrame) {
        path = _options.screenshotFile;
    }
    if (path.empty()) return true;
    std::string error;
    if (_window->SaveScreenshot(path, &error)) return true;
    log::Error("screenshot " + path + ": " + error);
    return false;
}

bool App::OutputsFailed() const {
    std::string problem;
    if (!_options.recordInputFile.empty() && !_input->RecordingError().empty())
        problem = "--record-input: " + _input->RecordingError();
    else if (!_options.audioWave.empty() && !_audio->OutputError().empty())
        problem = "--audio-wave: " + _audio->OutputError();
    else if (trace::Failed())
        problem = "--trace " + _options.traceFile + ": cannot be written";
    if (problem.empty()) return false;
    log::Error(problem);
    return true;
}

void App::ApplyScreenShape() {
    // Without drawing, the size asked for stands for the window, so a no-render run lays out and
    // aims exactly as the drawn run of the same size.
    const int w = _window ? _window->Width() : _options.width, h = _window ? _window->Height() : _options.height;
    if (w <= 0 || h <= 0) return; // minimised: keep the last shape
    const ScreenViewport game = LandscapeViewport(w, h);
    if (game == _scene->Module<RenderModule>().viewport()) return;
    _width = game.width;
    _height = game.height;
    _scene->Module<RenderModule>().SetViewport(game);
    _scene->Module<InputModule>().SetScreenSize(game.width, game.height);
    _input->SetViewport(Vec2(game.x, game.y) / Vec2(w, h), Vec2(game.width, game.height) / Vec2(w, h));
    _scene->Module<OverlayModule>().SetViewport(game);
}

int App::Run() {
    using Clock = std::chrono::steady_clock;
    std::FILE* frameTimes = nullptr; // "FRAME MILLISECONDS": the whole frame, the swap and its waits included
    if (!_options.frameTimesFile.empty() && !(frameTimes = std::fopen(_options.frameTimesFile.c_str(), "w"))) {
        log::Error("cannot write --frame-times " + _options.frameTimesFile);
        return 1;
    }
    auto last = Clock::now();
    bool failed = false;
    for (;;) {
        auto now = Clock::now();
        float real = std::chrono::duration<float>(now - last).count();
        last = now;
        ApplyScreenShape(); // the window may have been resized or turned
        _scene->Step(real);
        if (afterFrame) afterFrame(*this);
        // frameCount already names the next frame: N frames have run once it passes N.
        const bool lastFrame = _quit || _input->QuitRequested() || g_quitSignal != 0 ||
                               (_options.frames > 0 && _scene->time().frameCount > _options.frames);
        failed = !TakeScreenshots(lastFrame) || OutputsFailed();
        if (_window) _window->SwapBuffers();
        if (frameTimes)
            std::fprintf(frameTimes, "%d %.3f\n", _scene->time().frameCount - 1,
                         std::chrono::duration<double, std::milli>(Clock::now() - now).count());
        if (lastFrame || failed) break;
        // A requested frame rate is held by sleeping out the rest of the frame (real time only).
        if (int fps = Application::TargetFrameRate(); fps > 0 && _options.fixedDt <= 0)
            std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(1.0 / fps)));
    }
    if (frameTimes) std::fclose(frameTimes);
    if (g_quitSignal != 0) log::Info(std::string("quitting on ") + SignalName(g_quitSignal));
    _input->RequestQuit(); // the game saves as on a closed window, whichever way the loop ended
    if (onBackground) onBackground(*this); // quitting saves like going to the background
    _input->StopRecording();
    if (!failed) failed = OutputsFailed(); // what the quit wrote; each failure is said once
    if (!trace::Flush()) {
        log::Error("--trace " + _options.traceFile + ": cannot be written");
        failed = true;
    }
    return failed ? 1 : 0;
}

} // namespace platform
