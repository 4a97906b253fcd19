#pragma once
// A small battlefield built in code for the units' tests: the units, mech, sound and vibration
// systems, the units' three logic components, a ground box, and units assembled part by part. Every
// event the units raise is recorded in order. Frames last 1/30 s; physics is the real engine.
#include "audio/sound_feature.h"
#include "audio/vibration_feature.h"
#include "combat/ragdoll.h"
#include "combat/units_logic.h"
#include "combat/units_move_logic.h"
#include "combat/units_weapon_logic.h"
#include "mech/mech_feature.h"
#include "platform/physics/physics_components.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Tests name only the parts they need: `{.health = 10, .weapon = true}`.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace unit_test {

using namespace game;
using platform::Distance;
using platform::Length;
using platform::Normalize;
using platform::Object;
using platform::Vec3;

// What a unit is made of; every optional part is left out unless asked for.
struct UnitParts {
    Vec3 position{0};
    float health = 100;
    float presetHealth = 100;
    float speedMove = 0;
    float fireDuration = 2;
    float damage = 5;
    VibrationEnum vibration = VibrationEnum::None;
    bool healthBar = true;
    bool weapon = false;
    bool weaponActive = false;
    bool turret = false;
    bool idleRun = false;
    bool fx = true;
    std::vector<Vec3> wreckPieces; // local positions of 1 kg wreck bodies (unit colliders)
};

