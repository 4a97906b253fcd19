// The construction every screen shares, through a small screen feature of the test's own.
#include "core/event.h"
#include "screens/screen_construction.h"
#include "screens_fixture.h"

#include <gtest/gtest.h>

using namespace game;
using platform::Object;

namespace {

// The smallest view the shared construction can fill: one button, referred to by id in the
// template, so a test can check that the copy's reference leads to the copy's own button.
struct ProbeView : platform::Component {
    platform::Ref<platform::UIButton> ButtonGo;
    static void Describe(platform::TypeBuilder<ProbeView>& t) { t.Field("ButtonGo", &ProbeView::ButtonGo); }
};
struct ProbePreset : platform::Asset {
    platform::AssetRef<platform::Template> Template;
    static void Describe(platform::TypeBuilder<ProbePreset>& t) { t.Field("Template", &ProbePreset::Template); }
};
struct ProbeObject : platform::Component {
    platform::AssetRef<ProbePreset> Preset;
    platform::Ref<ProbeView> View;
    static void Describe(platform::TypeBuilder<ProbeObject>& t) {
        t.Field("Preset", &ProbeObject::Preset);
        t.Field("View", &ProbeObject::View);
    }
};
struct ProbeSettings : platform::Asset {
    platform::AssetRef<ProbePreset> Preset;
    static void Describe(platform::TypeBuilder<ProbeSettings>& t) { t.Field("Preset", &ProbeSettings::Preset); }
};
struct ProbeData {
    platform::Ref<ProbeObject> UiObj;
    static void Describe(platform::TypeBuilder<ProbeData>& t) { t.Field("UiObj", &ProbeData::UiObj); }
};
struct ProbeEvents {
    game::Event<> Show{"ProbeEvents.Show"};
    game::Event<> Hide{"ProbeEvents.Hide"};
};
class ProbeSystem : public System<ProbeSystem, ProbeSettings, ProbeData, ProbeEvents> {
  public:
    static void Describe(platform::TypeBuilder<ProbeSystem>& t) { DescribeSystem(t); }
};

class ProbeLogic : public Screens::ScreenLogic<ProbeLogic, ProbeSystem, ProbeObject, ProbeView> {
  public:
    // Returns the field itself, not a copy, so the object on show can be written through it as
    // well as read. The tests look at the same field through ProbeSystem::Data().
    static platform::Ref<ProbeObject>& Slot() { return ProbeSystem::Data().UiObj; }
    // Counts before it looks at the view, because the empty layer of a preset without a template
    // also counts as shown. The listener belongs to this view's button, so a fresh view needs its
    // own, and it captures this, so the logic must live as long as the button can be pressed.
    void Shown(ProbeObject& uiObj) {
        ++shown;
        if (ProbeView* view = uiObj.View.Get())
            if (platform::UIButton* b = view->ButtonGo.Get()) b->onClick.AddListener([this] { ++clicks; });
    }
    // Notes whether the view could still be reached at the moment of the call. A reference turns
    // false once its target is destroyed, so true means these steps ran before the view went. The
    // flag keeps the answer of the latest call only.
    void Hidden(ProbeObject& uiObj) {
        ++hidden;
        hiddenWhileAlive = bool(uiObj.View);
    }
    int shown = 0, hidden = 0, clicks = 0;
    bool hiddenWhileAlive = false;
    static void Describe(platform::TypeBuilder<ProbeLogic>&) {}
};

// The 5 in ButtonGo and the id 5 on the UIButton must match: that pair is the link from the view
// to its button. The button sits on a child object, which lets a test check the link by parentage,
// and the anchorMin x of 0.2 is read back to show that the layout survived.
const char* ViewTemplate = R"({"$type":"Template","root":{"name":"Probe View",
  "components":[{"$type":"UIRect","anchorMin":[0.2,0.1],"anchorMax":[0.8,0.3]},{"$type":"ProbeView","ButtonGo":5}],
  "children":[{"name":"Go","components":[{"$type":"UIImage"},{"$type":"UIButton","id":5}]}]}})";

