#pragma once
// A small combat world built in code: the mech in a status of the test's choosing, the joystick's
// press, a cockpit whose panels list the weapons in order, the weapons with their flashes, fire points
// and animators, the bullets and their pool, sound, and box-shaped units and walls. Frames last 1/50 s.
//
// The cockpit's own selection logic is absent: a stand-in answers SetWeapon the way the cockpit does
// (the panel's weapon becomes the current, selected one and the only one whose object is active),
// and MarkWeapon by moving the mark alone.
#include "cockpit/cockpit_records.h"
#include "combat/bullets_logic.h"
#include "combat/bullets_pool_logic.h"
#include "combat/joystick_feature.h"
#include "combat/weapons_fire_logic.h"
#include "combat/weapons_reload_logic.h"
#include "combat/weapons_sound_logic.h"
#include "core/game_feature.h"
#include "mech/mech_feature.h"
#include "mech/spine_world.h"
#include "platform/assets/assets.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/anim/animator.h"

#include <memory>
#include <string>
#include <vector>

namespace weapons_test {

using namespace game;
using platform::Vec3;

constexpr float FrameDuration = 0.02f; // seconds: 50 frames a second

// A weapon preset's timing and load; every preset made from one fires the world's bullet with a
// one-sound-per-shot firing sound.
struct WeaponTuning {
    float TimeStart = 2, TimeStop = 2, FireInterval = 0.2f;
    int32_t Ammo = 100, TimeReload = 4;
};

using Tunings = std::vector<WeaponTuning>;

class CombatWorld {
  public:
    // One weapon per entry, listed in WeaponsData and in the cockpit's panels in this order, each
    // with its own preset; `current` is selected and the only one out. With `effects` a render module
    // without a renderer steps trails and particles (benchmarks of game logic leave it out).
    explicit CombatWorld(std::vector<WeaponTuning> weapons = {WeaponTuning{}}, std::size_t current = 0,
                         bool effects = true) {
        scene.time().fixedFrameDuration = FrameDuration;
        if (effects) scene.Module<platform::RenderModule>();
        db.AddRoot(folder.path());
        folder.Write("weapon_animator.json", R"({"$type": "AnimatorController",
            "parameters": [{"name": "Fire", "type": "Bool"}, {"name": "Action", "type": "Float"},
                           {"name": "Shoot", "type": "Trigger"}],
            "states": [{"name": "Idle"}]})");
        folder.Write("bullet.json", R"({"$type": "Template", "root": {"name": "Bullet Look",
            "components": [{"$type": "BulletRef", "Trail": 1}, {"$type": "TrailRenderer", "id": 1}]}})");
        folder.Write("fx_hit.json", R"({"$type": "Template", "root": {"name": "Fx Hit",
            "components": [{"$type": "ParticleEmitter"}]}})");
        animator = db.Load<platform::AnimatorController>("weapon_animator.json");
        fireSound = Sound("fire", false);
        hitSound = Sound("hit", false);
        bullet = BulletPresetNamed("Bullet");

        scene.BeginBatch();
        std::vector<platform::Object*> roots;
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
            auto* panel = scene.CreateObject("Panel " + std::to_string(i), &inner->object())
                              ->AddComponent<CockpitWeaponRef>();
            panel->Weapon = w;
            inner->WeaponRefs.push_back(panel);
            panels.push_back(panel);
        }
        if (current < this->weapons.size()) Select(*this->weapons[current]);

        platform::Object* bullets = root("Bullets");
        bullets->AddComponent<BulletsSystem>();
        bullets->AddComponent<BulletsLogic>();
        pool = bullets->AddComponent<BulletsPoolLogic>();

        weaponsRoot->AddComponent<WeaponsFireLogic>();
        weaponsRoot->AddComponent<WeaponsReloadLogic>();
        weaponsRoot->AddComponent<WeaponsSoundLogic>();
        scene.EndBatch(roots);

        CockpitSystem::Events().SetWeapon.Subscribe([this](CockpitWeaponRef* panel) {
            switches.push_back(panel);
            if (WeaponObject* w = panel ? panel->Weapon.Get() : nullptr) Select(*w);
        });
        CockpitSystem::Events().MarkWeapon.Subscribe(
            [](WeaponObject* w, bool selected) { w->IsSelected = selected; });
        BulletsSystem::Events().Fire.Subscribe([this](const BulletPreset*, WeaponRef* ref) {
            shots.push_back({frame(), ref});
        });
        UnitsSystem::Events().UnitDamage.Subscribe(
            [this](UnitObject* unit, BulletObject*) { damaged.push_back(unit); });
        SoundSystem::Events().PlaySoundPreset.Subscribe([this](const SoundPreset* p) {
            if (p == hitSound.get()) ++hitSounds;
        });
    }

    platform::AssetRef<SoundPreset> Sound(const std::string& name, bool loop) {
        auto p = std::make_shared<SoundPreset>();
        p->path = "sounds/" + name + ".json";
        p->Clip = std::make_shared<platform::AudioClip>(std::vector<int16_t>(4410, 1000), 1, 44100);
        p->Loop = loop;
        return p;
    }

    // Default tuning, the test folder's look and hit effect.
    std::shared_ptr<BulletPreset> BulletPresetNamed(const std::string& name) {
        auto p = std::make_shared<BulletPreset>();
        p->Name = name;
        p->Template = db.Load<platform::Template>("bullet.json");
        p->FxHit = db.Load<platform::Template>("fx_hit.json");
        p->SoundHit = hitSound;
        return p;
    }

    WeaponObject* MakeWeapon(const WeaponTuning& tuning, platform::Object* parent, const std::string& name) {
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

    // What the cockpit does on SetWeapon: the weapon becomes current and selected, and only weapons
    // of its kind are out (here: only itself).
    void Select(WeaponObject& w) {
        MechData& data = MechSystem::Data();
        if (WeaponObject* old = data.CurrentWeapon.Get()) old->IsSelected = false;
        data.CurrentWeapon = &w;
        w.IsSelected = true;
        for (WeaponObject* other : weapons)
            other->object().SetActive(other == &w);
    }

    // A unit at `position` with one box collider per entry of `colliderOffsets` (each a child).
    UnitObject* AddUnit(Vec3 position, std::vector<Vec3> colliderOffsets = {{0, 0, 0}},
                        Vec3 size = {1, 1, 1}) {
        platform::Object* o = scene.CreateObject("Unit");
        o->transform().SetPosition(position);
        auto* unit = o->AddComponent<UnitObject>();
        for (Vec3 offset : colliderOffsets) {
            platform::Object* part = scene.CreateObject("Collider", o);
            part->transform().SetLocalPosition(offset);
            auto* box = part->AddComponent<platform::BoxCollider>();
            box->size = size;
            box->RefreshShape();
        }
        return unit;
    }
    // Ground, a wall: a collider that belongs to no unit.
    platform::Object* AddWall(Vec3 position, Vec3 size) {
        platform::Object* o = scene.CreateObject("Wall");
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->size = size;
        box->RefreshShape();
        return o;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(0);
    }
    // Frames until `done` holds (at most `limit`); how many were stepped.
    template <class Done> int StepUntil(Done done, int limit = 5000) {
        int n = 0;
        while (!done() && n < limit) {
            Step();
            ++n;
        }
        return n;
    }
    int frame() const { return scene.time().frameCount; }
    void Press(bool pressed) { JoystickSystem::Data().mousePressed = pressed; }
    std::vector<platform::Ref<BulletObject>>& activeBullets() {
        return BulletsSystem::Data().ListActiveBullets;
    }

    struct Shot {
        int frame;
        WeaponRef* weapon;
    };

    spine_test::TempFolder folder;
    platform::AssetDatabase db;
    platform::Scene scene;
    platform::AssetRef<platform::AnimatorController> animator;
    platform::AssetRef<SoundPreset> fireSound, hitSound;
    std::shared_ptr<BulletPreset> bullet;
    MechObject* mech = nullptr;
    std::vector<WeaponObject*> weapons;
    std::vector<CockpitWeaponRef*> panels;
    BulletsPoolLogic* pool = nullptr;

    std::vector<CockpitWeaponRef*> switches;
    std::vector<Shot> shots;
    std::vector<UnitObject*> damaged;
    int hitSounds = 0;
};

} // namespace weapons_test
