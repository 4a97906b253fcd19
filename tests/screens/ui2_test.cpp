// The view manager: views pinned to their anchors while shown, their offsets put back on hiding.
#include "screens/ui2_feature.h"

#include <gtest/gtest.h>

using namespace game;
using platform::Object;
using platform::Vec2;

namespace {

// An otherwise empty component that gives the by-type calls something to look for. Of the two
// views only b carries it.
struct MarkerView : platform::Component {
    static void Describe(platform::TypeBuilder<MarkerView>&) {}
};

// The scene behind each test: two views, A and B, under one manager object that holds the feature
// and its logic. Both views exist before UI2Logic is added and the batch ends, so the logic finds
// them as children when it is created and can hide them.
struct ViewManager : ::testing::Test {
    ViewManager() {
        scene.BeginBatch();
        manager = scene.CreateObject("Views");
        feature = manager->AddComponent<UI2Feature>();
        a = View("A", {-40, 10}, {60, 200});
        b = View("B", {5, 5}, {15, 15});
        b->AddComponent<MarkerView>();
        manager->AddComponent<UI2Logic>();
        scene.EndBatch({manager});
    }
    // The anchors span the whole parent, so the offsets are margins from its edges, and two zero
    // offsets make the view fill the parent exactly. Each view gets non-zero offsets so that
    // pinning and restoring both show up as a change.
    Object* View(const char* name, Vec2 offsetMin, Vec2 offsetMax) {
        Object* o = scene.CreateObject(name, manager);
        auto* rt = o->AddComponent<platform::UIRect>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->offsetMin = offsetMin;
        rt->offsetMax = offsetMax;
        return o;
    }
    platform::UIRect& rect(Object* o) { return *o->GetComponent<platform::UIRect>(); }
    platform::Scene scene;
    Object *manager = nullptr, *a = nullptr, *b = nullptr;
    UI2Feature* feature = nullptr;
};

TEST_F(ViewManager, HidesItsChildrenAtCreation) {
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(feature->Data.views.empty());
}

TEST_F(ViewManager, ShowingTwiceKeepsTheFirstOffsetsAndHidingRestoresThem) {
    // No scene step follows a raise in these tests, so the handlers must have done their work by
    // the time the call returns.
    feature->Raise().ShowView(a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(rect(a).offsetMin, Vec2(0, 0));
    EXPECT_EQ(rect(a).offsetMax, Vec2(0, 0));
    rect(a).offsetMin = {7, 7}; // moved while shown: not what a later hide goes back to
    feature->Raise().ShowView(a);
    // A second entry for the same view would have saved (7, 7) as its offset, so one entry per
    // view is what keeps the original values.
    ASSERT_EQ(feature->Data.views.size(), 1u);
    EXPECT_EQ(feature->Data.views[0].view.Get(), a);
    EXPECT_EQ(feature->Data.views[0].rt.Get(), &rect(a));

    feature->Raise().HideView(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(rect(a).offsetMin, Vec2(-40, 10));
    EXPECT_EQ(rect(a).offsetMax, Vec2(60, 200));
}

TEST_F(ViewManager, HidingAViewNeverShownDoesNothing) {
    // Activated directly and not through the feature, so the list holds no saved offsets for b and
    // the hide has nothing to act on.
    b->SetActive(true);
    feature->Raise().HideView(b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(rect(b).offsetMin, Vec2(5, 5));
    EXPECT_TRUE(feature->Data.views.empty());
    feature->Raise().ShowView(nullptr);
    EXPECT_TRUE(feature->Data.views.empty());
}

TEST_F(ViewManager, ShowViewByTypeFindsTheFirstLiveViewOfThatType) {
    feature->ShowView<MarkerView>(); // b is inactive: no live MarkerView, nothing raised
    EXPECT_FALSE(b->activeSelf());
    // The lookup by type sees active views only, so b has to be switched on by hand before it can
    // be shown or hidden this way.
    b->SetActive(true);
    feature->ShowView<MarkerView>();
    EXPECT_EQ(rect(b).offsetMin, Vec2(0, 0));
    ASSERT_EQ(feature->Data.views.size(), 1u);
    feature->HideView<MarkerView>();
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(rect(b).offsetMax, Vec2(15, 15));
}

} // namespace

IRONSTRIDE_REGISTER(MarkerView);
