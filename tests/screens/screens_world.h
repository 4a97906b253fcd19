#pragma once
// The game's spine (store, level sequence, mech, sound, vibration, game flow) with the shipped screen
// canvas placed in it, built from the shipped settings, presets, views and icons. Frames last 1/30 s.
#include "cockpit/cockpit_records.h"
#include "cockpit/cockpit_ui_feature.h"
#include "combat/combat_records.h"
#include "mech/spine_world.h"
#include "platform/assets/template.h"
#include "platform/render/render_assets.h"
#include "screens/level_complete_ui.h"
#include "screens/level_fail_ui.h"
#include "screens/level_progress_ui.h"
#include "screens/level_score.h"
#include "screens/level_start_ui.h"
#include "screens/level_start_ui_view.h"
#include "screens/pause_panel.h"
#include "screens/setup_ui.h"
#include "screens/ui_logic.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace screens_test {

using namespace game;

inline spine_test::WorldOptions WithoutGameLogic(spine_test::WorldOptions o) {
    o.gameLogic = false;
    return o;
}

// A straight route of 20 units: a short walk to PathEnd.
inline spine_test::WorldOptions StraightRoute() {
    spine_test::WorldOptions o;
    o.route = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    return o;
}

struct ScreensWorld {
    // `level` is the number played when nothing is stored. The canvas is placed before the game flow
    // starts, as in the game scene, so that the screen flow hears each level load before GameLogic
    // answers it with the start page.
    explicit ScreensWorld(spine_test::WorldOptions options = StraightRoute(), int level = 1);

    // Runs the start-up chain to the first start page.
    void StartUp() { world.Step(3); }
    void Seconds(float s) { world.Step(int(s * 30 + 0.5f)); }

    template <class SystemT> auto* View() {
        auto* uiObj = SystemT::Data().UiObj.Get();
        return uiObj && !uiObj->object().destroyMarked() ? uiObj->View.Get() : nullptr;
    }
    SetupUIView* Setup() {
        SetupUIObject* uiObj = SetupUISystem::Data().uiObj.Get();
        return uiObj && !uiObj->object().destroyMarked() ? uiObj->View.Get() : nullptr;
    }
    static void Press(const platform::Ref<platform::UIButton>& button) {
        if (button) button->onClick.Invoke();
    }

    spine_test::World world;
    platform::AssetRef<platform::Template> canvasTemplate;
    platform::Object* canvas = nullptr;
    std::string loadError;
};

// A fixture whose world has run its start-up to the first start page.
struct StartedScreens : ::testing::Test {
    std::unique_ptr<ScreensWorld> w;
    void SetUp() override {
        w = std::make_unique<ScreensWorld>();
        ASSERT_TRUE(w->canvas) << w->loadError;
        w->StartUp();
    }
};

// Whether a hint panel is up.
inline bool Shown(const platform::Ref<platform::Object>& panel) {
    return panel && panel->activeSelf();
}

} // namespace screens_test
