// The top-down screens' view components on the shipped scene: the level label, the hero bar (one
// button per look, rebuilt each time the screen is shown, never showing its template), picking a
// look, the tutorial pulse on the first level only, and the fail view's skip.
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "core/prefs.h"
#include "core/store_feature.h"
#include "screens/level_end_views.h"
#include "screens/level_fail_ui.h"
#include "screens/level_progress_ui.h"
#include "screens/level_progress_view.h"
#include "screens/level_start_ui.h"
#include "screens/level_start_ui_view.h"
#include "topdown_mode/topdown_feature.h"
#include "topdown_mode/topdown_ui_logic.h"
#include "topdown_world.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

// Gives null when the progress screen is not shown or has no view. Call it again after the screen
// was hidden and shown, since an earlier pointer may belong to the old view.
LevelProgressView* Bar() {
    LevelProgressUIObject* shown = LevelProgressUISystem::Data().UiObj.Get();
    return shown && shown->View ? shown->View->GetComponent<LevelProgressView>() : nullptr;
}

// Destroyed objects stay in the child list until the end of the frame, so those already marked are
// left out of the count.
int ButtonsUnder(const LevelProgressView& view) {
    int n = 0;
    for (platform::Object* child : view.layoutGroup->object().children())
        if (!child->destroyMarked()) ++n;
    return n;
}

// A button without an animator counts as not pulsing.
bool Pulsing(const HeroButtonRef& button) { return button.animator && button.animator->GetBool("Tutorial"); }

TEST(TopDownViews, TheLevelLabelReadsTheNumberEachTimeTheStartPageIsShown) {
    topdown_test::TopDownWorld w;
    ASSERT_TRUE(w.error.empty()) << w.error;
    // Looks the page up on each call, because hiding and showing can put another object in UiObj.
    // The page must be up when this is called: the pointer is not checked here.
    auto label = [] {
        LevelStartUIObject* shown = LevelStartUISystem::Data().UiObj.Get();
        return shown->View->GetComponent<LevelStartView>()->labelLevel->text;
    };
    EXPECT_EQ(label(), "Level 1");
    // Written straight into the data with no event raised, so nothing tells the visible label to
    // change.
    LevelSystem::Data().levelNumber = 4;
    EXPECT_EQ(label(), "Level 1") << "not rewritten while shown";
    LevelStartUISystem::Raise().Hide();
    LevelStartUISystem::Raise().Show();
    EXPECT_EQ(label(), "Level 4");
}

TEST(TopDownViews, TheHeroBarHoldsOneButtonPerLookAndIsRebuiltOnEveryShow) {
    topdown_test::TopDownWorld w;
    ASSERT_TRUE(w.error.empty()) << w.error;
    // Starting the level brings the progress screen up within the call, which is why the bar can
    // be read without stepping a frame.
    GameSystem::Raise().GameLevelStart();
    LevelProgressView* bar = Bar();
    ASSERT_TRUE(bar);
    const HeroSettings& settings = w.scene.FindFirst<HeroFeature>()->settings();
    // Both sizes are asserted, not just expected, because the loop below indexes the two lists up
    // to 3.
    ASSERT_EQ(settings.listSkins.size(), 3u);
    ASSERT_EQ(bar->heroButtons.size(), 3u);
    EXPECT_EQ(ButtonsUnder(*bar), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        HeroButtonRef* button = bar->heroButtons[i].Get();
        // Buttons keep the order of listSkins, so index i means the same look in both lists.
        EXPECT_EQ(button->heroPreset, settings.listSkins[i]);
        EXPECT_EQ(button->imageIcon->sprite, LevelProgressViewLogic::IconOf(*settings.listSkins[i]));
    }
    EXPECT_FALSE(bar->heroButtonRef->object().activeSelf()) << "the template button never shows";
    // The template hangs under the bar's own object and not among the counted buttons, which keeps
    // the count at three.
    EXPECT_EQ(bar->heroButtonRef->object().parent(), &bar->object());

    // Hidden and shown again in one frame: the old buttons go at the frame's end, three new ones stay.
    LevelProgressUISystem::Raise().Hide();
    LevelProgressUISystem::Raise().Show();
    w.Step();
    bar = Bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->heroButtons.size(), 3u);
    EXPECT_EQ(ButtonsUnder(*bar), 3);
}

