#include "screens/level_progress_view.h"

#include "core/level_feature.h"
#include "core/tools.h"
#include "platform/app/log.h"
#include "platform/app/optional_reference.h"

#include <filesystem>

namespace game {

void HeroButtonRef::Describe(platform::TypeBuilder<HeroButtonRef>& t) {
    t.Field("button", &HeroButtonRef::button).Required();
    t.Field("imageIcon", &HeroButtonRef::imageIcon).Required();
    t.Field("animator", &HeroButtonRef::animator);
    t.Field("heroPreset", &HeroButtonRef::heroPreset);
    t.Operation("Click", &HeroButtonRef::Click);
}
void LevelProgressView::Describe(platform::TypeBuilder<LevelProgressView>& t) {
    t.Field("layoutGroup", &LevelProgressView::layoutGroup).Required();
    t.Field("heroButtonRef", &LevelProgressView::heroButtonRef).Required();
    t.RuntimeField("heroButtons", &LevelProgressView::heroButtons);
}
void LevelProgressViewLogic::Describe(platform::TypeBuilder<LevelProgressViewLogic>& t) {
    t.RuntimeField("LevelProgressView", &LevelProgressViewLogic::_levelProgressView);
    t.RuntimeField("_heroButtonRef", &LevelProgressViewLogic::_heroButtonRef);
}
void LevelTutorialViewLogic::Describe(platform::TypeBuilder<LevelTutorialViewLogic>& t) {
    t.RuntimeField("LevelProgressView", &LevelTutorialViewLogic::_levelProgressView);
    t.RuntimeField("_heroButtonRef", &LevelTutorialViewLogic::_heroButtonRef);
    t.Operation("TutorHeroSelected", &LevelTutorialViewLogic::TutorHeroSelected);
}

// The bar's logic sits on the view above the button.
void HeroButtonRef::Click() {
    if (auto* logic = GetComponentInParent<LevelProgressViewLogic>()) logic->HeroSelect(heroPreset);
}

void LevelProgressViewLogic::OnCreate() {
    _levelProgressView = GetComponent<LevelProgressView>();
    LevelProgressView* view = _levelProgressView.Get();
    if (!platform::Present(view, this, "LevelProgressView")) return;
    // The view's parts are required of a stored view: the checks below only cover one built in code.
    _heroButtonRef = view->heroButtonRef;
    if (HeroButtonRef* button = _heroButtonRef.Get()) {
        button->object().SetParent(&object(), false);
        button->object().SetActive(false);
    }
    view->heroButtons.clear();
    if (platform::HorizontalLayoutGroup* bar = view->layoutGroup.Get()) Tools::RemoveObjects(&bar->object(), false);
}

void LevelProgressViewLogic::OnEnable() {
    if (LevelProgressView* view = _levelProgressView.Get()) view->heroButtons.clear();
    FillBar();
}

void LevelProgressViewLogic::OnDisable() {
    LevelProgressView* view = _levelProgressView.Get();
    if (platform::HorizontalLayoutGroup* bar = view ? view->layoutGroup.Get() : nullptr)
        Tools::RemoveObjects(&bar->object(), false);
}

// One button per look the hero settings offer, in their order.
void LevelProgressViewLogic::FillBar() {
    LevelProgressView* view = _levelProgressView.Get();
    HeroButtonRef* source = _heroButtonRef.Get();
    platform::HorizontalLayoutGroup* bar = view ? view->layoutGroup.Get() : nullptr;
    HeroFeature* heroes = scene().FindFirst<HeroFeature>();
    if (!bar || !source || !heroes) return; // the bar's parts are required; no hero feature: no looks to offer
    for (const platform::AssetRef<HeroPreset>& skin : heroes->settings().listSkins) {
        if (!skin) continue;
        platform::Object* copy = Tools::AddObject(source->object(), &bar->object(), true);
        HeroButtonRef* button = copy->GetComponent<HeroButtonRef>();
        button->heroPreset = skin;
        // Required of the source button, so set on its copies but for one built in code.
        if (platform::UIImage* icon = button->imageIcon.Get()) icon->sprite = IconOf(*skin);
        if (platform::UIButton* b = button->button.Get()) b->onClick.AddListener(button, &HeroButtonRef::Click);
        view->heroButtons.push_back(button);
    }
}

std::string LevelProgressViewLogic::PresetName(const platform::Asset& preset) {
    return std::filesystem::path(preset.path).stem().string();
}

std::string LevelProgressViewLogic::IconOf(const HeroPreset& preset) {
    return "ui/icons/hero_" + PresetName(preset) + ".png";
}

void LevelProgressViewLogic::HeroSelect(const platform::AssetRef<HeroPreset>& heroPreset) {
    if (!heroPreset) return;
    platform::log::Info("Select " + PresetName(*heroPreset));
    if (auto* tutorial = GetComponent<LevelTutorialViewLogic>()) tutorial->TutorHeroSelected();
    HeroFeature* heroes = scene().FindFirst<HeroFeature>();
    HeroComponent* hero = heroes ? heroes->Data.currentHero.Get() : nullptr;
    if (!hero || hero->Preset == heroPreset) return;
    hero->Preset = heroPreset;
    if (!heroPreset->Ref) return; // a look without a model of its own keeps the current one
    // The new model takes the old one's place under the hero; the old one goes at the frame's end.
    platform::Object* model = Tools::AddObject(*heroPreset->Ref, &hero->object(), true);
    if (HeroRef* old = hero->Ref.Get()) { // a hero made without a model has none to replace
        platform::Transform& from = old->transform();
        model->transform().SetLocalPosition(from.localPosition());
        model->transform().SetLocalRotation(from.localRotation());
        model->transform().SetLocalScale(from.localScale());
        scene().Destroy(&old->object());
    }
    hero->Ref = model->GetComponent<HeroRef>();
    // The weapon in hand belongs to the model: the hero now holds the new model's.
    std::vector<ItemComponent*> items;
    model->GetComponentsInChildren(items);
    hero->items.assign(items.begin(), items.end());
    hero->currentWeapon = items.empty() ? nullptr : items.front();
    // A walking hero keeps walking in its new look.
    if (HeroRef* ref = hero->Ref.Get())
        if (platform::Animator* animator = ref->animator.Get(); platform::Present(animator, ref, "animator"))
            animator->SetFloat("speed", hero->State == HeroState::Move ? 1.0f : 0.0f);
}

void LevelTutorialViewLogic::OnCreate() {
    _levelProgressView = GetComponent<LevelProgressView>();
}

void LevelTutorialViewLogic::OnEnable() {
    LevelProgressView* view = _levelProgressView.Get();
    if (!view || view->heroButtons.empty() || LevelSystem::Data().levelNumber > TutorialLevels) return;
    if (HeroButtonRef* first = view->heroButtons.front().Get()) TutorHeroSelect(first->heroPreset);
}

void LevelTutorialViewLogic::TutorHeroSelect(const platform::AssetRef<HeroPreset>& heroPreset) {
    LevelProgressView* view = _levelProgressView.Get();
    if (!view) return;
    for (const platform::Ref<HeroButtonRef>& ref : view->heroButtons) {
        HeroButtonRef* button = ref.Get();
        if (!button || button->heroPreset != heroPreset) continue;
        _heroButtonRef = button;
        if (platform::Animator* animator = button->animator.Get(); platform::Present(animator, button, "animator"))
            animator->SetBool("Tutorial", true);
        return;
    }
}

void LevelTutorialViewLogic::TutorHeroSelected() {
    HeroButtonRef* button = _heroButtonRef.Get();
    // No button pulsing (none picked yet), or one without an animator (logged when it was to pulse).
    if (platform::Animator* animator = button ? button->animator.Get() : nullptr) animator->SetBool("Tutorial", false);
}

} // namespace game
