#include "platform/input/input.h"
#include "platform/overlay/gui.h"
#include "platform/overlay/overlay.h"
#include "platform/render/render.h"

#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>

namespace platform {
namespace {

// Label sizes baked into the atlas, pixels. A label draws with the smallest one at least its size,
// scaled down (at most 2x, which linear filtering keeps clean); an atlas of the three is about
// 1024 x 512 texels. Larger labels scale the largest up.
constexpr float LabelBakedSizes[] = {18, 36, 72};

bool Readable(const std::string& path) {
    return std::ifstream(path, std::ios::binary).good();
}

ImFont* AddFont(ImFontAtlas& atlas, const std::string& path, float pixels, bool fileOk) {
    ImFontConfig config;
    // Horizontal oversampling sharpens small text only; at 30 px and over it just triples the atlas.
    config.OversampleH = pixels < 30 ? 2 : 1;
    config.OversampleV = 1;
    config.SizePixels = pixels;
    // ImGui stops the program on an unreadable font file, so that is checked first; the fallback is
    // its built-in bitmap font at the same size.
    if (fileOk) return atlas.AddFontFromFileTTF(path.c_str(), pixels, &config);
    return atlas.AddFontDefault(&config);
}

// A label's lines placed in its rectangle. ImGui counts pixels from the top-left, y down.
void DrawLabel(ImDrawList& list, ImFont* font, const OverlayLabel& label, float screenHeight) {
    const float size = label.fontSize;
    const float left = std::min(label.min.x, label.max.x), right = std::max(label.min.x, label.max.x);
    const float top = screenHeight - std::max(label.min.y, label.max.y);
    const float bottom = screenHeight - std::min(label.min.y, label.max.y);
    const ImU32 color =
        ImGui::ColorConvertFloat4ToU32(ImVec4(label.color.x, label.color.y, label.color.z, label.color.w));

    const char* text = label.text.c_str();
    const char* end = text + label.text.size();
    const float lines = static_cast<float>(std::count(text, end, '\n') + 1);
    float y = top;
    if (label.verticalAlign == TextVerticalAlign::Middle)
        y = (top + bottom - lines * size) * 0.5f;
    else if (label.verticalAlign == TextVerticalAlign::Bottom)
        y = bottom - lines * size;

    for (const char* line = text; line <= end; y += size) {
        const char* lineEnd = std::find(line, end, '\n');
        float x = left;
        if (label.align != TextAlign::Left) {
            const float width = font->CalcTextSizeA(size, FLT_MAX, 0, line, lineEnd).x;
            x = label.align == TextAlign::Center ? (left + right - width) * 0.5f : right - width;
        }
        if (lineEnd > line) list.AddText(font, size, ImVec2(x, y), color, line, lineEnd);
        line = lineEnd + 1;
    }
}

// Makes a context current for a scope and puts the previous one back.
struct ContextScope {
    ImGuiContext* previous;
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(c);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
};

} // namespace

struct OverlayModule::Gui {
    ImGuiContext* context = nullptr;
    std::unique_ptr<overlay_detail::GuiRenderer> renderer;
    ImFont* labelFonts[std::size(LabelBakedSizes)] = {};

    ImFont* LabelFont(float size) const {
        for (std::size_t i = 0; i < std::size(LabelBakedSizes); ++i)
            if (LabelBakedSizes[i] >= size) return labelFonts[i];
        return labelFonts[std::size(LabelBakedSizes) - 1];
    }
    ~Gui() {
        renderer.reset();
        if (context) ImGui::DestroyContext(context);
    }
};

// --- labels -----------------------------------------------------------------------------------------

void Overlay::Label(std::string text, Vec2 upperLeft, float fontSize, Color color) {
    OverlayLabel label;
    label.text = std::move(text);
    label.min = label.max = upperLeft; // aligned upper-left, only that corner counts
    label.fontSize = fontSize;
    label.color = color;
    Label(std::move(label));
}

void Overlay::Label(OverlayLabel label) {
    if (Scene* scene = Scene::Current())
        if (OverlayModule* overlay = scene->FindModule<OverlayModule>()) overlay->AddLabel(std::move(label));
}

void OverlayModule::AddLabel(OverlayLabel label) {
    if (label.text.empty() || !(label.fontSize > 0)) return;
    _labels.push_back(std::move(label));
}

// --- setup ------------------------------------------------------------------------------------------

OverlayModule::OverlayModule() : _alive(std::make_shared<OverlayModule*>(this)) {}

OverlayModule::~OverlayModule() {
    ReleaseGui();
}

void OverlayModule::Attach(Window* window, Input* input) {
    if (window != _window) {
        ReleaseGui();
        _guiFailed = false;
    }
    _window = window;
    if (input != _input) {
        if (_input) _input->SetOtherEventHandler(nullptr);
        _input = input;
        // The handler may outlive this module (the application's Input outlives scenes): it holds
        // only a weak token, which the module's destruction expires.
        std::weak_ptr<OverlayModule*> alive = _alive;
        if (_input)
            _input->SetOtherEventHandler([alive](const void* event) {
                if (auto self = alive.lock()) (*self)->HandleSdlEvent(event);
            });
    }
}

void OverlayModule::ReleaseGui() {
    _gui.reset();
}

bool OverlayModule::EnsureGui() {
    if (_gui) return true;
    if (_guiFailed || !_window) return false;

    auto gui = std::make_unique<Gui>();
    ContextScope scope(ImGui::GetCurrentContext()); // puts back whichever context was current
    gui->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui->context); // CreateContext does so only when none is current
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // window placement is not worth a file in the working directory
    io.LogFilename = nullptr;
    overlay_detail::MapKeys(io);