TEST(TopDownViews, ALookIsPickedFromTheBarAndTheTutorialPulseEndsThen) {
    topdown_test::TopDownWorld w;
    ASSERT_TRUE(w.error.empty()) << w.error;
    GameSystem::Raise().GameLevelStart();
    w.Step();
    LevelProgressView* bar = Bar();
    ASSERT_TRUE(bar && bar->heroButtons.size() == 3);
    HeroButtonRef* first = bar->heroButtons[0].Get();
    // The second look is picked so that the click really changes the model and the pulse can be
    // told apart from the selection.
    HeroButtonRef* brute = bar->heroButtons[1].Get();
    EXPECT_TRUE(Pulsing(*first)) << "level 1: the first look pulses";
    EXPECT_FALSE(Pulsing(*brute));

    HeroComponent* hero = w.hero();
    // A Ref reads as empty once its object is destroyed, so it can be tested safely after the
    // swap, where a raw pointer would dangle.
    platform::Ref<HeroRef> oldModel = hero->Ref;
    brute->button->onClick.Invoke();
    w.Step();
    EXPECT_TRUE(w.Logged("Select brute"));
    EXPECT_EQ(hero->Preset, brute->heroPreset);
    ASSERT_TRUE(hero->Ref);
    EXPECT_FALSE(oldModel) << "the old model is gone";
    // The hero's own object stays and just the model below it is exchanged, so the hero pointer
    // taken before the click is still good.
    EXPECT_EQ(hero->Ref->object().parent(), &hero->object());
    ASSERT_TRUE(hero->currentWeapon) << "the new model's weapon is in hand";
    // Walks up from the weapon to the nearest HeroRef. A weapon left over from the old model would
    // lead to another one or to none.
    EXPECT_TRUE(hero->currentWeapon->GetComponentInParent<HeroRef>() == hero->Ref.Get());
    EXPECT_FALSE(Pulsing(*first)) << "used: the pulse ends";
}

TEST(TopDownViews, TheWalkHintOfTheFirstLevelsGoesWhenTheHeroFirstWalks) {
    topdown_test::TopDownWorld w;
    ASSERT_TRUE(w.error.empty()) << w.error;
    GameSystem::Raise().GameLevelStart();
    w.Step();
    LevelProgressUIObject* shown = LevelProgressUISystem::Data().UiObj.Get();
    ASSERT_TRUE(shown && shown->View && shown->View->PanelTutorMove);
    platform::Object* hint = shown->View->PanelTutorMove.Get();
    EXPECT_TRUE(hint->activeSelf());
    auto* heroes = w.scene.FindFirst<HeroFeature>();
    // The state is set through the feature's event, as a change of state in play would be, with a
    // frame after it for the view to react.
    heroes->Raise().SetState(HeroState::Look);
    w.Step();
    EXPECT_TRUE(hint->activeSelf()) << "standing is not walking";
    heroes->Raise().SetState(HeroState::Move);
    w.Step();
    EXPECT_FALSE(hint->activeSelf());
}

TEST(TopDownViews, ACaughtHeroTopplesOverBeforeTheFailViewComesUp) {
    topdown_test::TopDownWorld w;
    ASSERT_TRUE(w.error.empty()) << w.error;
    GameSystem::Raise().GameLevelStart();
    w.Step();
    HeroComponent* hero = w.hero();
    ASSERT_TRUE(hero);
    // The dot product of two unit vectors is the cosine of the tilt: 1 when standing, 0 when lying
    // flat. The bounds used below, 0.9, 0.1 and 0.05, are tilts of about 26, 84 and 87 degrees.
    auto upright = [&] { return platform::Dot(hero->transform().up(), platform::axis::Up); };
    // Plays the loss without a guard: the status is set first, then the event is raised, so that
    // listeners already find Fail in the data.
    TopDownSystem::Data().status = TopDownStatus::Fail;
    TopDownSystem::Raise().LevelFail();
    // Seconds become frames at 60 per second, and the cast drops any fraction. The later waits add
    // 2 frames so that rounding cannot end them just short.
    w.Step(int(TopDownUILogic::HeroFallTime * 60 / 2));
    EXPECT_FALSE(LevelFailUISystem::Data().UiObj) << "not while it falls";
    EXPECT_LT(upright(), 0.9f);
    EXPECT_GT(upright(), 0.1f) << "half way down";
    w.Step(int(TopDownUILogic::HeroFallTime * 60 / 2) + 2);
    EXPECT_LT(upright(), 0.05f) << "lying";
    EXPECT_FALSE(LevelFailUISystem::Data().UiObj);
    w.Step(int(TopDownUILogic::FailDelay * 60) + 2);
    EXPECT_TRUE(LevelFailUISystem::Data().UiObj);
}

