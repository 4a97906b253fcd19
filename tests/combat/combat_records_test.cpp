// Combat presets load from their files with the tuning defaults for every field left out, and values
// that would divide by zero are refused at load, naming the file and the field.
#include "combat/combat_records.h"
#include "combat/joystick_feature.h"
#include "platform/assets/asset_fixture.h"

#include <gtest/gtest.h>

using assets_test::AssetFolder;

TEST(CombatRecords, PresetsLoadWithDefaultsForMissingFields) {
    AssetFolder folder;
    folder.Write("bullet.json", R"({"$type": "BulletPreset", "Name": "Shell", "Damage": 25})");
    // Ammo is given as 30 because TimeReload, left out here, defaults to 4 and a TimeReload above
    // Ammo is refused at load.
    folder.Write("weapon.json", R"({"$type": "WeaponPreset", "Ammo": 30, "Bullet": "bullet.json"})");
    folder.Write("unit.json", R"({"$type": "UnitPreset", "VibrationDestroy": "HighShort"})");
    platform::AssetDatabase db;
    ASSERT_TRUE(db.AddRoot(folder.root()));
    std::string error;

    // Only the weapon is asked for: its Bullet field holds a file name, and loading the weapon
    // must bring in that second preset too.
    auto weapon = db.Load<game::WeaponPreset>("weapon.json", &error);
    ASSERT_NE(weapon, nullptr) << error;
    EXPECT_FLOAT_EQ(weapon->FireInterval, 0.2f);
    EXPECT_FLOAT_EQ(weapon->TimeStart, 2);
    EXPECT_FLOAT_EQ(weapon->TimeStop, 2);
    EXPECT_EQ(weapon->Ammo, 30);
    EXPECT_EQ(weapon->TimeReload, 4);
    ASSERT_NE(weapon->Bullet, nullptr);
    EXPECT_EQ(weapon->Bullet->Name, "Shell");
    // Name and Damage come from bullet.json; the four values below are absent there and must be
    // the defaults.
    EXPECT_FLOAT_EQ(weapon->Bullet->Damage, 25);
    EXPECT_FLOAT_EQ(weapon->Bullet->Scatter, 0);
    EXPECT_FLOAT_EQ(weapon->Bullet->SpeedFly, 10);
    EXPECT_FLOAT_EQ(weapon->Bullet->Splash, 1);
    EXPECT_FLOAT_EQ(weapon->Bullet->TimeLive, 2);

    auto unit = db.Load<game::UnitPreset>("unit.json", &error);
    ASSERT_NE(unit, nullptr) << error;
    // The file stores the enum by its name, not by a number.
    EXPECT_EQ(unit->VibrationDestroy, game::VibrationEnum::HighShort);
    EXPECT_FLOAT_EQ(unit->Health, 100);
    EXPECT_FLOAT_EQ(unit->Damage, 5);
    EXPECT_FLOAT_EQ(unit->FireDuration, 2);
    EXPECT_FLOAT_EQ(unit->SpeedMove, 0);

    // These three are built in code rather than loaded, so the checks cover the defaults the types
    // themselves carry.
    EXPECT_TRUE(game::UnitRef{}.LookAtWeapon);
    EXPECT_FLOAT_EQ(game::UnitsSettings{}.DistanceFail, 20);
    EXPECT_FLOAT_EQ(game::AimPreset{}.AngleOffsetY, -8);
}

TEST(CombatRecords, ValuesThatWouldDivideByZeroAreAssetErrors) {
    struct Case {
        const char* file;
        const char* json;
        const char* field; // named in the error; null: the file loads
    };
    // TimeReload may equal Ammo but not exceed it: 4 of 4 loads, 4 of 3 is refused. With Ammo 0
    // the default TimeReload of 4 is too large as well, yet the error must name /Ammo.
    const Case cases[] = {
        {"reload0.json", R"({"$type": "WeaponPreset", "TimeReload": 0})", "/TimeReload"},
        {"reloadAboveAmmo.json", R"({"$type": "WeaponPreset", "Ammo": 3, "TimeReload": 4})", "/TimeReload"},
        {"reloadAtAmmo.json", R"({"$type": "WeaponPreset", "Ammo": 4, "TimeReload": 4})", nullptr},
        {"ammo0.json", R"({"$type": "WeaponPreset", "Ammo": 0})", "/Ammo"},
        {"health0.json", R"({"$type": "UnitPreset", "Health": 0})", "/Health"},
        {"sensitivity0.json", R"({"$type": "JoystickSettings", "sensitivity": 0})", "/sensitivity"},
        {"sensitivityNegative.json", R"({"$type": "JoystickSettings", "sensitivity": -5})", "/sensitivity"},
    };
    AssetFolder folder;
    for (const Case& c : cases)
        folder.Write(c.file, c.json);
    platform::AssetDatabase db;
    ASSERT_TRUE(db.AddRoot(folder.root()));
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy a later
        // check.
        std::string error;
        // Asking for the base Asset type lets one loop load weapon, unit and joystick files alike.
        auto asset = db.Load(c.file, platform::TypeOf<platform::Asset>(), &error);
        if (!c.field) {
            EXPECT_NE(asset, nullptr) << c.file << ": " << error;
            continue;
        }
        EXPECT_EQ(asset, nullptr) << c.file;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the message must begin "assets/ammo0.json: /Ammo: expected", and whatever follows
        // is left open.
        EXPECT_EQ(error.rfind(std::string("assets/") + c.file + ": " + c.field + ": expected", 0), 0u)
            << c.file << ": " << error;
    }
}
