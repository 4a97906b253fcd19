// Tile-map levels: generating a level of N x N cells from the shipped pieces, step by step (floor,
// walls, boxes, combine, navigation mesh, spawn plan), the draws of the result, and the combine
// against a plain memcpy of the bytes it produces, into a warm buffer and into fresh pages. The
// combine's own figure depends on what the allocator hands it: its `faults` counter says whether its
// new mesh came on fresh pages (about one fault per 4 KiB) or on memory freed by an earlier run.
//
// The map is drawn here: stone floor everywhere with wooden rooms, walls on a grid of 8 x 8 rooms
// with two doors each, a crate or barrel on about one cell in thirty, the hero in the first room and
// a guard in every other room with a three-point patrol chain.
#include "core/level_feature.h"
#include "platform/assets/assets.h"
#include "platform/math/random.h"
#include "platform/nav/nav_components.h"
#include "platform/render/render_components.h"
#include "tilemap/combine_mesh.h"
#include "tilemap/level_generate_logic.h"
#include "topdown_mode/topdown_spawns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/mman.h>
#include <sys/resource.h>

namespace game {

struct LevelGenerateSteps {
    static void Floor(LevelGenerateLogic& g) { g.GenerateFloor(); }
    static void Walls(LevelGenerateLogic& g) { g.GenerateWalls(); }
    static void Boxes(LevelGenerateLogic& g) { g.GenerateObjects(); }
};

} // namespace game

namespace {

using namespace game;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Tile ids of the shipped tileset (tools/tileset/recipes/topdown.json).
enum { Stone = 0, Wood = 1, Wall = 2, Crates = 3, Barrels = 4, Hero = 5, Guard = 6, PathPoint = 7 };

std::string BenchMap(int n) {
    std::ostringstream s;
    s << R"(<?xml version="1.0" encoding="UTF-8"?><map version="1.8" orientation="orthogonal" renderorder="right-down" width=")"
      << n << "\" height=\"" << n << R"(" tilewidth="32" tileheight="32" infinite="0"><tileset firstgid="1" source="topdown.tsx"/>)";
    auto layer = [&](const char* name, auto cell) {
        s << "<layer name=\"" << name << "\" width=\"" << n << "\" height=\"" << n << "\"><data encoding=\"csv\">";
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) s << cell(c, r) << (r == n - 1 && c == n - 1 ? "" : ",");
        s << "</data></layer>";
    };
    auto wall = [n](int c, int r) {
        const bool line = c % 8 == 0 || r % 8 == 0 || c == n - 1 || r == n - 1;
        const bool door = (c % 8 == 4 && r % 8 == 0 && r > 0 && r < n - 1) || (r % 8 == 4 && c % 8 == 0 && c > 0 && c < n - 1);
        return line && !door;
    };
    layer("Floor", [](int c, int r) { return ((c / 8 + r / 8) % 3 == 0 ? Wood : Stone) + 1; });
    layer("Walls", [&](int c, int r) { return wall(c, r) ? Wall + 1 : 0; });
    layer("Boxes", [&](int c, int r) {
        const int h = (c * 73856093) ^ (r * 19349663);
        return !wall(c, r) && c % 8 != 4 && r % 8 != 4 && h % 30 == 0 ? (h % 4 == 0 ? Barrels : Crates) + 1 : 0;
    });
    // Room corners (2, 2) from each room's south-west wall; the map's first row is its north edge.
    auto room = [n](int c, int r, int dc) { return (c - dc) % 8 == 2 && r % 8 == 2 && c + 2 < n && r + 2 < n; };
    layer("Spawns", [&](int c, int r) {
        if (room(c, r, 0)) return (c < 8 && r < 8 ? Hero : Guard) + 1;
        return 0;
    });
    layer("Patrol", [&](int c, int r) { return room(c, r, 1) || room(c, r, 2) ? PathPoint + 1 : 0; });
    s << "</map>";
    return s.str();
}

// A scene holding the shipped level template with the benchmark's map, ready to generate.
struct BenchLevel {
    platform::AssetDatabase db;
    fs::path folder;
    std::unique_ptr<platform::Scene> scene;
    LevelObject* level = nullptr;
    LevelGenerateLogic* generator = nullptr;

