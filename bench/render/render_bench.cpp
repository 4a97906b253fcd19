// Frame cost of many lit objects with few materials, headless (SDL offscreen, EGL on Mesa).
// Counters: draw calls and triangles per frame, and the renderer's own CPU time for Render().
#include "platform/render/render.h"
#include "cpu_time.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace platform;

namespace {

struct World {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    RenderFrame frame;

    World(int objects, int materialCount, int width, int height, bool boxesOnly = false) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window = Window::Create({width, height, true, "bench"}, &error);
        if (!window) return;
        renderer = Renderer::Create(*window, {}, &error);
        meshes.push_back(CreateBox());
        meshes.push_back(CreateSphere(0.5f, 16, 12));
        meshes.push_back(CreateCylinder(0.5f, 1.0f, 16));
        for (int m = 0; m < materialCount; ++m) {
            Material mat(ShaderKind::Lit);
            mat.color = Color(0.3f + 0.03f * m, 0.5f, 0.8f - 0.03f * m, 1);
            materials.push_back(mat);
        }
        frame.camera.pixelWidth = width;
        frame.camera.pixelHeight = height;
        frame.camera.position = Vec3(0, 30, -60);
        frame.camera.rotation = Euler(25, 0, 0);
        // A 50 x 40 field of objects in front of the camera; mesh and material picked per object.
        for (int i = 0; i < objects; ++i) {
            Vec3 p(static_cast<float>(i % 50) * 2.0f - 50.0f, 0.5f, static_cast<float>(i / 50) * 2.0f);
            frame.items.push_back({&meshes[boxesOnly ? 0 : static_cast<size_t>(i % 3)], 0,
                                   &materials[static_cast<size_t>((i * 7) % materialCount)],
                                   TRS(p, Euler(0, static_cast<float>(i * 13 % 360), 0), Vec3(1))});
        }
    }
};

void Report(benchmark::State& state, const Renderer& r) {
    state.counters["draw_calls"] = r.Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.Stats().triangles);
    state.counters["render_cpu_ms"] = r.Stats().cpuMilliseconds;
}

// CPU side of a frame: sorting, instance upload and GL calls, without waiting for the GPU.
void BM_SubmitFrame(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 640, 360,
            state.range(2) != 0);
    if (!w.renderer) {
        state.SkipWithError("no headless GL context");
        return;
    }
    double cpuTotal = 0;
    for (auto _ : state) {
        w.renderer->Render(w.frame);
        cpuTotal += w.renderer->Stats().cpuMilliseconds;
        w.window->SwapBuffers();
    }
    Report(state, *w.renderer);
    state.counters["render_cpu_ms"] = cpuTotal / static_cast<double>(state.iterations());
}
// Args: objects, materials, boxes only (1: 12 triangles each, so the driver's vertex work is small and
// the renderer's own cost shows; 0: boxes, spheres and cylinders, about 150 triangles on average).
BENCHMARK(BM_SubmitFrame)
    ->ArgNames({"objects", "materials", "boxes"})
    ->Args({500, 20, 0})
    ->Args({2000, 20, 0})
    ->Args({8000, 20, 0})
    ->Args({2000, 5, 0})
    ->Args({2000, 80, 0})
    ->Args({2000, 20, 1})
    ->Args({8000, 20, 1})
    ->Unit(benchmark::kMillisecond);

// Whole frame including rasterisation (llvmpipe runs on the CPU here), closed by a pixel read.
void BM_FullFrame(benchmark::State& state) {
    World w(2000, 20, 640, 360);
    if (!w.renderer) {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state) {
        w.renderer->Render(w.frame);
        benchmark::DoNotOptimize(w.window->ReadPixels());
        w.window->SwapBuffers();
    }
    Report(state, *w.renderer);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The renderer's own per-object cost: the same 2,000 objects with the camera turned away, so every
// item is visited and culled and only the sky is drawn.
void BM_CulledFrame(benchmark::State& state) {
    World w(2000, 20, 640, 360);
    if (!w.renderer) {
        state.SkipWithError("no headless GL context");
        return;
    }
    w.frame.camera.rotation = Euler(0, 180, 0);
    for (auto _ : state) {
        w.renderer->Render(w.frame);
        w.window->SwapBuffers();
    }
    Report(state, *w.renderer);
    state.counters["culled"] = w.renderer->Stats().culledItems;
}
BENCHMARK(BM_CulledFrame)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// What a pixel of a lit surface costs in each shader build: a wide floor filling the screen, drawn
// `Layers` times at the same depth (each layer passes the depth test and is shaded again), so the
// rasteriser's per-pixel work outweighs the frame's fixed costs. `cpu_ms` is the CPU time of every
// thread of the process per frame, the rasteriser's included; read the builds against each other.
constexpr int Layers = 8;

using bench::ProcessCpuSeconds;

// Plain: no fog, highlight or decal; Fogged: fog per pixel (the floor is large against its distance);
// with one or four decals over it; FlatHighlight: a whole-exponent highlight, no fog;
// FoggedFineVertexFog: a floor a tenth as wide in cells 10 units across, which takes the fog per
// vertex (its triangles are many more, so read it against Fogged with that in mind); Unlit.
enum class Surface { Plain, Fogged, FoggedOneDecal, FoggedFourDecals, FlatHighlight, FoggedFineVertexFog, Unlit };

void BM_LitSurfacePixels(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = Window::Create({1280, 720, true, "bench"}, &error);
    auto renderer = window ? Renderer::Create(*window, {}, &error) : nullptr;
    if (!renderer) {
        state.SkipWithError(("no headless GL context: " + error).c_str());
        return;
    }
    const auto surface = static_cast<Surface>(state.range(0));
    // Cells small enough for the fog per vertex where that is the case measured.
    const bool fine = surface == Surface::FoggedFineVertexFog;
    Mesh floor = CreatePlane(Vec2(fine ? 400.0f : 4000.0f), fine ? 40 : 16);
    Material material(surface == Surface::Unlit ? ShaderKind::Unlit : ShaderKind::Lit);
    material.color = Color(0.8f, 0.66f, 0.45f, 1);
    if (surface == Surface::FoggedOneDecal || surface == Surface::FoggedFourDecals)
        material.SetFloat("ReceivesDecals", 1);
    if (surface == Surface::FlatHighlight) {
        material.SetFloat("Specular", 0.3f);
        material.SetFloat("Shininess", 24);
    }
    RenderFrame frame;
    frame.camera.position = Vec3(0, 20, 0);
    frame.camera.rotation = Euler(35, 0, 0);
    frame.environment.fog = surface != Surface::Plain && surface != Surface::FlatHighlight && surface != Surface::Unlit;
    const int decals = surface == Surface::FoggedOneDecal ? 1 : surface == Surface::FoggedFourDecals ? 4 : 0;
    for (int d = 0; d < decals; ++d)
        frame.decals.push_back({Vec2(-30.0f + 20.0f * static_cast<float>(d), 60.0f), 25.0f, 0.0f, Color(1, 0, 0, 0.2f)});
    for (int i = 0; i < Layers; ++i)
        frame.items.push_back({&floor, 0, &material, TRS(Vec3(0, 0, fine ? 190.0f : 0.0f), QuatIdentity, Vec3(1))});
    double cpu = 0;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        renderer->Render(frame);
        benchmark::DoNotOptimize(window->ReadPixels());
        window->SwapBuffers();
        cpu += ProcessCpuSeconds() - start;
    }
    Report(state, *renderer);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_LitSurfacePixels)
    ->ArgNames({"surface"})
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond);

} // namespace
