/*
 * Writes the current level number into an optional label of the level start template. OnCreate
 * finds the view on its own object and keeps the reference that OnEnable reads.
 */
#include "screens/level_start_ui_view.h"

#include "core/level_feature.h"
#include "platform/app/optional_reference.h"

namespace game {

void LevelStartView::Describe(platform::TypeBuilder<LevelStartView>& t) {
    t.Field("Settings", &LevelStartView::Settings);
    t.Field("labelLevel", &LevelStartView::labelLevel);
    t.Field("buttonStart", &LevelStartView::buttonStart);
}
void LevelStartLogic::Describe(platform::TypeBuilder<LevelStartLogic>& t) {
    t.RuntimeField("LevelStartView", &LevelStartLogic::_levelStartView);
}

void LevelStartLogic::OnCreate() {
    _levelStartView = GetComponent<LevelStartView>();
    if (LevelStartView* view = _levelStartView.Get())
        if (platform::UIButton* b = view->buttonStart.Get()) // the campaign's start screen wires its own
            b->onClick.AddListener(this, &LevelStartLogic::StartLevel);
}

// The text is rebuilt on each enable because the level number can change between showings:
// levelNumber 4 reads "Level 4". A missing view or label leaves nothing to write.
void LevelStartLogic::OnEnable() {
    LevelStartView* view = _levelStartView.Get();
    if (platform::UIText* label = view ? view->labelLevel.Get() : nullptr;
        view && platform::Present(label, view, "labelLevel"))
        label->text = "Level " + std::to_string(LevelSystem::Data().levelNumber);
}

} // namespace game
