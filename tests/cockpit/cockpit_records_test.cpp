// The cockpit's records as the designers author them: a preset and an interior template loaded from
// files, references inside the interior pointing at the copies once it is placed in a scene.
#include "cockpit/cockpit_records.h"
#include "combat/combat_records.h"
#include "platform/assets/assets.h"
#include "platform/reflect/json.h"
#include "screens/screens_fixture.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"

#include <gtest/gtest.h>

using namespace game;
using platform::Object;

namespace {

// The numbers are ids local to this text: a field such as "PlayerHead":10 names the object or
// component that declares "id":10, and it may come before that declaration, as CockpitRef does for
// every part below it. Id 10 is named twice, by PlayerHead and HeadRoot. Parts without an id, such
// as the panels' colliders, are not referred to by any field. Panel Weapon 2 sets no Weapon, so
// the tests can check an empty reference beside a filled one.
const char* InteriorTemplate = R"({"$type":"Template","root":{"name":"Cockpit Inner",
  "components":[
    {"$type":"CockpitRef","id":1,"PlayerHead":10,"LabelAmountTargets":11,"ProgressHealth":12,"ButtonMove":13,
     "AnimController":14,"DiceRoot":15,"HeadRoot":10,"WeaponRefs":[20,30]},
    {"$type":"Animator","id":14}],
  "children":[
    {"name":"Head","id":10},
    {"name":"Targets","components":[{"$type":"TextLabel3D","id":11,"text":"0 / 0"}]},
    {"name":"Health Fill","id":12},
    {"name":"Button Move","components":[{"$type":"BoxCollider","id":13}]},
    {"name":"Dice","id":15},
    {"name":"Panel Weapon 1","components":[{"$type":"BoxCollider"},
       {"$type":"CockpitWeaponRef","id":20,"Weapon":40,"ProgressFill":21,"PanelSelect":22,"PanelReload":23}],
     "children":[{"name":"Fill","id":21},{"name":"Select","id":22},{"name":"Reload","id":23,"active":false}]},
    {"name":"Panel Weapon 2","components":[{"$type":"BoxCollider"},{"$type":"CockpitWeaponRef","id":30}]},
    {"name":"Gun","components":[{"$type":"WeaponObject","id":40,"CurrentAmmo":12}]}
  ]}})";

TEST(CockpitRecords, APresetTakesItsDefaultsAndKeepsWhatTheFileSets) {
    screens_test::AssetFolder folder;
    // Only the type is given, so each value checked below is the record's own default.
    auto fresh = folder.Write<CockpitPreset>("presets/cockpit_new.json", R"({"$type":"CockpitPreset"})");
    ASSERT_TRUE(fresh) << folder.loadErrors.front();
    EXPECT_FLOAT_EQ(fresh->SpeedRotateCockpit, 15);
    EXPECT_FLOAT_EQ(fresh->LookAtBattle, 45);
    EXPECT_FLOAT_EQ(fresh->LookAtWalk, 35);
    EXPECT_FLOAT_EQ(fresh->DeltaHorizontally, 30);
    EXPECT_FLOAT_EQ(fresh->DeltaVertically, 10);

    // Written before the preset, whose TemplateInner names this path, so the file is there when
    // the reference is loaded.
    folder.Write<platform::Template>("cockpit/inner.json", InteriorTemplate);
    auto set = folder.Write<CockpitPreset>("presets/cockpit.json", R"({"$type":"CockpitPreset","Name":"Mk II",
      "TemplateInner":"cockpit/inner.json","LookAtWalk":20,"DeltaVertically":4.5})");
    ASSERT_TRUE(set) << folder.loadErrors.front();
    EXPECT_EQ(set->Name, "Mk II");
    EXPECT_TRUE(set->TemplateInner);
    EXPECT_FLOAT_EQ(set->LookAtWalk, 20);
    EXPECT_FLOAT_EQ(set->DeltaVertically, 4.5f);
    // Not in the file: the default of 45 stays although its neighbour LookAtWalk was changed to
    // 20.
    EXPECT_FLOAT_EQ(set->LookAtBattle, 45);

    // Written back out, the fields come in declared order and load back to the same values.
    std::string json = platform::ToJson(*set, 2);
    EXPECT_LT(json.find("\"Name\""), json.find("\"SpeedRotateCockpit\""));
    EXPECT_LT(json.find("\"LookAtWalk\""), json.find("\"DeltaVertically\""));
    // substr(1) drops the opening brace of the written text, and the prefix puts it back together
    // with the $type that the other files here carry. This relies on the brace being the very
    // first character of the output.
    auto again = folder.Write<CockpitPreset>("presets/cockpit_again.json",
                                             "{\"$type\":\"CockpitPreset\"," + json.substr(1));
    ASSERT_TRUE(again) << folder.loadErrors.back() << "\n" << json;
    EXPECT_EQ(again->Name, "Mk II");
    EXPECT_EQ(again->TemplateInner, set->TemplateInner); // the same path is the same asset
    EXPECT_FLOAT_EQ(again->LookAtWalk, 20);
    EXPECT_FLOAT_EQ(again->DeltaVertically, 4.5f);
    // No file set this by hand: the default of 15 was written out with the rest and read back.
    EXPECT_FLOAT_EQ(again->SpeedRotateCockpit, 15);
}

