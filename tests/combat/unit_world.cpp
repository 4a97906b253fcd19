/*
 * Builds the scene the unit tests run in and turns the events raised there into plain vectors a
 * test can compare. The constructor makes the systems, the mech and the ground in one batch, then
 * subscribes recorders to the unit, sound, vibration and mech events. AddUnit and Bullet later add
 * objects to that same scene. The world also keeps a shared pointer to each preset they make, so a
 * test can still edit presets.back() after adding a unit.
 */
#include "combat/unit_world.h"

namespace unit_test {

UnitWorld::UnitWorld() {
    scene.time().fixedFrameDuration = 1.0f / 30;
    scene.BeginBatch();
    // Only top-level objects are collected for EndBatch; the mech model is reached through its
    // parent.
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
    // The box is 1 thick and centred half a unit down, so its top face lies at y = 0, where units
    // stand.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<platform::BoxCollider>()->size = {200, 1, 200};
    scene.EndBatch(roots); // fields set inside a batch are in place before the colliders are made

    // The handlers capture this, so the world must stay at one address while events can be raised.
    // The log entry is written before onDie runs, so a callback already finds its own UnitDie
    // there.
    UnitsSystem::Events().UnitDie.Subscribe([this](UnitObject* u) {
        log.push_back("UnitDie " + u->object().name());
        if (onDie) onDie(*u);
    });
    SoundSystem::Events().PlaySoundPreset.Subscribe(
        [this](const SoundPreset* p) { log.push_back("Sound " + (p ? p->path : std::string("none"))); });
    // Both sound events log alike, but only this one adds a point, so soundPoints can be shorter
    // than the log's sounds.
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

UnitObject* UnitWorld::AddUnit(const std::string& name, const UnitParts& p) {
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
    // No batch is open here, so the collider exists before its centre and size are set and has to
    // be refreshed.
    hull->RefreshShape();
    ref->Model = model;
    Object* wreck = scene.CreateObject("Wreck", root);
    // Hidden before the pieces are added, so their bodies stay inactive until the wreck is shown.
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
            // On a turret 2 up, this puts the gun 2.5 above the unit's origin and 1 ahead while
            // nothing is turned.
            weapon->transform().SetLocalPosition({0, 0.5f, 1});
        }
        weapon->SetActive(p.weaponActive);
        ref->Weapon = weapon;
    } else if (p.turret) {
        ref->ModelTurret = scene.CreateObject("Turret", root);
    }
    if (p.idleRun) {
        // Both looks hang under the model, so hiding the model hides them too; a unit starts idle.
        ref->IdleState = scene.CreateObject("Idle", model);
        Object* run = scene.CreateObject("Run", model);
        run->SetActive(false);
        ref->RunState = run;
    }
    return unit;
}

BulletObject* UnitWorld::Bullet(float damage, Vec3 hitPoint) {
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

} // namespace unit_test
