/*
 * Shared helpers for the scene tests. Hooks append "tag.Hook" strings to a log that outlives the
 * components, so Destroy entries can be read after their recorder is freed.
 */
#pragma once
// A component that writes every hook it receives to a shared log, for order tests.
#include "platform/scene/scene.h"

#include <string>
#include <vector>

namespace scene_test {

// Being inline, it gives every test file in the program the same log.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

struct Recorder : platform::Component {
    std::string tag;
    void Note(const char* hook) { Log().push_back(tag + "." + hook); }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnFrame() override { Note("Frame"); }
    void OnLateFrame() override { Note("Late"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
};

inline Recorder* AddRecorder(platform::Object* o, std::string tag) {
    auto* r = o->AddComponent<Recorder>();
    // Set after the add, so outside a batch an active object's Create and Enable log an empty tag.
    r->tag = std::move(tag);
    return r;
}

// Frames of 0.1 s, deterministic.
struct SceneFixture {
    platform::Scene scene;
    SceneFixture() {
        scene.time().fixedFrameDuration = 0.1f;
        Log().clear();
    }
    void Frames(int n) {
        // The 0 is ignored, since the fixed frame duration sets the step.
        for (int i = 0; i < n; ++i) scene.Step(0);
    }
};

} // namespace scene_test