struct ScreenConstruction : ::testing::Test {
    // The order matters here. The system has its settings before the logic is added, and the
    // placeholder is already under the host by then, since the logic is expected to switch off the
    // children it finds when it is created.
    void Build(platform::AssetRef<ProbePreset> preset) {
        auto settings = std::make_shared<ProbeSettings>();
        settings->Preset = preset;
        scene.time().fixedFrameDuration = 1.0f / 30;
        Object* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<platform::Canvas>();
        canvas->AddComponent<ProbeSystem>()->settings = settings;
        host = scene.CreateObject("Probe Host", canvas);
        placeholder = scene.CreateObject("Placeholder", host);
        logic = host->AddComponent<ProbeLogic>();
    }
    // The view file is written before the preset that names it, so the path can be resolved when
    // the preset loads. A failure of either load ends up in folder.loadErrors.
    platform::AssetRef<ProbePreset> Preset() {
        folder.Write<platform::Template>("ui/probe_view.json", ViewTemplate);
        return folder.Write<ProbePreset>("ui/probe.json", R"({"$type":"ProbePreset","Template":"ui/probe_view.json"})");
    }
    // Leaves out children that are marked for destruction but stay in the list until the frame
    // ends. After a Hide and a Show in one frame, children() still holds the old and the new
    // object, while this gives only the new one.
    std::vector<Object*> liveChildren() const {
        std::vector<Object*> out;
        for (Object* c : host->children())
            if (!c->destroyMarked()) out.push_back(c);
        return out;
    }
    screens_test::AssetFolder folder;
    platform::Scene scene;
    Object* host = nullptr;
    // Held as a Ref because the tests ask about it after it is destroyed, when a plain pointer
    // would dangle. The host and the logic stay for the whole test, so plain pointers do for them.
    platform::Ref<Object> placeholder;
    ProbeLogic* logic = nullptr;
};

TEST_F(ScreenConstruction, ShowBuildsAStretchedObjectWithTheViewAndHideDestroysIt) {
    Build(Preset());
    // The text after << is evaluated only when the assertion fails, so front() is not reached with
    // an empty list.
    ASSERT_TRUE(folder.loadErrors.empty()) << folder.loadErrors.front();
    EXPECT_FALSE(placeholder->activeSelf()); // placeholders go at creation…
    scene.Step(0);
    EXPECT_FALSE(placeholder); // …and are destroyed at the end of the frame
    EXPECT_TRUE(host->children().empty());

    ProbeSystem::Raise().Show();
    ASSERT_EQ(liveChildren().size(), 1u);
    Object* uiObject = liveChildren()[0];
    EXPECT_EQ(uiObject->name(), "ProbeObject");
    auto* rect = uiObject->GetComponent<platform::UIRect>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->layout(), platform::RectLayout::Stretch());
    auto* probe = uiObject->GetComponent<ProbeObject>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(ProbeSystem::Data().UiObj.Get(), probe);
    EXPECT_EQ(probe->Preset, ProbeSystem::Settings().Preset);
    ProbeView* view = probe->View.Get();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->object().parent(), uiObject);
    EXPECT_EQ(view->object().name(), "Probe View");
    // The template's layout is kept; the copy's reference points inside the copy.
    EXPECT_FLOAT_EQ(view->GetComponent<platform::UIRect>()->anchorMin.x, 0.2f);
    ASSERT_TRUE(view->ButtonGo);
    EXPECT_TRUE(view->ButtonGo->object().IsChildOf(&view->object()));
    EXPECT_EQ(logic->shown, 1);
    view->ButtonGo->onClick.Invoke();
    EXPECT_EQ(logic->clicks, 1);

    // Taken while the object is alive: after the step below, uiObject itself may no longer be
    // used, but this reference can still be tested.
    platform::Ref<Object> shownObject(uiObject);
    ProbeSystem::Raise().Hide();
    EXPECT_EQ(logic->hidden, 1);
    EXPECT_TRUE(logic->hiddenWhileAlive); // the screen's own steps run before the object goes
    scene.Step(0);
    EXPECT_FALSE(shownObject);
    EXPECT_FALSE(ProbeSystem::Data().UiObj);
}

