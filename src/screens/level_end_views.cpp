/*
 * Connects the buttons of the level complete and level fail views to the game system. Each logic
 * component finds its view on its own object in OnCreate and adds its click handlers there. The
 * handlers all end in a GameLevelLoad request; what differs is whether the level number is changed
 * first. Only skipping does that here, through the shared level data.
 */
#include "screens/level_end_views.h"

#include "core/game_feature.h"
#include "core/level_feature.h"
#include "core/store_feature.h"
#include "platform/app/optional_reference.h"

namespace game {

void LevelCompleteView::Describe(platform::TypeBuilder<LevelCompleteView>& t) {
    t.Field("labelLevel", &LevelCompleteView::labelLevel);
    t.Field("heroMask", &LevelCompleteView::heroMask);
    t.Field("heroProgress", &LevelCompleteView::heroProgress);
    t.Field("buttonContinue", &LevelCompleteView::buttonContinue);
}
void LevelCompleteViewLogic::Describe(platform::TypeBuilder<LevelCompleteViewLogic>& t) {
    t.RuntimeField("LevelCompleteView", &LevelCompleteViewLogic::_levelCompleteView);
    t.Operation("ClickContinue", &LevelCompleteViewLogic::ClickContinue);
}
void LevelFailView::Describe(platform::TypeBuilder<LevelFailView>& t) {
    t.Field("buttonReplay", &LevelFailView::buttonReplay);
    t.Field("buttonSkipLevel", &LevelFailView::buttonSkipLevel);
}
void LevelFailViewLogic::Describe(platform::TypeBuilder<LevelFailViewLogic>& t) {
    t.RuntimeField("LevelFailView", &LevelFailViewLogic::_levelFailView);
    t.Operation("ClickReplay", &LevelFailViewLogic::ClickReplay);
    t.Operation("ClickSkipLevel", &LevelFailViewLogic::ClickSkipLevel);
}

void LevelCompleteViewLogic::OnCreate() {
    // The view is looked up on this same object, so both components have to sit together.
    _levelCompleteView = GetComponent<LevelCompleteView>();
    LevelCompleteView* view = _levelCompleteView.Get();
    // Without a view there is no button to reach, so nothing is wired.
    if (!platform::Present(view, this, "LevelCompleteView")) return;
    // The reference is resolved and checked before use, so an unset button leaves the view without
    // a continue action.
    if (platform::UIButton* b = view->buttonContinue.Get(); platform::Present(b, view, "buttonContinue"))
        b->onClick.AddListener(this, &LevelCompleteViewLogic::ClickContinue);
}

void LevelCompleteViewLogic::ClickContinue() {
    GameSystem::Raise().GameLevelLoad();
}

void LevelFailViewLogic::OnCreate() {
    _levelFailView = GetComponent<LevelFailView>();
    LevelFailView* view = _levelFailView.Get();
    if (!platform::Present(view, this, "LevelFailView")) return;
    // Each button is checked on its own, so a view lacking one still gets the other wired.
    if (platform::UIButton* b = view->buttonReplay.Get(); platform::Present(b, view, "buttonReplay"))
        b->onClick.AddListener(this, &LevelFailViewLogic::ClickReplay);
    if (platform::UIButton* b = view->buttonSkipLevel.Get(); platform::Present(b, view, "buttonSkipLevel"))
        b->onClick.AddListener(this, &LevelFailViewLogic::ClickSkipLevel);
}

void LevelFailViewLogic::ClickReplay() {
    GameSystem::Raise().GameLevelLoad();
}

// Saved at once, like a won level: a skipped level stays skipped after the game is closed.
void LevelFailViewLogic::ClickSkipLevel() {
    // The number goes up before the save and the load, so both work with the new one: skipping
    // level 3 stores 4 and then asks for the load.
    LevelSystem::Data().levelNumber += 1;
    StoreSystem::Raise().SaveStoreData();
    GameSystem::Raise().GameLevelLoad();
}

} // namespace game
