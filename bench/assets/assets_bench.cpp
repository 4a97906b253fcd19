// Scene and template loading costs: parsing a generated 5 MB scene file, building its objects, and
// copying a 50-object template with references.
//
// The scene parse is set beside simdjson on the same file, all reporting bytes per second of it:
//   BM_SimdjsonRawParse       parse of the bytes already in memory: simdjson alone, nothing read out
//   BM_SimdjsonLoadAndParse   the file read, then parsed: the same input work as the loader's
//   BM_SimdjsonLoadParseVisit the same, then every value visited through simdjson's DOM (numbers
//                             read, strings' lengths taken): the least a loader on this parser does
//   BM_SimdjsonOnDemandVisit  the file read, then every value visited in one pass through simdjson's
//                             On-Demand parser (which parses as it is visited): the least a one-pass
//                             reader on that parser does. Its kernel is the one this build targets
//                             (the portable one on generic x86-64, NEON on arm64), as a reader's is
//   BM_SceneFileParse         the loader: read, parse, check every field against the registry and
//                             every local id, and build the scene's description (prototype components)
// All reuse one parser, as the loader does, so none pays for the parser's buffers.
#include "platform/assets/assets.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;
using namespace platform;

struct BenchUnit : Component {
    float Speed = 1;
    int32_t Health = 100;
    std::string Label;
    Vec3 Offset{0};
    Ref<Object> Target;
    Ref<BenchUnit> Buddy;
    std::vector<Vec3> Route;
    static void Describe(TypeBuilder<BenchUnit>& t) {
        t.Field("Speed", &BenchUnit::Speed);
        t.Field("Health", &BenchUnit::Health);
        t.Field("Label", &BenchUnit::Label);
        t.Field("Offset", &BenchUnit::Offset);
        t.Field("Target", &BenchUnit::Target);
        t.Field("Buddy", &BenchUnit::Buddy);
        t.Field("Route", &BenchUnit::Route);
    }
};
struct BenchTag : Component {
    int32_t Value = 0;
    static void Describe(TypeBuilder<BenchTag>& t) { t.Field("Value", &BenchTag::Value); }
};

// One object with a child; ids: object 3k+1, its unit 3k+2, the child 3k+3.
void WriteUnit(std::ostream& o, int k, int count) {
    int id = 3 * k + 1;
    int target = 3 * ((k + 1) % count) + 1;
    int buddy = 3 * ((k + 7) % count) + 2;
    o << R"({"name":"Unit )" << k << R"(","id":)" << id << R"(,"position":[)" << k % 97 << ".25,0," << k % 13
      << R"(.5],"rotation":[0,)" << k % 360 << R"(,0],"components":[{"$type":"BenchUnit","id":)" << id + 1
      << R"(,"Speed":1.5,"Health":)" << 50 + k % 50 << R"(,"Label":"unit-)" << k
      << R"(","Offset":[0.5,1.25,-2],)"
      << R"("Target":)" << target << R"(,"Buddy":)" << buddy
      << R"(,"Route":[[1,0,2],[3.5,0,4],[5,0,6.75],[7,0,8]]}],"children":[{"name":"Turret","id":)" << id + 2
      << R"(,"scale":[1,1,1],"components":[{"$type":"BenchTag","Value":)" << k % 7 << "}]}]}";
}

struct Fixture {
    fs::path dir;
    std::string sceneText;
    Fixture() {
        TypeOf<BenchUnit>();
        TypeOf<BenchTag>();
        std::string pattern = (fs::temp_directory_path() / "ironstride-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");

        std::ostringstream scene;
        scene << R"({"$type":"Scene","objects":[)";
        int count = 0;
        // About 5 MB of objects.
        const int total = 14000;
        for (; count < total; ++count) {
            if (count) scene << ",\n";
            WriteUnit(scene, count, total);
        }
        scene << "]}";
        sceneText = scene.str();
        std::ofstream(dir / "scenes" / "big.json") << sceneText;

        // 25 units with a child each: 50 objects, every unit referring to two others in the tree.
        std::ostringstream tmpl;
        tmpl << R"({"$type":"Template","root":{"name":"Squad","id":100000,"children":[)";
        for (int k = 0; k < 25; ++k) {
            if (k) tmpl << ",";
            WriteUnit(tmpl, k, 25);
        }
        tmpl << "]}}";
        std::ofstream(dir / "templates" / "squad.json") << tmpl.str();
    }
    ~Fixture() { fs::remove_all(dir); }
};
Fixture& Data() {
    static Fixture f;
    return f;
}

void BM_SimdjsonRawParse(benchmark::State& state) {
    simdjson::padded_string text(Data().sceneText);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
// Wall time is the measure; the CPU column is the whole process's, every thread counted.
BENCHMARK(BM_SimdjsonRawParse)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// `parse(text)` on the scene file read afresh at each iteration, as the loader reads it.
template <class Fn> void EachLoadedScene(benchmark::State& state, Fn&& parse) {
    std::string path = (Data().dir / "scenes" / "big.json").string();
    for (auto _ : state) {
        simdjson::padded_string text;
        if (simdjson::padded_string::load(path).get(text)) state.SkipWithError("read failed");
        parse(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().sceneText.size()));
}

// The same with the file read, as the loader does it.
void BM_SimdjsonLoadAndParse(benchmark::State& state) {
    simdjson::dom::parser parser;
    EachLoadedScene(state, [&](simdjson::padded_string& text) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    });
}
BENCHMARK(BM_SimdjsonLoadAndParse)->Unit(benchmark::kMillisecond);