TEST_F(ScreenConstruction, HideWithoutAViewDoesNothingAndEachShowBuildsAFreshView) {
    Build(Preset());
    scene.Step(0);
    ProbeSystem::Raise().Hide();
    EXPECT_EQ(logic->hidden, 0);

    ProbeSystem::Raise().Show();
    platform::Ref<ProbeView> first = ProbeSystem::Data().UiObj->View;
    ProbeSystem::Raise().Hide();
    scene.Step(0);
    ProbeSystem::Raise().Show();
    ASSERT_TRUE(ProbeSystem::Data().UiObj);
    // The first view must really be gone, not switched off and used again. Listeners added in
    // Shown would otherwise pile up on the same button.
    EXPECT_FALSE(first);
    EXPECT_TRUE(ProbeSystem::Data().UiObj->View);
    EXPECT_EQ(liveChildren().size(), 1u);
}

TEST_F(ScreenConstruction, ASecondShowBuildsNothingMoreAndAHideInTheSameFrameMakesRoomForANewView) {
    Build(Preset());
    scene.Step(0);
    ProbeSystem::Raise().Show();
    platform::Ref<ProbeObject> first = ProbeSystem::Data().UiObj;
    ProbeSystem::Raise().Show();
    EXPECT_EQ(logic->shown, 1);
    EXPECT_EQ(liveChildren().size(), 1u);
    EXPECT_EQ(ProbeSystem::Data().UiObj, first);

    // Hide marks the view for the end of the frame; a Show right after must not take the dying one.
    ProbeSystem::Raise().Hide();
    // The second Hide finds only a view that is already on its way out, so the logic's Hidden
    // steps must not run again and the count stays at 1.
    ProbeSystem::Raise().Hide();
    EXPECT_EQ(logic->hidden, 1);
    ProbeSystem::Raise().Show();
    EXPECT_EQ(logic->shown, 2);
    ASSERT_EQ(liveChildren().size(), 1u);
    // Compared before the step, while the first object still exists, to prove that the slot
    // already holds the new one.
    EXPECT_NE(ProbeSystem::Data().UiObj, first);
    scene.Step(0);
    EXPECT_FALSE(first);
    EXPECT_EQ(host->children().size(), 1u);
    // The end of the first object, which happens in this step, must not empty the slot that the
    // second one now fills.
    EXPECT_TRUE(ProbeSystem::Data().UiObj);
}

TEST_F(ScreenConstruction, APresetWithoutTemplateIsReportedAndShowsAnEmptyLayer) {
    // Set up before the build, so an error logged there or by the Show is caught. The test expects
    // exactly one in all.
    screens_test::LogCapture log;
    Build(std::make_shared<ProbePreset>());
    ProbeSystem::Raise().Show();
    ASSERT_TRUE(ProbeSystem::Data().UiObj);
    EXPECT_FALSE(ProbeSystem::Data().UiObj->View);
    EXPECT_EQ(logic->shown, 1);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("no view template"), std::string::npos) << log.errors[0];
}

} // namespace

// The JSON above names ProbeView and ProbePreset by their "$type" strings, so a rename of either
// type has to be made in that text as well.
IRONSTRIDE_REGISTER(ProbeView);
IRONSTRIDE_REGISTER(ProbePreset);
IRONSTRIDE_REGISTER(ProbeObject);
IRONSTRIDE_REGISTER(ProbeSettings);
IRONSTRIDE_REGISTER(ProbeSystem);
IRONSTRIDE_REGISTER(ProbeLogic);
