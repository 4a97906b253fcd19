/*
 * Builds a battle scene with a working cockpit interior for tests to drive. The constructor writes
 * the animation assets, loads them into an animator, then adds moving parts, sounds, weapons and
 * panels, and creates the logic components last. Weapon and Panel both add to lists shared with
 * the running systems, so the order of calls is the order of the entries. Sounds raised through
 * the sound system's event are gathered in one list that tests drain.
 */
#include "cockpit/cockpit_world.h"

namespace cockpit_test {

CockpitWorld::CockpitWorld(WorldOptions options) : BattleWorld(std::move(options)) {
    // The raw string is split so that the event time comes from WeaponSwapTime: at 0.25 in a clip
    // of 0.5, AnimEvent falls halfway, before the exit at time 1 leads back to Panels.
    folder.Write("cockpit/change_weapon.json", R"({"$type": "AnimationClip", "length": 0.5,
        "events": [{"time": )" + std::to_string(WeaponSwapTime) +
                                                   R"(, "operation": "AnimEvent"}]})");
    // Triggers other than "Change weapon" are never consumed here, so a test can read them back.
    folder.Write("cockpit/interior.json", R"({"$type": "AnimatorController",
        "parameters": [{"name": "Speed Move", "type": "Float"},
            {"name": "Battle button", "type": "Bool"}, {"name": "Panel health", "type": "Bool"},
            {"name": "Panel targets", "type": "Bool"}, {"name": "Show weapons", "type": "Bool"},
            {"name": "Battle", "type": "Trigger"}, {"name": "Move", "type": "Trigger"},
            {"name": "Change weapon", "type": "Trigger"}],
        "states": [
            {"name": "Panels", "transitions": [{"to": "Change Weapon",
                "conditions": [{"parameter": "Change weapon", "mode": "True", "threshold": 0}]}]},
            {"name": "Change Weapon", "clip": "cockpit/change_weapon.json",
                "transitions": [{"to": "Panels", "hasExitTime": true, "exitTime": 1}]}]})");
    std::string error;
    auto controller = db.Load<platform::AnimatorController>("cockpit/interior.json", &error);
    // A failed load doesn't stop construction: the message is kept in errors and the animator
    // below gets a null controller.
    if (!controller) errors.push_back(error);

    platform::Object& interior = inner->object();
    animator = interior.AddComponent<platform::Animator>();
    animator->controller = controller;
    inner->AnimController = animator;
    dice = scene.CreateObject("Dice Root", &interior);
    dice->transform().SetLocalPosition(DiceRest);
    inner->DiceRoot = dice;
    headRoot = scene.CreateObject("Head Root", &interior);
    headRoot->transform().SetLocalPosition(HeadRest);
    inner->HeadRoot = headRoot;

    battleReady = Preset("battle ready");
    panelsUp = Preset("panels");
    rotatePanel = Preset("rotate panel");
    cockpitPreset->SoundBattleReady = battleReady;
    cockpitPreset->SoundPanels = panelsUp;
    cockpitPreset->SoundRotatePanel = rotatePanel;

    gunKind = WeaponKind("Rotary", "select rotary");
    heavyKind = WeaponKind("Heavy", "select heavy");
    gunLeft = Weapon("Rotary L", gunKind);
    gunRight = Weapon("Rotary R", gunKind);
    heavy = Weapon("Heavy Rotary", heavyKind);
    // WeaponsShown reads this flag, so the heavy gun starts out as not shown.
    heavy->object().SetActive(false);
    // No panel points at gunRight; it is tied to this one only by sharing the gunKind pointer with
    // gunLeft.
    gunPanel = Panel("Weapon Panel 1", gunLeft);
    heavyPanel = Panel("Weapon Panel 2", heavy);
    MechSystem::Data().CurrentWeapon = gunLeft; // the scene's first weapon, not yet marked

    // Records every preset, weapon selection sounds included. TakeCockpitSounds returns just the
    // three interior ones but clears the whole list, so read the others from played first. The
    // lambda holds this, so the world must stay at its address while subscribed.
    SoundSystem::Events().PlaySoundPreset.Subscribe([this](const SoundPreset* p) { played.push_back(p); });
    // Last, once everything they reach at creation is in place.
    platform::Object* logic = scene.CreateObject("Cockpit Logic");
    cockpitLogic = logic->AddComponent<CockpitLogic>();
    setWeaponLogic = logic->AddComponent<CockpitSetWeaponLogic>();
}

// Each call makes a distinct preset, even for an equal name; guns meant to be of one kind must be
// given the same returned pointer.
std::shared_ptr<WeaponPreset> CockpitWorld::WeaponKind(const std::string& name,
                                                       const std::string& selectSound) {
    auto preset = std::make_shared<WeaponPreset>();
    preset->Name = name;
    preset->soundWeaponSet = Preset(selectSound);
    return preset;
}

WeaponObject* CockpitWorld::Weapon(const std::string& name, const std::shared_ptr<WeaponPreset>& kind) {
    platform::Object* o = scene.CreateObject(name, &mech->object());
    auto* weapon = o->AddComponent<WeaponObject>();
    weapon->Preset = kind;
    weapon->Ref = o->AddComponent<WeaponRef>(); // names the gun in a shot
    WeaponsSystem::Data().weapons.push_back(weapon);
    return weapon;
}

// Keeps the plain weapon pointer, so the weapon has to be created before its panel.
CockpitWeaponRef* CockpitWorld::Panel(const std::string& name, WeaponObject* weapon) {
    auto* panel = scene.CreateObject(name, &inner->object())->AddComponent<CockpitWeaponRef>();
    panel->Weapon = weapon;
    inner->WeaponRefs.push_back(panel);
    return panel;
}

} // namespace cockpit_test
