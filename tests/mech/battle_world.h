#pragma once
// The mech world of spine_world.h with everything a battle needs: the units, cockpit, aim, weapons
// and joystick systems, a cockpit in the mech with its head, target counter and health bar, an aim
// object, the battle, damage and aiming logic, and stand-in units answering FindNearUnits as the
// units feature does (live units within the distance, the distance itself included). Frames last
// 1/30 s; the joystick is set by the test.
#include "mech/spine_world.h"

#include "cockpit/cockpit_records.h"
#include "combat/aim_cockpit_rotate_logic.h"
#include "combat/aim_feature.h"
#include "combat/aim_logic.h"
#include "combat/aim_mech_logic.h"
#include "combat/aim_weapons_logic.h"
#include "combat/joystick_feature.h"
#include "mech/mech_battle_fail_logic.h"
#include "mech/mech_battle_logic.h"
#include "mech/mech_damage_logic.h"
#include "mech/mech_detect_enemy_logic.h"
#include "platform/anim/animator_controller.h"
#include "platform/physics/physics_components.h"
#include "platform/anim/animator.h"
#include "platform/render/render_components.h"

namespace battle_test {

using namespace spine_test;
using platform::Vec3;

class BattleWorld : public World {
  public:
    explicit BattleWorld(WorldOptions options = WithoutGameLogic()) : World(std::move(options)) {
        platform::Object* systems = scene.CreateObject("Combat");
        units = systems->AddComponent<UnitsSystem>();
        systems->AddComponent<WeaponsSystem>();
        systems->AddComponent<JoystickSystem>();
        auto* cockpitSystem = systems->AddComponent<CockpitSystem>();
        auto* aimSystem = systems->AddComponent<AimSystem>();
        unitsSettings = std::make_shared<UnitsSettings>();
        units->settings = unitsSettings;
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

    // A stand-in unit at `position`; SpeedMove 0 is a stationary one.
    UnitObject* AddUnit(Vec3 position, float speedMove = 0, bool withHangar = false) {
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

    // A hangar door's controller: the bool "Open" and one still state.
    platform::AssetRef<platform::AnimatorController> HangarController() {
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

    // What the units feature does when a unit's health runs out.
    void Kill(UnitObject* unit) {
        unit->IsDie = true;
        UnitsSystem::Events().UnitDie.Raise(unit);
    }

    void Load(int32_t levelNumber = 1) {
        LevelSystem::Data().levelNumber = levelNumber;
        MechSystem::Events().StartMechLogic.Raise();
    }

    // The joystick's output as the cockpit rotation reads it.
    void Joystick(bool pressed, Vec3 direct = {0, 0, 0}) {
        JoystickData& j = JoystickSystem::Data();
        j.mousePressed = pressed;
        j.direct = direct;
        j.value = platform::Length(direct);
    }

    UnitsSystem* units = nullptr;
    std::shared_ptr<UnitsSettings> unitsSettings;
    std::shared_ptr<CockpitPreset> cockpitPreset;
    CockpitObject* cockpit = nullptr;
    CockpitRef* inner = nullptr;
    platform::Object* head = nullptr;
    platform::TextLabel3D* label = nullptr;
    platform::Object* healthBar = nullptr;
    std::shared_ptr<AimPreset> aimPreset;
    AimObject* aim = nullptr;
    AimRef* aimRef = nullptr;
    platform::Object* aimPivot = nullptr;
    platform::Object* aimTarget = nullptr;
    std::vector<std::shared_ptr<UnitPreset>> unitPresets;
    std::shared_ptr<platform::AnimatorController> hangarController;
    int findNearUnitsCalls = 0;
};

} // namespace battle_test
