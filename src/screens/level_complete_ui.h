#pragma once
// The level complete screen: shown a second after the route's end, with a fanfare; its button loads
// the next level (the walking logic has already advanced the number).
#include "audio/sound_feature.h"
#include "core/events.h"
#include "core/system.h"
#include "platform/render/material.h"
#include "platform/ui/ui_components.h"
#include "screens/screen_construction.h"

namespace game {

struct LevelCompleteUIPreset : platform::Asset {
    std::string Name; // editor labels; nothing reads them
    platform::AssetRef<platform::Texture> Icon;
    platform::AssetRef<platform::Template> Template; // root carries LevelCompleteUIView
    platform::AssetRef<SoundPreset> SoundLevelComplete;
    static void Describe(platform::TypeBuilder<LevelCompleteUIPreset>& t);
};

struct LevelCompleteUISettings : platform::Asset {
    platform::AssetRef<LevelCompleteUIPreset> Preset;
    static void Describe(platform::TypeBuilder<LevelCompleteUISettings>& t);
};

// The card's score texts and stars are optional: a view without them (the top-down mode's) shows
// only its own texts.
struct LevelCompleteUIView : platform::Component {
    platform::Ref<platform::UIButton> ButtonContinue;
    platform::Ref<platform::UIText> TextTitle; // the level's name
    platform::Ref<platform::UIText> TextTime;
    platform::Ref<platform::UIText> TextShots;
    platform::Ref<platform::UIText> TextAccuracy;
    platform::Ref<platform::UIText> TextUnits;
    platform::Ref<platform::UIText> TextHull;
    platform::Ref<platform::UIText> TextBest;            // the best rating when this run's is lower
    std::vector<platform::Ref<platform::UIImage>> Stars; // lit up to the rating, in order
    platform::Color StarLit{1.0f, 0.69f, 0.13f, 1};
    platform::Color StarUnlit{0.25f, 0.3f, 0.36f, 1};
    static void Describe(platform::TypeBuilder<LevelCompleteUIView>& t);
};

struct LevelCompleteUIObject : platform::Component {
    platform::AssetRef<LevelCompleteUIPreset> Preset;
    platform::Ref<LevelCompleteUIView> View;
    static void Describe(platform::TypeBuilder<LevelCompleteUIObject>& t);
};

struct LevelCompleteUIData {
    platform::Ref<LevelCompleteUIObject> UiObj;
    static void Describe(platform::TypeBuilder<LevelCompleteUIData>& t);
};

class LevelCompleteUISystem : public System<LevelCompleteUISystem, LevelCompleteUISettings,
                                            LevelCompleteUIData, LevelCompleteUIEvents> {
  public:
    static void Describe(platform::TypeBuilder<LevelCompleteUISystem>& t) { DescribeSystem(t); }
};

class LevelCompleteUILogic : public Screens::ScreenLogic<LevelCompleteUILogic, LevelCompleteUISystem,
                                                         LevelCompleteUIObject, LevelCompleteUIView> {
  public:
    static platform::Ref<LevelCompleteUIObject>& Slot() { return LevelCompleteUISystem::Data().UiObj; }
    void Shown(LevelCompleteUIObject& uiObj);  // wires continue, starts the fanfare
    void Hidden(LevelCompleteUIObject& uiObj); // the fanfare stops with the screen, even mid-play
    void Continue();
    // "1:05", "412", "37%": the card's figures.
    static std::string FormatTime(float seconds);
    static std::string FormatPercent(float fraction);
    static void Describe(platform::TypeBuilder<LevelCompleteUILogic>& t);
};

} // namespace game
