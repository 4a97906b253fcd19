#include "recorder.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace scene_test;

namespace {
struct Waiter : Component {
    std::vector<std::pair<std::string, float>> marks; // (label, game time)
    Routine Run() {
        marks.emplace_back("start", scene().time().time);
        co_await NextFrame();
        marks.emplace_back("next", scene().time().time);
        co_await Wait(0.5f);
        marks.emplace_back("waited", scene().time().time);
    }
    void OnStart() override { StartRoutine(Run()); }
};
} // namespace

TEST(Routine, RunsToFirstWaitAtOnceThenResumesInGameTime) {
    SceneFixture f; // 0.1 s frames
    auto* w = f.scene.CreateObject("w")->AddComponent<Waiter>();
    f.Frames(1);
    ASSERT_EQ(w->marks.size(), 1u);
    EXPECT_NEAR(w->marks[0].second, 0.1f, 1e-5f);
    f.Frames(1);
    ASSERT_EQ(w->marks.size(), 2u);
    EXPECT_NEAR(w->marks[1].second, 0.2f, 1e-5f);
    f.Frames(10);
    ASSERT_EQ(w->marks.size(), 3u);
    EXPECT_NEAR(w->marks[2].second, 0.7f, 1e-5f);
}

TEST(Routine, EndsWhenOwnerIsDeactivatedOrDestroyed) {
    SceneFixture f;
    Object* a = f.scene.CreateObject("a");
    auto* w = a->AddComponent<Waiter>();
    f.Frames(1);
    a->SetActive(false);
    a->SetActive(true); // OnStart does not run again, so nothing restarts the routine
    f.Frames(10);
    EXPECT_EQ(w->marks.size(), 1u);

    Object* b = f.scene.CreateObject("b");
    b->AddComponent<Waiter>();
    f.Frames(1);
    f.scene.Destroy(b);
    f.Frames(10); // the routine's frame is freed with its owner; nothing resumes into it
    SUCCEED();
}

TEST(Routine, GameTimeScaleSlowsWaits) {
    SceneFixture f;
    f.scene.time().timeScale = 0.5f;
    auto* w = f.scene.CreateObject("w")->AddComponent<Waiter>();
    f.Frames(2 + 9);
    EXPECT_EQ(w->marks.size(), 2u); // 0.45 s of game time after NextFrame
    f.Frames(2);
    EXPECT_EQ(w->marks.size(), 3u);
}