class UnitWorld {
  public:
    UnitWorld() {
        scene.time().fixedFrameDuration = 1.0f / 30;
        scene.BeginBatch();
        std::vector<Object*> roots;
        auto root = [&](const char* name) {
            roots.push_back(scene.CreateObject(name));
            return roots.back();
        };
        root("Sound")->AddComponent<SoundSystem>();
        root("Vibration")->AddComponent<VibrationSystem>();
        Object* mechRoot = root("Mech");
        auto* mechSystem = mechRoot->AddComponent<MechSystem>();
        mech = scene.CreateObject("Mech Model", mechRoot)->AddComponent<MechObject>();
        mechSystem->data.MechObject = mech;
        Object* units = root("Units");
        units->AddComponent<UnitsSystem>();
        unitsLogic = units->AddComponent<UnitsLogic>();
        units->AddComponent<UnitsMoveLogic>();
        weaponLogic = units->AddComponent<UnitsWeaponLogic>();
        Object* ground = root("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->size = {200, 1, 200};
        scene.EndBatch(roots); // fields set inside a batch are in place before the colliders are made

        UnitsSystem::Events().UnitDie.Subscribe([this](UnitObject* u) {
            log.push_back("UnitDie " + u->object().name());
            if (onDie) onDie(*u);
        });
        SoundSystem::Events().PlaySoundPreset.Subscribe(
            [this](const SoundPreset* p) { log.push_back("Sound " + (p ? p->path : std::string("none"))); });
        SoundSystem::Events().PlaySoundPresetAt.Subscribe([this](const SoundPreset* p, Vec3 at) {
            log.push_back("Sound " + (p ? p->path : std::string("none")));
            soundPoints.push_back(at);
        });
        VibrationSystem::Events().VibrationPlay.Subscribe(
            [this](VibrationEnum v) { log.push_back("Vibration " + std::to_string(int(v))); });
        MechSystem::Events().MechDamage.Subscribe([this](float d) { damage.push_back(d); });
        fxTemplate = std::make_shared<platform::Template>();
        fxTemplate->root.name = "Fx Destroy";
    }

    UnitObject* AddUnit(const std::string& name, const UnitParts& p) {
        auto preset = std::make_shared<UnitPreset>();
        preset->Health = p.presetHealth;
        preset->SpeedMove = p.speedMove;
        preset->FireDuration = p.fireDuration;
        preset->Damage = p.damage;
        preset->VibrationDestroy = p.vibration;
        if (p.fx) preset->FxDestroy = fxTemplate;
        presets.push_back(preset);

        Object* root = scene.CreateObject(name);
        root->transform().SetPosition(p.position);
        auto* ref = root->AddComponent<UnitRef>();
        auto* unit = root->AddComponent<UnitObject>();
        unit->Preset = preset;
        unit->Ref = ref;
        unit->Health = p.health;
        Object* model = scene.CreateObject("Model", root);
        auto* hull = model->AddComponent<platform::BoxCollider>();
        hull->center = {0, 1, 0};
        hull->size = {2, 2, 2};
        hull->RefreshShape();
        ref->Model = model;
        Object* wreck = scene.CreateObject("Wreck", root);
        wreck->SetActive(false);
        ref->ModelDestroy = wreck;
        for (Vec3 local : p.wreckPieces) {
            Object* piece = scene.CreateObject("Piece", wreck);
            piece->transform().SetLocalPosition(local);
            piece->AddComponent<platform::Rigidbody>();
            auto* shape = piece->AddComponent<platform::SphereCollider>();
            shape->radius = 0.25f;
            shape->RefreshShape();
        }
        if (p.healthBar) ref->ProgressHealth = scene.CreateObject("Health", root);
        if (p.weapon) {
            Object* weapon = scene.CreateObject("Weapon", p.turret ? nullptr : root);
            if (p.turret) {
                Object* turret = scene.CreateObject("Turret", root);
                turret->transform().SetLocalPosition({0, 2, 0});
                ref->ModelTurret = turret;
                weapon->SetParent(turret, false);
                weapon->transform().SetLocalPosition({0, 0.5f, 1});
            }
            weapon->SetActive(p.weaponActive);
            ref->Weapon = weapon;
        } else if (p.turret) {
            ref->ModelTurret = scene.CreateObject("Turret", root);
        }
        if (p.idleRun) {
            ref->IdleState = scene.CreateObject("Idle", model);
            Object* run = scene.CreateObject("Run", model);
            run->SetActive(false);
            ref->RunState = run;
        }
        return unit;
    }

    // A bullet whose preset does `damage`, resting where it hit.
    BulletObject* Bullet(float damage, Vec3 hitPoint) {
        auto preset = std::make_shared<BulletPreset>();
        preset->Damage = damage;
        auto explosion = std::make_shared<SoundPreset>();
        explosion->path = "presets/sounds/explosion.json";
        preset->SoundExplosion = explosion;
        bulletPresets.push_back(preset);
        auto* bullet = scene.CreateObject("Bullet")->AddComponent<BulletObject>();
        bullet->Preset = preset;
        bullet->hitPoint = hitPoint;
        return bullet;
    }

    void Targets(const std::vector<UnitObject*>& units) {
        auto& targets = MechSystem::Data().targetUnits;
        targets.clear();
        for (UnitObject* u : units)
            targets.emplace_back(u);
    }
    void Status(MechStatus s) {
        mech->MechStatus = s;
        MechSystem::Events().MechStatusChanged.Raise(s);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(0);
    }
    int CountNamed(const std::string& name) const {
        int n = 0;
        scene.Walk(true, [&](Object& o) {
            n += o.name() == name && !o.destroyMarked();
            return true;
        });
        return n;
    }

    platform::Scene scene;
    MechObject* mech = nullptr;
    UnitsLogic* unitsLogic = nullptr;
    UnitsWeaponLogic* weaponLogic = nullptr;
    std::shared_ptr<platform::Template> fxTemplate;
    std::vector<std::shared_ptr<UnitPreset>> presets;
    std::vector<std::shared_ptr<BulletPreset>> bulletPresets;
    std::vector<std::string> log; // UnitDie, Sound and Vibration, in the order raised
    std::vector<float> damage;    // every MechDamage
    std::vector<Vec3> soundPoints; // where each sound heard from the world was played
    std::function<void(UnitObject&)> onDie;
};

} // namespace unit_test
