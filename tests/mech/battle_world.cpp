/*
 * Builds a combat scene on top of World, so that battle rules can be tested with a few hand-placed
 * units. The constructor adds the unit, weapon, joystick, cockpit and aim systems, then the
 * cockpit and aim objects they refer to, then the battle logic components. Tests place units with
 * AddUnit and start a level with Load. After that they drive the fight through Kill and Joystick,
 * which write shared state directly, and read the outcome from the mech, the label and the
 * recorded call count.
 */
#include "mech/battle_world.h"

namespace battle_test {

BattleWorld::BattleWorld(WorldOptions options) : World(std::move(options)) {
    platform::Object* systems = scene.CreateObject("Combat");
    units = systems->AddComponent<UnitsSystem>();
    systems->AddComponent<WeaponsSystem>();
    systems->AddComponent<JoystickSystem>();
    auto* cockpitSystem = systems->AddComponent<CockpitSystem>();
    auto* aimSystem = systems->AddComponent<AimSystem>();
    unitsSettings = std::make_shared<UnitsSettings>();
    units->settings = unitsSettings;
    // Answers the search for units near a point and counts the calls, so a test can prove a battle
    // point was searched once. Destroyed units are left out and the radius itself is included: for
    // a point at z 20 and distance 5, a unit at z 25 is returned and one at z 25.5 is not.
    UnitsSystem::Events().FindNearUnits.Subscribe([this](Vec3 point, float distance) {
        ++findNearUnitsCalls;
        std::vector<UnitObject*> near;
        for (UnitObject* u : scene.FindAll<UnitObject>())
            if (!u->IsDie && platform::Distance(u->transform().position(), point) <= distance)
                near.push_back(u);
        return near;
    });

    // The cockpit sits on the mech model: interior root, head, counter and health bar.
    cockpitPreset = std::make_shared<CockpitPreset>();
    platform::Object* cockpitObject = scene.CreateObject("Cockpit", &mech->object());
    cockpitObject->transform().SetLocalPosition({0, 3, 0});
    cockpit = cockpitObject->AddComponent<CockpitObject>();
    cockpit->Preset = cockpitPreset;
    platform::Object* innerObject = scene.CreateObject("Inner", cockpitObject);
    inner = innerObject->AddComponent<CockpitRef>();
    cockpit->RefInner = inner;
    head = scene.CreateObject("Player Head", innerObject);
    inner->PlayerHead = head;
    label = scene.CreateObject("Targets", innerObject)->AddComponent<platform::TextLabel3D>();
    inner->LabelAmountTargets = label;
    healthBar = scene.CreateObject("Health", innerObject);
    inner->ProgressHealth = healthBar;
    mech->CockpitObject = cockpit;
    cockpitSystem->data.CurrentCockpit = cockpit;

    // The aim object: pivot and target point under its Ref.
    aimPreset = std::make_shared<AimPreset>();
    platform::Object* aimObject = scene.CreateObject("Aim");
    aim = aimObject->AddComponent<AimObject>();
    aim->Preset = aimPreset;
    platform::Object* aimRefObject = scene.CreateObject("Aim Ref", aimObject);
    aimRef = aimRefObject->AddComponent<AimRef>();
    aim->Ref = aimRef;
    aimPivot = scene.CreateObject("Aim Pivot", aimRefObject);
    aimRef->AimPivot = aimPivot;
    // Created without a parent, so moving or turning the pivot or Aim Ref does not carry this
    // point along.
    aimTarget = scene.CreateObject("Aim Target");
    aimRef->AimTargetPoint = aimTarget;
    aimSystem->data.AimObject = aim;

    platform::Object* logic = scene.CreateObject("Battle Logic");
    logic->AddComponent<MechDetectEnemyLogic>();
    logic->AddComponent<MechBattleLogic>();
    logic->AddComponent<MechDamageLogic>();
    logic->AddComponent<BattleFailLogic>();
    logic->AddComponent<MechAimLogic>();
    logic->AddComponent<MechCockpitRotateLogic>();
    logic->AddComponent<AimLogic>();
    logic->AddComponent<WeaponsAimLogic>();
}

// Each unit gets a preset of its own, so one unit's speed does not affect another's. The preset is
// stored before the name is built, which makes the first unit "Unit 1".
UnitObject* BattleWorld::AddUnit(Vec3 position, float speedMove, bool withHangar) {
    auto preset = std::make_shared<UnitPreset>();
    preset->SpeedMove = speedMove;
    unitPresets.push_back(preset);
    platform::Object* o = scene.CreateObject("Unit " + std::to_string(unitPresets.size()));
    o->transform().SetPosition(position);
    auto* unit = o->AddComponent<UnitObject>();
    unit->Preset = preset;
    unit->Health = 100;
    auto* parts = o->AddComponent<UnitRef>();
    unit->Ref = parts;
    parts->IdleState = scene.CreateObject("Idle", o);
    parts->RunState = scene.CreateObject("Run", o);
    parts->RunState->SetActive(false);
    if (withHangar) {
        auto* hangar = scene.CreateObject("Hangar", o)->AddComponent<platform::Animator>();
        hangar->controller = HangarController();
        unit->HangarAnimController = hangar;
    }
    return unit;
}

// Built on first use and then shared by every hangar. It has one state and no transitions, so
// "Open" can be set and read back while the state stays Closed.
platform::AssetRef<platform::AnimatorController> BattleWorld::HangarController() {
    if (!hangarController) {
        auto c = std::make_shared<platform::AnimatorController>();
        platform::AnimParameter open;
        open.name = "Open";
        open.type = platform::AnimParameterType::Bool;
        c->parameters = {open};
        platform::AnimState closed;
        closed.name = "Closed";
        c->states = {closed};
        hangarController = c;
    }
    return hangarController;
}

// The flag must be set before the notice, because the battle counts living targets when it hears
// it: with two targets, the first kill shows "1 / 2" and the second "0 / 2". Health is not changed
// here.
void BattleWorld::Kill(UnitObject* unit) {
    unit->IsDie = true;
    UnitsSystem::Raise().UnitDie(unit);
}

// The number is written first so that whatever answers the start notice finds the requested level.
// A second call acts as a reload.
void BattleWorld::Load(int32_t levelNumber) {
    LevelSystem::Data().levelNumber = levelNumber;
    MechSystem::Raise().StartMechLogic();
}

// The strength is the length of the direction and is not clamped, so {3, 0, 4} gives 5.
void BattleWorld::Joystick(bool pressed, Vec3 direct) {
    JoystickData& j = JoystickSystem::Data();
    j.mousePressed = pressed;
    j.direct = direct;
    j.value = platform::Length(direct);
}

} // namespace battle_test