TEST(CockpitRecords, AnInteriorPlacedInTheSceneRefersToItsOwnParts) {
    screens_test::AssetFolder folder;
    auto inner = folder.Write<platform::Template>("cockpit/inner.json", InteriorTemplate);
    ASSERT_TRUE(inner) << folder.loadErrors.front();
    platform::Scene scene;
    Object* copy = platform::Instantiate(scene, *inner, nullptr);
    auto* ref = copy->GetComponent<CockpitRef>();
    ASSERT_TRUE(ref);
    // Both fields name id 10, so they must end at one and the same copied object.
    EXPECT_EQ(ref->PlayerHead.Get(), ref->HeadRoot.Get());
    EXPECT_EQ(ref->PlayerHead->name(), "Head");
    // The name alone would also match the template's own Head; lying under the copy shows that the
    // reference was redirected.
    EXPECT_TRUE(ref->PlayerHead->IsChildOf(copy));
    EXPECT_EQ(ref->LabelAmountTargets->text, "0 / 0");
    EXPECT_EQ(ref->ButtonMove->object().name(), "Button Move");
    EXPECT_EQ(ref->AnimController.Get(), copy->GetComponent<platform::Animator>());
    EXPECT_FALSE(ref->Body); // parts the file leaves out stay empty
    ASSERT_EQ(ref->WeaponRefs.size(), 2u);
    EXPECT_EQ(ref->WeaponRefs[0]->object().name(), "Panel Weapon 1"); // cockpit order is file order
    EXPECT_EQ(ref->WeaponRefs[1]->object().name(), "Panel Weapon 2");
    CockpitWeaponRef& panel = *ref->WeaponRefs[0];
    // The gun, id 40, is a sibling of the panel and declared after it, so this reference reaches
    // outside the panel's own children.
    ASSERT_TRUE(panel.Weapon);
    EXPECT_FLOAT_EQ(panel.Weapon->CurrentAmmo, 12);
    EXPECT_FALSE(ref->WeaponRefs[1]->Weapon);
    EXPECT_EQ(panel.ProgressFill->name(), "Fill");
    // The template's "active":false carries over to the copy.
    EXPECT_FALSE(panel.PanelReload->activeSelf());
    EXPECT_TRUE(panel.object().GetComponent<platform::BoxCollider>());
}

TEST(CockpitRecords, AnimEventRaisesChangeModelWeaponWhenSomeoneListens) {
    platform::Scene scene;
    Object* root = scene.CreateObject("Cockpit");
    root->AddComponent<CockpitSystem>();
    auto* ref = root->AddComponent<CockpitRef>();
    ref->AnimEvent(); // nobody listens: nothing happens
    int changes = 0;
    CockpitSystem::Events().ChangeModelWeapon.Subscribe([&] { ++changes; });
    ref->AnimEvent();
    // One, not two: the call made before the subscription is not kept for later listeners.
    EXPECT_EQ(changes, 1);
    // Animation events reach it by name.
    const platform::TypeInfo& type = platform::TypeOf<CockpitRef>();
    // Exactly one operation is expected, so exposing another on CockpitRef means updating this
    // test. The assertion also guards the index below.
    ASSERT_EQ(type.operations.size(), 1u);
    EXPECT_EQ(type.operations[0].name, "AnimEvent");
}

} // namespace