// Every value visited: the floor under any reader of simdjson's DOM.
std::size_t Visit(simdjson::dom::element e, double& sum) {
    std::size_t n = 1;
    switch (e.type()) {
    case simdjson::dom::element_type::OBJECT:
        for (auto member : simdjson::dom::object(e))
            n += member.key.size() + Visit(member.value, sum);
        break;
    case simdjson::dom::element_type::ARRAY:
        for (simdjson::dom::element x : simdjson::dom::array(e))
            n += Visit(x, sum);
        break;
    case simdjson::dom::element_type::STRING:
        n += std::string_view(e).size();
        break;
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE:
        sum += double(e);
        break;
    default:
        break;
    }
    return n;
}

void BM_SimdjsonLoadParseVisit(benchmark::State& state) {
    simdjson::dom::parser parser;
    EachLoadedScene(state, [&](simdjson::padded_string& text) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root)) state.SkipWithError("parse failed");
        double sum = 0;
        benchmark::DoNotOptimize(Visit(root, sum));
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_SimdjsonLoadParseVisit)->Unit(benchmark::kMillisecond);

// Every value read once, in document order, as a one-pass reader must.
std::size_t VisitOnDemand(simdjson::ondemand::value v, double& sum) {
    using simdjson::ondemand::json_type;
    std::size_t n = 1;
    json_type type;
    if (v.type().get(type)) return 0;
    switch (type) {
    case json_type::object:
        for (auto field : v.get_object()) {
            std::string_view key;
            if (field.unescaped_key().get(key)) return 0;
            n += key.size() + VisitOnDemand(field.value(), sum);
        }
        break;
    case json_type::array:
        for (auto element : v.get_array())
            n += VisitOnDemand(element.value(), sum);
        break;
    case json_type::string: {
        std::string_view s;
        if (!v.get_string().get(s)) n += s.size();
        break;
    }
    case json_type::number: {
        simdjson::ondemand::number x;
        if (!v.get_number().get(x)) sum += x.as_double();
        break;
    }
    default:
        break;
    }
    return n;
}

void BM_SimdjsonOnDemandVisit(benchmark::State& state) {
    simdjson::ondemand::parser parser;
    EachLoadedScene(state, [&](simdjson::padded_string& text) {
        simdjson::ondemand::document doc;
        simdjson::ondemand::value root;
        if (parser.iterate(text).get(doc) || doc.get_value().get(root)) state.SkipWithError("parse failed");
        double sum = 0;
        benchmark::DoNotOptimize(VisitOnDemand(root, sum));
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_SimdjsonOnDemandVisit)->Unit(benchmark::kMillisecond);

// Read, parse and check the scene file into its description (prototype components, local ids).
void BM_SceneFileParse(benchmark::State& state) {
    AssetDatabase db;
    db.AddRoot(Data().dir);
    for (auto _ : state) {
        std::string error;
        auto file = db.Load<SceneFile>("scenes/big.json", &error);
        if (!file) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(file);
        state.PauseTiming();
        file.reset();
        db.UnloadUnused();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().sceneText.size()));
}
BENCHMARK(BM_SceneFileParse)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Building every object of the parsed scene (28000 objects, 28000 components) in one batch.
void BM_SceneBuildObjects(benchmark::State& state) {
    AssetDatabase db;
    db.AddRoot(Data().dir);
    auto file = db.Load<SceneFile>("scenes/big.json");
    Scene scene;
    for (auto _ : state) {
        auto roots = InstantiateScene(scene, *file);
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        state.counters["objects"] = double(scene.objectCount());
        scene.Step(0); // runs the pending starts: clearing is slow while they are queued
        scene.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneBuildObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InstantiateTemplate50(benchmark::State& state) {
    AssetDatabase db;
    db.AddRoot(Data().dir);
    std::string error;
    auto squad = db.Load<Template>("templates/squad.json", &error);
    if (!squad) {
        state.SkipWithError(error.c_str());
        return;
    }
    Scene scene;
    int live = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Instantiate(scene, *squad));
        if (++live == 200) {
            state.PauseTiming();
            scene.Step(0);
            scene.Clear();
            live = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InstantiateTemplate50)->Unit(benchmark::kMicrosecond);

// The same tree copied from a live object (the other instantiation path).
void BM_InstantiateLive50(benchmark::State& state) {
    AssetDatabase db;
    db.AddRoot(Data().dir);
    auto squad = db.Load<Template>("templates/squad.json");
    Scene scene;
    Object* source = Instantiate(scene, *squad);
    scene.KeepAcrossLoads(source);
    int live = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Instantiate(scene, *source));
        if (++live == 200) {
            state.PauseTiming();
            scene.Step(0);
            scene.Clear();
            live = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InstantiateLive50)->Unit(benchmark::kMicrosecond);

} // namespace
