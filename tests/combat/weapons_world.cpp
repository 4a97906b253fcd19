/*
 * Builds the scene the weapon tests run in and records what the weapons do in it. The constructor
 * writes small JSON assets to a temporary folder, loads them, assembles the game's systems and
 * logic inside one scene batch, then subscribes handlers that append to switches, shots and
 * damaged and count hitSounds. Tests then drive it by setting the joystick press and stepping
 * frames, and read those records back. The handlers capture this, so a world has to stay at the
 * address where it was constructed for as long as events can reach them.
 */
#include "combat/weapons_world.h"

namespace weapons_test {

// The weapons parameter holds tunings and hides the member of the same name, which holds the built
// objects; the body reaches the member through this->weapons.
CombatWorld::CombatWorld(std::vector<WeaponTuning> weapons, std::size_t current, bool effects) {
    scene.time().fixedFrameDuration = FrameDuration;
    if (effects) scene.Module<platform::RenderModule>();
    // The folder becomes a database root first, so the files written below can be loaded by bare
    // name.
    db.AddRoot(folder.path());
    folder.Write("weapon_animator.json", R"({"$type": "AnimatorController",
        "parameters": [{"name": "Fire", "type": "Bool"}, {"name": "Action", "type": "Float"},
                       {"name": "Shoot", "type": "Trigger"}],
        "states": [{"name": "Idle"}]})");
    // Trail holds 1, the id given to the TrailRenderer beside it.
    folder.Write("bullet.json", R"({"$type": "Template", "root": {"name": "Bullet Look",
        "components": [{"$type": "BulletRef", "Trail": 1}, {"$type": "TrailRenderer", "id": 1}]}})");
    folder.Write("fx_hit.json", R"({"$type": "Template", "root": {"name": "Fx Hit",
        "components": [{"$type": "ParticleEmitter"}]}})");
    // Order matters from here: BulletPresetNamed copies hitSound into the preset, and MakeWeapon
    // later copies animator, fireSound and bullet, so each must be set before it is used.
    animator = db.Load<platform::AnimatorController>("weapon_animator.json");
    fireSound = Sound("fire", false);
    hitSound = Sound("hit", false);
    bullet = BulletPresetNamed("Bullet");

    scene.BeginBatch();
    std::vector<platform::Object*> roots;
    // Collects every top-level object for EndBatch; one made with scene.CreateObject directly
    // would be missing from that list.
    auto root = [&](const char* name) {
        roots.push_back(scene.CreateObject(name));
        return roots.back();
    };
    platform::Object* sound = root("Sound");
    sound->AddComponent<SoundSystem>();
    sound->AddComponent<SoundLogic>();

    platform::Object* mechRoot = root("Mech");
    auto* mechSystem = mechRoot->AddComponent<MechSystem>();
    mech = scene.CreateObject("Mech Model", mechRoot)->AddComponent<MechObject>();
    // The trigger works only in battle, so starting there lets Press alone begin a phase.
    mech->MechStatus = MechStatus::Battle;
    mechSystem->data.MechObject = mech;

    root("Joystick")->AddComponent<JoystickSystem>();
    root("Units")->AddComponent<UnitsSystem>();
    root("Game")->AddComponent<GameSystem>(); // its level loads reset the weapons

    platform::Object* cockpitRoot = root("Cockpit");
    auto* cockpitSystem = cockpitRoot->AddComponent<CockpitSystem>();
    auto* cockpit = cockpitRoot->AddComponent<CockpitObject>();
    auto* inner = scene.CreateObject("Interior", cockpitRoot)->AddComponent<CockpitRef>();
    cockpit->RefInner = inner;
    cockpitSystem->data.CurrentCockpit = cockpit;

    platform::Object* weaponsRoot = root("Weapons");
    auto* weaponsSystem = weaponsRoot->AddComponent<WeaponsSystem>();
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        WeaponObject* w = MakeWeapon(weapons[i], weaponsRoot, "Weapon " + std::to_string(i));
        weaponsSystem->data.weapons.push_back(w);
        this->weapons.push_back(w);
        // Panel i shows weapon i, which lets a test name the expected panel by the weapon's index.
        auto* panel = scene.CreateObject("Panel " + std::to_string(i), &inner->object())
                          ->AddComponent<CockpitWeaponRef>();
        panel->Weapon = w;
        inner->WeaponRefs.push_back(panel);
        panels.push_back(panel);
    }
    // Runs once all weapons are listed, because Select switches off the ones it finds there. An
    // index past the end selects nothing and leaves every weapon's object as created.
    if (current < this->weapons.size()) Select(*this->weapons[current]);

    platform::Object* bullets = root("Bullets");
    bullets->AddComponent<BulletsSystem>();
    bullets->AddComponent<BulletsLogic>();
    pool = bullets->AddComponent<BulletsPoolLogic>();

    // The weapon logic is added last, when the weapon list is filled and the current weapon
    // chosen.
    weaponsRoot->AddComponent<WeaponsFireLogic>();
    weaponsRoot->AddComponent<WeaponsReloadLogic>();
    weaponsRoot->AddComponent<WeaponsSoundLogic>();
    scene.EndBatch(roots);

    CockpitSystem::Events().SetWeapon.Subscribe([this](CockpitWeaponRef* panel) {
        // Recorded before the null check, so a request with a null panel still counts as a switch,
        // though it selects nothing.
        switches.push_back(panel);
        if (WeaponObject* w = panel ? panel->Weapon.Get() : nullptr) Select(*w);
    });
    CockpitSystem::Events().MarkWeapon.Subscribe(
        [](WeaponObject* w, bool selected) { w->IsSelected = selected; });
    BulletsSystem::Events().Fire.Subscribe([this](const BulletPreset*, WeaponRef* ref) {
        // The frame is read as the event fires, so a shot carries the number of the frame that
        // fired it.
        shots.push_back({frame(), ref});
    });
    UnitsSystem::Events().UnitDamage.Subscribe(
        [this](UnitObject* unit, BulletObject*) { damaged.push_back(unit); });
    SoundSystem::Events().PlaySoundPresetAt.Subscribe([this](const SoundPreset* p, platform::Vec3) {
        // Compared by pointer: only the shared hitSound preset counts, not another with the same
        // path.
        if (p == hitSound.get()) ++hitSounds;
    });
}

