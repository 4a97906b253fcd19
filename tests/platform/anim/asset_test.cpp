/*
 * Checks the path from JSON files on disk to a playing Animator, and the error text when a file is
 * refused. Each test gets its own temporary asset root, writes clip and controller files into it,
 * and loads them through the AssetDatabase by their path relative to that root. The first test
 * then plays the loaded controller in a World; the second compares messages, which must name the
 * file, the JSON pointer and what was expected there.
 */
#include "anim_fixture.h"
#include "platform/assets/asset_database.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;
using namespace anim_test;

namespace {
class AnimAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the
        // directory's real name is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "ironstride-anim-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        _base = pattern;
        std::filesystem::create_directories(_base / "assets");
        ASSERT_TRUE(db.AddRoot(_base / "assets"));
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(_base, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        auto file = _base / "assets" / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a following Load reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    AssetDatabase db;

  private:
    std::filesystem::path _base;
};
} // namespace

TEST_F(AnimAssets, ControllerFileWithAClipFilePlays) {
    Write("anims/walk.json", R"({"$type": "AnimationClip", "length": 1, "loop": true,
        "channels": [{"path": "Legs", "property": "LocalRotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}],
        "events": [{"time": 0.5, "operation": "FootStep"}]})");
    Write("anims/mech.json", R"({"$type": "AnimatorController",
        "parameters": [{"name": "Speed", "type": "Float"}],
        "states": [
            {"name": "Idle", "transitions": [{"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater"}]}]},
            {"name": "Walk", "clip": "anims/walk.json", "speedParameter": "Speed",
             "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.01}],
                              "duration": 0.2}]}]})");
    std::string error;
    auto controller = db.Load<AnimatorController>("anims/mech.json", &error);
    ASSERT_TRUE(controller) << error;
    EXPECT_TRUE(controller->Validate(error)) << error;
    // Compares the pointers: the controller has to refer to the same loaded clip that a direct
    // Load returns, not to a second copy with equal content.
    EXPECT_EQ(controller->states[1].clip, db.Load<AnimationClip>("anims/walk.json"));

    World w;
    Object* model = w.scene.CreateObject("Model");
    // The channel path "Legs" is relative to the Animator's object, so this must be a child of the
    // model with exactly that name.
    Object* legs = w.scene.CreateObject("Legs", model);
    auto* receiver = model->AddComponent<Receiver>();
    auto* a = model->AddComponent<Animator>();
    a->controller = controller;
    w.Frames(1);
    a->SetFloat("Speed", 1);
    w.Frames(6); // enters Walk in the first, then 0.5 s of walking
    EXPECT_TRUE(a->IsInState("Walk"));
    EXPECT_EQ(receiver->footSteps, 1);
    // Halfway between yaw 0 at 0 s and yaw 90 at 1 s.
    EXPECT_NEAR(legs->transform().localEulerAngles().y, 45, 1e-2f);
}

TEST_F(AnimAssets, BadFilesAreReportedWithFileAndPointer) {
    Write("anims/bad_property.json", R"({"$type": "AnimationClip",
        "channels": [{"path": "", "property": "Position", "keys": [[0, 1, 2, 3]]}]})");
    std::string error;
    EXPECT_FALSE(db.Load<AnimationClip>("anims/bad_property.json", &error));
    // rfind with position 0 is a starts-with test; the rest of the message, after the first
    // permitted name, is left open.
    EXPECT_EQ(
        error.rfind("assets/anims/bad_property.json: /channels/0/property: expected one of \"LocalPosition\"",
                    0),
        0u)
        << error;

    // The exit time makes the transition valid without a condition, so the misspelled target is
    // what gets reported.
    Write("anims/bad_state.json", R"({"$type": "AnimatorController",
        "states": [{"name": "Closed", "transitions": [{"to": "Opne", "hasExitTime": true}]}, {"name": "Open"}]})");
    // Checks across fields run at load: the database refuses the file with the checker's line.
    EXPECT_FALSE(db.Load<AnimatorController>("anims/bad_state.json", &error));
    // The same error string served the previous failure, so the exact comparison also shows that
    // Load replaces the text instead of appending to it.
    EXPECT_EQ(error, "assets/anims/bad_state.json: /states/0/transitions/0/to: expected the name of a state, "
                     "found \"Opne\"");

    Write("anims/negative.json",
          R"({"$type": "AnimationClip", "events": [{"time": -0.5, "operation": "FootStep"}]})");
    Write("anims/uses_negative.json", R"({"$type": "AnimatorController",
        "states": [{"name": "Play", "clip": "anims/negative.json"}]})");
    // A broken clip is reported where it is broken, also when a controller refers to it.
    EXPECT_FALSE(db.Load<AnimatorController>("anims/uses_negative.json", &error));
    // The file named is the clip, although the controller was the one requested.
    EXPECT_EQ(error, "assets/anims/negative.json: /events/0/time: expected a number from 0 to 3600, found -0.5");
}
