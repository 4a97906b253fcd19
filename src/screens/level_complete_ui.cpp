/*
 * Fills in the card for a completed level, plays its fanfare and passes the continue button on to
 * the game system. Shown hooks up the button, asks the LevelScoreLogic on its own object for the
 * figures and starts the sound; Hidden stops the sound found by the same lookup. ShowScore turns
 * the figures into text through the two Format functions and writes them to whichever labels the
 * view has. The Describe functions tie field and operation names to the members they stand for.
 */
#include "screens/level_complete_ui.h"

#include "audio/sound_feature.h"
#include "core/game_feature.h"
#include "screens/level_score.h"

#include <algorithm>
#include <cstdio>

namespace game {

void LevelCompleteUIPreset::Describe(platform::TypeBuilder<LevelCompleteUIPreset>& t) {
    t.Field("Name", &LevelCompleteUIPreset::Name);
    t.Field("Icon", &LevelCompleteUIPreset::Icon);
    t.Field("Template", &LevelCompleteUIPreset::Template);
    t.Field("SoundLevelComplete", &LevelCompleteUIPreset::SoundLevelComplete);
}
void LevelCompleteUISettings::Describe(platform::TypeBuilder<LevelCompleteUISettings>& t) {
    t.Field("Preset", &LevelCompleteUISettings::Preset);
}
void LevelCompleteUIView::Describe(platform::TypeBuilder<LevelCompleteUIView>& t) {
    t.Field("ButtonContinue", &LevelCompleteUIView::ButtonContinue);
    t.Field("TextTitle", &LevelCompleteUIView::TextTitle);
    t.Field("TextTime", &LevelCompleteUIView::TextTime);
    t.Field("TextShots", &LevelCompleteUIView::TextShots);
    t.Field("TextAccuracy", &LevelCompleteUIView::TextAccuracy);
    t.Field("TextUnits", &LevelCompleteUIView::TextUnits);
    t.Field("TextHull", &LevelCompleteUIView::TextHull);
    t.Field("TextBest", &LevelCompleteUIView::TextBest);
    t.Field("Stars", &LevelCompleteUIView::Stars);
    t.Field("StarLit", &LevelCompleteUIView::StarLit);
    t.Field("StarUnlit", &LevelCompleteUIView::StarUnlit);
}
void LevelCompleteUIObject::Describe(platform::TypeBuilder<LevelCompleteUIObject>& t) {
    t.Field("Preset", &LevelCompleteUIObject::Preset);
    t.Field("View", &LevelCompleteUIObject::View);
}
void LevelCompleteUIData::Describe(platform::TypeBuilder<LevelCompleteUIData>& t) {
    t.Field("UiObj", &LevelCompleteUIData::UiObj);
}
void LevelCompleteUILogic::Describe(platform::TypeBuilder<LevelCompleteUILogic>& t) {
    // _uiObject is not declared in this class: it is inherited through ScreenLogic.
    t.RuntimeField("_levelCompleteUiObject", &LevelCompleteUILogic::_uiObject);
    t.Operation("Continue", &LevelCompleteUILogic::Continue);
}

namespace {
// The top-down card carries this view without its figures: each one absent is left out.
void SetText(const platform::Ref<platform::UIText>& text, const std::string& value) {
    if (platform::UIText* t = text.Get()) t->text = value;
}

// The card's figures, from the score counted over the level on the same host.
void ShowScore(LevelCompleteUIView& view, const LevelScoreLogic& scoring) {
    // Held by reference, so the texts are built straight from the scoring component's own record.
    const LevelScore& score = scoring.score();
    SetText(view.TextTitle, scoring.title());
    SetText(view.TextTime, LevelCompleteUILogic::FormatTime(score.time));
    SetText(view.TextShots, std::to_string(score.shots));
    SetText(view.TextAccuracy, LevelCompleteUILogic::FormatPercent(score.Accuracy()));
    SetText(view.TextUnits, std::to_string(score.unitsDestroyed));
    SetText(view.TextHull, LevelCompleteUILogic::FormatPercent(score.hullLeft));
    int32_t stars = scoring.stars();
    // The view decides how many stars there are: with three images and a rating of 2, indexes 0
    // and 1 are lit and index 2 is not. A rating above the image count lights them all, and an
    // empty slot is skipped without shifting the others.
    for (std::size_t i = 0; i < view.Stars.size(); ++i)
        if (platform::UIImage* star = view.Stars[i].Get())
            star->color = int32_t(i) < stars ? view.StarLit : view.StarUnlit;
    if (platform::UIText* best = view.TextBest.Get()) {
        best->text =
            "BEST " + std::to_string(scoring.bestStars()) + (scoring.bestStars() == 1 ? " STAR" : " STARS");
        // The line appears only when the best rating beats this run's: best 3 against 2 shows it,
        // while 2 against 2 hides it. The active state is set both ways, so the template's own
        // setting does not matter.
        best->object().SetActive(scoring.bestStars() > stars);
    }
}

// Returns null when there is no preset. Shown and Hidden both look the sound up here, so the one
// stopped is the one started as long as the preset is unchanged.
const SoundPreset* Fanfare(const LevelCompleteUIObject& uiObj) {
    return uiObj.Preset ? uiObj.Preset->SoundLevelComplete.get() : nullptr;
}
} // namespace

void LevelCompleteUILogic::Shown(LevelCompleteUIObject& uiObj) {
    LevelCompleteUIView* view = uiObj.View.Get();
    if (platform::UIButton* b = view ? view->ButtonContinue.Get() : nullptr) // none on the top-down card
        b->onClick.AddListener(this, &LevelCompleteUILogic::Continue);
    const LevelScoreLogic* scoring = GetComponent<LevelScoreLogic>();
    // The figures are written only once scoring reports the level completed; otherwise the card
    // keeps the template's texts. The fanfare below does not depend on this.
    if (view && scoring && scoring->completed()) ShowScore(*view, *scoring);
    SoundSystem::Raise().PlaySoundPreset(Fanfare(uiObj));
}

void LevelCompleteUILogic::Hidden(LevelCompleteUIObject& uiObj) {
    SoundSystem::Raise().StopSoundPreset(Fanfare(uiObj));
}

std::string LevelCompleteUILogic::FormatTime(float seconds) {
    // Rounds to whole seconds before splitting, so 59.6 becomes 60 and prints as 1:00 rather than
    // 0:60. Negative times count as zero.
    int whole = int(std::max(0.0f, seconds) + 0.5f);
    char text[32];
    // Minutes are not wrapped into hours: 3725 seconds prints as 62:05.
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

std::string LevelCompleteUILogic::FormatPercent(float fraction) {
    // Clamped first, so the result stays between 0% and 100%; adding a half rounds to the nearest
    // percent, so 0.376 gives 38%.
    return std::to_string(int(std::clamp(fraction, 0.0f, 1.0f) * 100 + 0.5f)) + "%";
}

void LevelCompleteUILogic::Continue() {
    GameSystem::Raise().GameLevelLoad();
}

} // namespace game