    explicit BenchLevel(int n) {
        folder = fs::temp_directory_path() / ("ironstride-level-bench-" + std::to_string(n));
        fs::create_directories(folder / "tilemaps");
        std::ofstream(folder / "tilemaps" / "bench.tmx") << BenchMap(n);
        db.AddRoot(folder, "bench");
        db.AddRoot(IRONSTRIDE_SOURCE_DIR "/assets", "assets");
        db.AddRoot(IRONSTRIDE_BINARY_DIR "/assets", "build/assets");
    }
    ~BenchLevel() {
        scene.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Reset() {
        scene.reset();
        scene = std::make_unique<platform::Scene>();
        scene->time().fixedFrameDuration = 1.0f / 30.0f;
        scene->Module<platform::RenderModule>();
        scene->CreateObject("Systems")->AddComponent<LevelSystem>();
        std::string error;
        auto tmpl = db.Load<platform::Template>("topdown/levels/warehouse.json", &error);
        auto map = db.Load<platform::TileMap>("tilemaps/bench.tmx", &error);
        if (!tmpl || !map) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        platform::Object* root = platform::Instantiate(*scene, *tmpl);
        root->GetComponent<LevelTileMap>()->map = map;
        level = root->GetComponent<LevelObject>();
        generator = root->GetComponent<LevelGenerateLogic>();
        LevelSystem::Data().curentLevel = level;
        platform::Random::Seed(1);
    }
    const TileMapPreset* preset() const {
        return dynamic_cast<const TileMapPreset*>(level->Preset->tileMapSet.get());
    }
};

// Pages first touched since the process started (each one a trip into the kernel).
long MinorFaults() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_GenerateLevel(benchmark::State& state) {
    const int n = int(state.range(0));
    BenchLevel bench(n);
    double steps[6] = {};
    double firstFrame = 0, teardown = 0;
    size_t guards = 0;
    size_t draws = 0, materials = 0;
    for (auto _ : state) {
        const auto r0 = Clock::now();
        bench.scene.reset();
        teardown += Seconds(r0, Clock::now());
        bench.Reset();
        LevelRef& ref = *bench.level->Ref;
        const auto t0 = Clock::now();
        LevelGenerateSteps::Floor(*bench.generator);
        const auto t1 = Clock::now();
        LevelGenerateSteps::Walls(*bench.generator);
        const auto t2 = Clock::now();
        LevelGenerateSteps::Boxes(*bench.generator);
        const auto t3 = Clock::now();
        CombineMesh::Init(ref.rootFloor.Get(), false);
        CombineMesh::Init(ref.rootObjects.Get(), false);
        const auto t4 = Clock::now();
        auto* surface = dynamic_cast<platform::NavMeshSurface*>(ref.navigationSurface.Get());
        surface->BuildNavMesh();
        const auto t5 = Clock::now();
        const SpawnPlan plan = PlanSpawns(*bench.level->GetComponent<LevelTileMap>(), *bench.preset());
        const auto t6 = Clock::now();
        guards = plan.guards.size();
        const double s[6] = {Seconds(t0, t1), Seconds(t1, t2), Seconds(t2, t3),
                             Seconds(t3, t4), Seconds(t4, t5), Seconds(t5, t6)};
        for (int i = 0; i < 6; ++i) steps[i] += s[i];
        state.SetIterationTime(s[0] + s[1] + s[2] + s[3] + s[4] + s[5]);
        // Not a step of the generation: the first frame frees the merged pieces, the teardown the level.
        const auto f0 = Clock::now();
        bench.scene->Step(1.0f / 30.0f);
        const auto f1 = Clock::now();
        firstFrame += Seconds(f0, f1);
        draws = bench.scene->Module<platform::RenderModule>().lastFrame().items.size();
        materials = ref.rootFloor->GetComponent<platform::MeshRenderer>()->sharedMaterials.size() +
                    ref.rootObjects->GetComponent<platform::MeshRenderer>()->sharedMaterials.size();
        if (!surface->hasMesh()) state.SkipWithError(surface->lastReport().error.c_str());
    }
    const double total = steps[0] + steps[1] + steps[2] + steps[3] + steps[4] + steps[5];
    const char* names[6] = {"floor", "walls", "boxes", "combine", "navmesh", "spawn"};
    for (int i = 0; i < 6; ++i) {
        state.counters[std::string(names[i]) + "_ms"] = 1000 * steps[i] / double(state.iterations());
        state.counters[std::string(names[i]) + "_%"] = 100 * steps[i] / total;
    }
    state.counters["first_frame_ms"] = 1000 * firstFrame / double(state.iterations());
    state.counters["teardown_ms"] = 1000 * teardown / double(state.iterations()); // the previous level's
    state.counters["guards"] = double(guards);
    state.counters["draws"] = double(draws);
    state.counters["materials"] = double(materials); // one draw per material per root is the goal
}
BENCHMARK(BM_GenerateLevel)->Arg(64)->Arg(256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The walls and boxes of a 64 x 64 level, generated once; each iteration combines them afresh.
struct CombineFixture {
    BenchLevel bench{64};
    platform::Object* root = nullptr;
    size_t bytes = 0; // of the combined mesh's vertex streams and indices
    CombineFixture() {
        bench.Reset();
        LevelGenerateSteps::Walls(*bench.generator);
        LevelGenerateSteps::Boxes(*bench.generator);
        root = bench.level->Ref->rootObjects.Get();
        CombineMesh::CombineMeshes(root);
        const platform::Mesh& m = *root->GetComponent<platform::MeshFilter>()->mesh();
        auto stream = [&](size_t n) {
            if (n) streams.push_back(n), bytes += n;
        };
        stream(m.Vertices().size() * sizeof(platform::Vec3));
        stream(m.Normals().size() * sizeof(platform::Vec3));
        stream(m.UV().size() * sizeof(platform::Vec2));
        stream(m.Colors().size() * sizeof(platform::Color));
        for (int k = 0; k < m.SubMeshCount(); ++k) stream(m.Triangles(k).size() * sizeof(uint32_t));
        Forget();
    }
    std::vector<size_t> streams; // byte sizes of the combined mesh's buffers, each allocated on its own
    // The root's previous result would otherwise be merged in again as its own mesh part.
    void Forget() { root->GetComponent<platform::MeshFilter>()->sharedMesh = nullptr; }
};

void BM_CombineWallsAndBoxes64(benchmark::State& state) {
    static CombineFixture f;
    const long faults0 = MinorFaults();
    for (auto _ : state) {
        CombineMesh::CombineMeshes(f.root);
        state.PauseTiming();
        f.Forget();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes));
    state.counters["pieces"] = double(f.root->children().size());
    state.counters["faults"] = double(MinorFaults() - faults0) / double(state.iterations());
}
BENCHMARK(BM_CombineWallsAndBoxes64)->Unit(benchmark::kMicrosecond);

// The merge alone, on the entries the combine gathers (no scene walk, no matrices recomputed).
void BM_MergeWallsAndBoxes64(benchmark::State& state) {
    static CombineFixture f;
    const CombinePlan plan = PlanCombine(*f.root);
    const auto& entries = plan.entries;
    const auto& ends = plan.groupEnds;
    // A new mesh each time, as the combine makes one: its storage comes from fresh pages.
    const long faults0 = MinorFaults();
    for (auto _ : state) {
        auto out = std::make_unique<platform::Mesh>();
        platform::MergeMeshGroups(entries, ends, *out);
        benchmark::DoNotOptimize(out->Vertices().data());
        state.PauseTiming();
        out.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes));
    state.counters["entries"] = double(entries.size());
    state.counters["faults"] = double(MinorFaults() - faults0) / double(state.iterations());
}
BENCHMARK(BM_MergeWallsAndBoxes64)->Unit(benchmark::kMicrosecond);

