/*
 * Checks how a system component hands out its settings, data and events records through static
 * accessors. Each test builds its own scene and adds the component first, because the accessors
 * work on the instance found there. The records hang on that instance, so a change made through
 * one accessor call shows in the next, and a replacement instance starts with its own.
 */
#include "core/empty_feature.h"
#include "core/events.h"

#include <gtest/gtest.h>

using namespace game;

namespace {
struct TestSettings : platform::Asset {
    std::string StoreName = "sound";
    float SoundVolume = 1;
    float MusicVolume = 0.5f;
    static void Describe(platform::TypeBuilder<TestSettings>& t) {
        t.Field("StoreName", &TestSettings::StoreName);
        t.Field("SoundVolume", &TestSettings::SoundVolume);
        t.Field("MusicVolume", &TestSettings::MusicVolume);
    }
};
struct TestData {
    float CurrentSoundVolume = 0;
    static void Describe(platform::TypeBuilder<TestData>& t) {
        t.Field("CurrentSoundVolume", &TestData::CurrentSoundVolume);
    }
};
struct TestEvents {
    Event<float> SoundValue{"TestEvents.SoundValue"};
};
class TestSystem : public System<TestSystem, TestSettings, TestData, TestEvents> {
public:
    static void Describe(platform::TypeBuilder<TestSystem>& t) { DescribeSystem(t); }
};
} // namespace

TEST(System, AccessorsCreateAbsentRecordsOnceWithInitialValues) {
    platform::Scene scene;
    scene.CreateObject("Sound")->AddComponent<TestSystem>();
    // Kept as a reference so that the address check below can tell the same record from an equal
    // copy.
    const TestSettings& s = TestSystem::Settings();
    EXPECT_EQ(s.StoreName, "sound");
    EXPECT_FLOAT_EQ(s.SoundVolume, 1);
    EXPECT_FLOAT_EQ(s.MusicVolume, 0.5f);
    EXPECT_EQ(&TestSystem::Settings(), &s); // the same object on every later call
    TestSystem::Data().CurrentSoundVolume = 0.25f;
    EXPECT_FLOAT_EQ(TestSystem::Data().CurrentSoundVolume, 0.25f);
    EXPECT_EQ(&TestSystem::Events(), &TestSystem::Events());
}

TEST(System, DesignerAssignedSettingsAreUsed) {
    platform::Scene scene;
    auto* sys = scene.CreateObject("Sound")->AddComponent<TestSystem>();
    auto custom = std::make_shared<TestSettings>();
    custom->SoundVolume = 0.3f;
    // Assigned before the first accessor call. The value 0.3 differs from the default 1, so a
    // record created from defaults would fail the check.
    sys->settings = custom;
    EXPECT_FLOAT_EQ(TestSystem::Settings().SoundVolume, 0.3f);
}

TEST(System, InstanceIsSearchedAgainAfterDestruction) {
    platform::Scene scene;
    auto* first = scene.CreateObject("first")->AddComponent<TestSystem>();
    // A non-zero mark: if the lookup still led to the destroyed instance's record, the later read
    // would give 7 instead of 0.
    TestSystem::Data().CurrentSoundVolume = 7;
    EXPECT_EQ(TestSystem::Instance.Get(), first);
    scene.DestroyImmediate(&first->object());
    auto* second = scene.CreateObject("second")->AddComponent<TestSystem>();
    EXPECT_FLOAT_EQ(TestSystem::Data().CurrentSoundVolume, 0); // the new instance's own record
    EXPECT_EQ(TestSystem::Instance.Get(), second);
}

TEST(System, ScaffoldRegistersItsRoles) {
    platform::Scene scene;
    scene.CreateObject("Empty")->AddComponent<EmptySystem>();
    EXPECT_TRUE(EmptySystem::Data().listObjects.empty());
    EXPECT_NE(platform::TypeRegistry::Get().Find("EmptySystem"), nullptr);
    EXPECT_NE(platform::TypeOf<EmptyObject>().FindField("Preset"), nullptr);
}
