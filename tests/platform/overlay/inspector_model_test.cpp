// The inspector's rows, built without any drawing.
#include "platform/overlay/inspector_model.h"
#include "platform/reflect/reflect.h"

#include <gtest/gtest.h>

using namespace platform;

namespace inspector_test {

enum class Gait { Walk, Run };
// An enum cannot hold a static Describe as the structs below do, so its names are given by a free
// function beside it.
void Describe(EnumBuilder<Gait>& e) {
    e.Value("Walk", Gait::Walk).Value("Run", Gait::Run);
}

// Not a component: it shows how a nested struct becomes a heading row with its own fields one
// level deeper.
struct Stride {
    float length = 1.5f;
    int32_t steps = 3;
    static void Describe(TypeBuilder<Stride>& t) {
        t.Field("length", &Stride::length);
        t.Field("steps", &Stride::steps);
    }
};

// Carries one field for each way a row can read: plain values, an enum, a quoted string, a vector,
// a nested struct, a list, a map, and references to an object and to a component.
struct Walker : Component {
    float speed = 2.5f;
    bool armed = true;
    Gait gait = Gait::Run;
    std::string callSign = "Kestrel";
    Vec3 offset{1, 0, -2};
    Stride stride;
    std::vector<int32_t> history;
    std::map<std::string, float> weights;
    Ref<Object> target;
    Ref<Walker> wingman;
    // The order of these calls is the order of the rows, and the names given are the labels the
    // tests search for.
    static void Describe(TypeBuilder<Walker>& t) {
        t.Field("speed", &Walker::speed);
        t.Field("armed", &Walker::armed);
        t.Field("gait", &Walker::gait);
        t.Field("callSign", &Walker::callSign);
        t.Field("offset", &Walker::offset);
        t.Field("stride", &Walker::stride);
        t.Field("history", &Walker::history);
        t.Field("weights", &Walker::weights);
        t.Field("target", &Walker::target);
        t.Field("wingman", &Walker::wingman);
    }
};

} // namespace inspector_test

// The name is qualified because this stands outside the namespace, yet the inspector's heading
// reads just "Walker".
IRONSTRIDE_REGISTER(inspector_test::Walker);

using inspector_test::Walker;

TEST(InspectorModel, ObjectRowsFollowTheHierarchyIncludingInactiveAndDestroyed) {
    Scene scene;
    Object* mech = scene.CreateObject("Mech");
    Object* cockpit = scene.CreateObject("Cockpit", mech);
    scene.CreateObject("Seat", cockpit)->SetActive(false);
    scene.CreateObject("Leg", mech);
    Object* doomed = scene.CreateObject("Crate");
    scene.CreateObject("Sun");
    scene.Destroy(doomed); // still in the scene until the end of the frame

    InspectorModel model;
    model.Refresh(scene);
    // Rows run depth first with two spaces per level, so Seat, under Cockpit, comes before Leg.
    // Inactive and destroyed objects keep their places and are only marked.
    EXPECT_EQ(model.ObjectsText(), "Mech\n"
                                   "  Cockpit\n"
                                   "    Seat [inactive]\n"
                                   "  Leg\n"
                                   "Crate [destroyed]\n"
                                   "Sun\n");
    ASSERT_EQ(model.objects().size(), 6u);
    EXPECT_TRUE(model.objects()[0].hasChildren);
    // Row 3 is Leg, counting from Mech at 0.
    EXPECT_FALSE(model.objects()[3].hasChildren);
    EXPECT_EQ(model.objects()[1].object, cockpit->handle());
    EXPECT_TRUE(model.fields().empty()) << "nothing selected, no field rows";
}

TEST(InspectorModel, FieldRowsShowTransformAndEveryRegisteredFieldLive) {
    Scene scene;
    Object* o = scene.CreateObject("Scout");
    o->transform().SetLocalPosition(Vec3(1, 2, 3));
    // The rotation row must read back as Euler angles in degrees, (0, 90, 0).
    o->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    Walker* w = o->AddComponent<Walker>();
    w->history = {4, 5};
    w->weights = {{"left", 0.25f}};
    w->target = scene.CreateObject("Beacon");
    // A component reference has to name both its owner and its type, "Wing (Walker)", whereas the
    // object reference above shows the name alone.
    Walker* other = scene.CreateObject("Wing")->AddComponent<Walker>();
    w->wingman = other;

    InspectorModel model;
    // Select only chooses the object; the field rows are checked after the Refresh that follows.
    model.Select(o);
    model.Refresh(scene);
    EXPECT_EQ(model.FieldsText(), "Transform\n"
                                  "  localPosition: (1, 2, 3)\n"
                                  "  localRotation: (0, 90, 0)\n"
                                  "  localScale: (1, 1, 1)\n"
                                  "Walker\n"
                                  "  speed: 2.5\n"
                                  "  armed: true\n"
                                  "  gait: Run\n"
                                  "  callSign: \"Kestrel\"\n"
                                  "  offset: (1, 0, -2)\n"
                                  "  stride: Stride\n"
                                  "    length: 1.5\n"
                                  "    steps: 3\n"
                                  "  history: 2 entries\n"
                                  "    [0]: 4\n"
                                  "    [1]: 5\n"
                                  "  weights: 1 entries\n"
                                  "    left: 0.25\n"
                                  "  target: Beacon\n"
                                  "  wingman: Wing (Walker)\n");

    // Rows point at the members themselves, so editing widgets write the component.
    const auto& rows = model.fields();
    // Labels hold no indentation, which appears only in the joined text, so the bare name matches.
    auto speed = std::find_if(rows.begin(), rows.end(), [](auto& r) { return r.label == "speed"; });
    ASSERT_NE(speed, rows.end());
    EXPECT_EQ(speed->address, &w->speed);
    EXPECT_EQ(speed->valueKind, ValueKind::Float);

    // Values are read again on every refresh; a destroyed target reads as such.
    w->speed = 7;
    w->SetEnabled(false);
    // Destroyed at once, as no frame is stepped here. The wingman reference still exists and must
    // read as destroyed instead of reaching into the dead component.
    scene.DestroyImmediate(&other->object());
    // The row iterator found earlier is not used past this point, since a refresh may rebuild the
    // list it points into.
    model.Refresh(scene);
    std::string text = model.FieldsText();
    EXPECT_NE(text.find("Walker [disabled]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  speed: 7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  wingman: (destroyed)\n"), std::string::npos) << text;
}

TEST(InspectorModel, LongListsAreCutAndAGoneSelectionIsCleared) {
    Scene scene;
    Object* o = scene.CreateObject("Log");
    Walker* w = o->AddComponent<Walker>();
    // Five more than the limit, so the list is cut and one closing row reports "5 more".
    w->history.assign(InspectorModel::MaxListEntries + 5, 1);
    InspectorModel model;
    model.Select(o);
    model.Refresh(scene);
    EXPECT_NE(model.FieldsText().find("    ...: 5 more\n"), std::string::npos);
    // Entries count from 0, so the last one shown is MaxListEntries - 1 and the index equal to the
    // limit is the first that must not appear.
    EXPECT_EQ(model.FieldsText().find("[" + std::to_string(InspectorModel::MaxListEntries) + "]"),
              std::string::npos);

    scene.DestroyImmediate(o);
    // The model still has the dead object selected until this refresh finds it gone and clears the
    // selection. It was the scene's only object, so the object rows empty as well.
    model.Refresh(scene);
    EXPECT_EQ(model.selected(), nullptr);
    EXPECT_TRUE(model.fields().empty());
    EXPECT_TRUE(model.objects().empty());
}
