// Frame cost of many lit objects with few materials, headless (SDL offscreen, EGL on Mesa).
// Counters: draw calls and triangles per frame, and the renderer's own CPU time for Render().
#include "platform/render/render.h"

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