platform::AssetRef<SoundPreset> CombatWorld::Sound(const std::string& name, bool loop) {
    auto p = std::make_shared<SoundPreset>();
    p->path = "sounds/" + name + ".json";
    // 4410 samples at 44100 a second last 0.1 s, or five frames. The path above is only a label
    // that tests compare; no file is read.
    p->Clip = std::make_shared<platform::AudioClip>(std::vector<int16_t>(4410, 1000), 1, 44100);
    p->Loop = loop;
    return p;
}

std::shared_ptr<BulletPreset> CombatWorld::BulletPresetNamed(const std::string& name) {
    auto p = std::make_shared<BulletPreset>();
    p->Name = name;
    p->Template = db.Load<platform::Template>("bullet.json");
    p->FxHit = db.Load<platform::Template>("fx_hit.json");
    p->SoundHit = hitSound;
    return p;
}

WeaponObject* CombatWorld::MakeWeapon(const WeaponTuning& tuning, platform::Object* parent,
                                      const std::string& name) {
    // A fresh preset per weapon lets a test change one weapon's sounds or timing without touching
    // the others; the bullet and firing sound stay shared. Listing the weapon is left to the
    // caller.
    auto preset = std::make_shared<WeaponPreset>();
    preset->Name = name;
    preset->TimeStart = tuning.TimeStart;
    preset->TimeStop = tuning.TimeStop;
    preset->FireInterval = tuning.FireInterval;
    preset->Ammo = tuning.Ammo;
    preset->TimeReload = tuning.TimeReload;
    preset->Bullet = bullet;
    preset->soundFire = fireSound;
    platform::Object* o = scene.CreateObject(name, parent);
    auto* weapon = o->AddComponent<WeaponObject>();
    auto* ref = o->AddComponent<WeaponRef>();
    auto* anim = o->AddComponent<platform::Animator>();
    anim->controller = animator;
    ref->AnimController = anim;
    platform::Object* flash = scene.CreateObject("Flash", o);
    ref->Flash = flash;
    platform::Object* firePoint = scene.CreateObject("FirePoint", o);
    firePoint->transform().SetLocalPosition({0, 0, 1});
    ref->FirePoint = firePoint;
    weapon->Preset = preset;
    weapon->Ref = ref;
    return weapon;
}

void CombatWorld::Select(WeaponObject& w) {
    MechData& data = MechSystem::Data();
    // The old mark is cleared before the new one is set, so selecting the weapon that is already
    // current leaves it selected. Ammo and reloading are not touched.
    if (WeaponObject* old = data.CurrentWeapon.Get()) old->IsSelected = false;
    data.CurrentWeapon = &w;
    w.IsSelected = true;
    for (WeaponObject* other : weapons)
        other->object().SetActive(other == &w);
}

// Offsets are local to the unit: at {0, 0, 10}, an offset of {1, 0, 0} puts a box at {1, 0, 10}.
// An empty list gives a unit without colliders.
UnitObject* CombatWorld::AddUnit(Vec3 position, std::vector<Vec3> colliderOffsets, Vec3 size) {
    platform::Object* o = scene.CreateObject("Unit");
    o->transform().SetPosition(position);
    auto* unit = o->AddComponent<UnitObject>();
    for (Vec3 offset : colliderOffsets) {
        platform::Object* part = scene.CreateObject("Collider", o);
        part->transform().SetLocalPosition(offset);
        auto* box = part->AddComponent<platform::BoxCollider>();
        box->size = size;
        // The size is assigned after the component was added, so the shape is refreshed to take it
        // up.
        box->RefreshShape();
    }
    return unit;
}

platform::Object* CombatWorld::AddWall(Vec3 position, Vec3 size) {
    platform::Object* o = scene.CreateObject("Wall");
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->size = size;
    box->RefreshShape();
    return o;
}

} // namespace weapons_test