// The floor of what the combine can cost: the bytes it produces copied into a buffer that is already
// mapped and in cache.
void BM_MemcpyWarm64(benchmark::State& state) {
    static CombineFixture f;
    std::vector<char> from(f.bytes, 1), to(f.bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), f.bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes));
}
BENCHMARK(BM_MemcpyWarm64)->Unit(benchmark::kMicrosecond);

// The same bytes copied into buffers of fresh pages, one per stream and sub-mesh as the combine's new
// mesh has: the kernel maps and zeroes each 4 KiB page on its first write. The combine's new mesh
// gets such pages too (its `faults` counter shows how many), unless the allocator happens to reuse
// freed memory, which a first level load cannot count on.
void BM_MemcpyFresh64(benchmark::State& state) {
    static CombineFixture f;
    std::vector<char> from(f.bytes, 1);
    std::vector<void*> to(f.streams.size());
    const long faults0 = MinorFaults();
    for (auto _ : state) {
        size_t at = 0;
        for (size_t k = 0; k < f.streams.size(); ++k) {
            to[k] = mmap(nullptr, f.streams[k], PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (to[k] == MAP_FAILED) return state.SkipWithError("mmap failed");
            std::memcpy(to[k], from.data() + at, f.streams[k]);
            at += f.streams[k];
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        for (size_t k = 0; k < f.streams.size(); ++k) munmap(to[k], f.streams[k]);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes));
    state.counters["faults"] = double(MinorFaults() - faults0) / double(state.iterations());
}
BENCHMARK(BM_MemcpyFresh64)->Unit(benchmark::kMicrosecond);

} // namespace