TEST(TopDownViews, SkipLevelMovesOnSavesAndPlacesTheNextMapWithoutThePulse) {
    topdown_test::TopDownWorld w;
    ASSERT_TRUE(w.error.empty()) << w.error;
    GameSystem::Raise().GameLevelStart();
    TopDownSystem::Data().status = TopDownStatus::Fail;
    TopDownSystem::Raise().LevelFail();
    // The skip button exists only once the fail view is up, which takes the fall and the delay
    // after it, one following the other.
    w.Step(int((TopDownUILogic::HeroFallTime + TopDownUILogic::FailDelay) * 60) + 2); // the hero's fall
    LevelFailUIObject* shown = LevelFailUISystem::Data().UiObj.Get();
    ASSERT_TRUE(shown && shown->View);
    auto* view = shown->View->GetComponent<LevelFailView>();
    ASSERT_TRUE(view && view->buttonSkipLevel);
    // The checks that follow run without a step, so the new number, the new map and the saved
    // record must all be in place when the click returns.
    view->buttonSkipLevel->onClick.Invoke();
    EXPECT_EQ(LevelSystem::Data().levelNumber, 2);
    // levelNumber counts from 1 and levelIndex from 0, so level 2 is index 1.
    EXPECT_EQ(TopDownSystem::Data().levelIndex, 1) << "the second map";
    AnyRecord stored = Tools::GetDataFromPrefs("topdown_level", AnyRecord::Of(LevelStore{}));
    ASSERT_TRUE(stored.As<LevelStore>());
    EXPECT_EQ(stored.As<LevelStore>()->levelNumber, 2) << "saved at once";
    // An absent key gives an empty record and not the default passed in, so this shows that
    // nothing was written under "level".
    EXPECT_FALSE(Tools::GetDataFromPrefs("level", AnyRecord::Of(LevelStore{}))) << "the campaign's record is its own";

    w.Step(2);
    GameSystem::Raise().GameLevelStart();
    w.Step();
    LevelProgressView* bar = Bar();
    ASSERT_TRUE(bar && !bar->heroButtons.empty());
    EXPECT_FALSE(Pulsing(*bar->heroButtons[0])) << "level 2 has no tutorial";
}

} // namespace

namespace {

TEST(TopDownRecord, ADamagedRecordStartsOnLevelOneAndTheNextWinRepairsIt) {
    // The text breaks off after the colon and cannot be parsed. It is put in before the scene
    // loads, because the start-up chain is what reads it.
    topdown_test::TopDownWorld w([](platform::KeyValueStore& store) { store.SetString("topdown_level", "{\"levelNumber\": "); });
    ASSERT_TRUE(w.error.empty()) << w.error;
    EXPECT_EQ(LevelSystem::Data().levelNumber, 1);
    EXPECT_EQ(TopDownSystem::Data().levelIndex, 0);
    GameSystem::Raise().GameLevelStart();
    // guards() returns its own vector, so the loop is not disturbed if a death changes the
    // feature's list of enemies.
    for (EnemyObject* guard : w.guards()) w.scene.FindFirst<EnemiesFeature>()->Raise().SetState(guard, EnemyState::Die);
    // No frame is stepped in between: the last death completes the level within its own call, and
    // the record is saved by then too.
    EXPECT_EQ(TopDownSystem::Data().status, TopDownStatus::Complete);
    AnyRecord stored = Tools::GetDataFromPrefs("topdown_level", AnyRecord::Of(LevelStore{}));
    ASSERT_TRUE(stored.As<LevelStore>());
    EXPECT_EQ(stored.As<LevelStore>()->levelNumber, 2);
}

TEST(TopDownRecord, RestartPlacesTheSameMapAgain) {
    // The stored level is 2 of 3, not the first, so a restart that fell back to the beginning
    // would show up as number 1 and index 0.
    topdown_test::TopDownWorld w([](platform::KeyValueStore& store) { store.SetString("topdown_level", "{\"levelLoop\": 0, \"levelNumber\": 2, \"levelCount\": 3}"); });
    ASSERT_TRUE(w.error.empty()) << w.error;
    EXPECT_EQ(TopDownSystem::Data().levelIndex, 1) << "the stored level";
    GameSystem::Raise().GameLevelStart();
    LevelProgressUIObject* shown = LevelProgressUISystem::Data().UiObj.Get();
    ASSERT_TRUE(shown && shown->View && shown->View->ButtonRestart);
    // Held as a Ref because the restart may destroy the old level. It then reads as null, and the
    // comparison below still holds only if a new level is there.
    platform::Ref<LevelObject> before = LevelSystem::Data().curentLevel;
    shown->View->ButtonRestart->onClick.Invoke();
    EXPECT_EQ(LevelSystem::Data().levelNumber, 2);
    EXPECT_EQ(TopDownSystem::Data().levelIndex, 1);
    EXPECT_NE(LevelSystem::Data().curentLevel.Get(), before.Get()) << "a fresh copy of the map";
    EXPECT_TRUE(LevelStartUISystem::Data().UiObj) << "back on the start page";
}

} // namespace