    // The inspector reads at about 1/60 of the screen height (18 px on a 1080-line screen), never
    // under ImGui's own 13; the style's paddings scale with it.
    const float inspectorPixels = std::max(13.0f, std::round(static_cast<float>(_window->Height()) / 60.0f));
    // The renderer's font (the build's copy of the bold sans) for labels and inspector alike.
    const std::string fontPath = DefaultFontFile();
    const bool fontOk = Readable(fontPath);
    if (!fontOk) _errors.push_back("overlay font " + fontPath + " is not readable: using the built-in font");
    ImFontAtlas& atlas = *io.Fonts;
    AddFont(atlas, fontPath, inspectorPixels, fontOk); // first: the default font
    for (std::size_t i = 0; i < std::size(LabelBakedSizes); ++i)
        gui->labelFonts[i] = AddFont(atlas, fontPath, LabelBakedSizes[i], fontOk);
    ImGui::StyleColorsDark();
    ImGui::GetStyle().ScaleAllSizes(inspectorPixels / 13.0f);

    std::string error;
    gui->renderer = overlay_detail::GuiRenderer::Create(_window->IsGLES(), &error);
    if (!gui->renderer) {
        _errors.push_back(error);
        _guiFailed = true;
        return false; // `gui` (and its context) go with this scope
    }
    gui->renderer->UploadFonts(atlas);
    _gui = std::move(gui);
    return true;
}

// --- events and the pass ----------------------------------------------------------------------------

void OverlayModule::HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    if (overlay_detail::IsInspectorToggle(event)) {
        _inspectorOpen = !_inspectorOpen;
        return;
    }
    // Fed while closed too, so a key released after closing does not stay held in the GUI.
    if (_gui) {
        ContextScope scope(_gui->context);
        overlay_detail::FeedSdlEvent(ImGui::GetIO(), event);
    }
}

void OverlayModule::Render(Scene& scene) {
    _lastLabels.swap(_labels);
    _labels.clear();
    const bool inspector = _inspectorOpen;
    if (inspector) _model.Refresh(scene);
    if ((_lastLabels.empty() && !inspector) || !EnsureGui()) return;

    const int width = _window->Width(), height = _window->Height();
    if (width <= 0 || height <= 0) return;
    ContextScope scope(_gui->context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    const float dt = scene.time().unscaledDeltaTime;
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f; // ImGui needs time to pass; Step(0) has none
    if (inspector && _input) {
        // The pointer is read in the game's rectangle; the inspector spans the whole window.
        const Vec2 p = _input->PointerPosition() + Vec2(static_cast<float>(_viewport.x), static_cast<float>(_viewport.y));
        io.MousePos = ImVec2(p.x, static_cast<float>(height) - p.y);
        // Input splits a press and release within one frame over two frames, so a tap is seen.
        io.MouseDown[0] = _input->GetPointer() || _input->GetPointerDown();
    } else {
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        io.MouseDown[0] = false;
    }

    ImGui::NewFrame();
    // Labels go on the background list, so inspector windows cover them.
    ImDrawList& background = *ImGui::GetBackgroundDrawList();
    const Vec2 origin(static_cast<float>(_viewport.x), static_cast<float>(_viewport.y));
    for (OverlayLabel label : _lastLabels) {
        label.min += origin;
        label.max += origin;
        DrawLabel(background, _gui->LabelFont(label.fontSize), label, static_cast<float>(height));
    }
    if (inspector) overlay_detail::DrawInspector(_model);
    ImGui::Render();
    _gui->renderer->Draw(*ImGui::GetDrawData(), width, height);
}

} // namespace platform
