// Frames of many walking soldiers: each Animator samples a looping clip with four channels on two
// children (position, rotation, scale, a material float) and crosses one event per pass. Items are
// animators per second; the scene's own frame bookkeeping is included.
#include "platform/anim/anim.h"

#include <benchmark/benchmark.h>

namespace {
using namespace platform;

struct Feet : Component {
    int steps = 0;
    void FootStep() { ++steps; }
    static void Describe(TypeBuilder<Feet>& t) { t.Operation("FootStep", &Feet::FootStep); }
};

struct Sink : Component, AnimMaterialSink {
    float value = 0;
    void SetAnimatedFloat(const std::string&, float v) override { value = v; }
};

std::shared_ptr<AnimatorController> Walker() {
    AnimClip walk;
    walk.loop = true;
    walk.length = 1;
    auto channel = [](std::string path, AnimProperty p, std::vector<std::vector<float>> keys,
                      std::string m = {}) {
        AnimChannel c;
        c.path = std::move(path);
        c.property = p;
        c.keys = std::move(keys);
        c.materialProperty = std::move(m);
        return c;
    };
    walk.channels = {
        channel("Body", AnimProperty::LocalPosition,
                {{0, 0, 0, 0}, {0.25f, 0, 0.1f, 0}, {0.5f, 0, 0, 0}, {0.75f, 0, 0.1f, 0}, {1, 0, 0, 0}}),
        channel("Body/Legs", AnimProperty::LocalRotation, {{0, -20, 0, 0}, {0.5f, 20, 0, 0}, {1, -20, 0, 0}}),
        channel("Body", AnimProperty::LocalScale, {{0, 1, 1, 1}, {0.5f, 1, 1.05f, 1}, {1, 1, 1, 1}}),
        channel("Body/Legs", AnimProperty::MaterialFloat, {{0, 0}, {1, 1}}, "Value"),
    };
    walk.events = {{0.5f, "FootStep"}};
    auto c = std::make_shared<AnimatorController>();
    AnimParameter speed;
    speed.name = "Speed";
    speed.defaultFloat = 1;
    c->parameters = {speed};
    AnimState idle, walking;
    idle.name = "Idle";
    walking.name = "Walk";
    walking.embeddedClip = walk;
    walking.speedParameter = "Speed";
    AnimTransition go;
    go.to = "Walk";
    go.conditions = {{"Speed", AnimConditionMode::Greater, 0.1f}};
    idle.transitions = {go};
    c->states = {idle, walking};
    return c;
}

void BM_AnimatorFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    Scene scene;
    scene.time().fixedFrameDuration = 1.0f / 60;
    auto controller = Walker();
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        Object* o = scene.CreateObject("Soldier");
        Object* body = scene.CreateObject("Body", o);
        scene.CreateObject("Legs", body)->AddComponent<Sink>();
        o->AddComponent<Feet>();
        auto* a = o->AddComponent<Animator>();
        a->controller = controller;
        a->speed = 1 + 0.001f * float(i % 100); // out of step, as a crowd is
        animators.push_back(a);
    }
    scene.Step(0);
    for (auto _ : state)
        scene.Step(0);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000);

// Setting a parameter by name, as game code does every frame (a linear search over few names).
void BM_SetFloatByName(benchmark::State& state) {
    Scene scene;
    Object* o = scene.CreateObject("Soldier");
    auto* a = o->AddComponent<Animator>();
    a->controller = Walker();
    float v = 0;
    for (auto _ : state) {
        a->SetFloat("Speed", v);
        v += 0.001f;
    }
    benchmark::DoNotOptimize(a->GetFloat("Speed"));
}
BENCHMARK(BM_SetFloatByName);
} // namespace
