#pragma once
// Weapon selection, the one writer of WeaponObject::IsSelected. A request selects the panel's weapon
// at once (the current weapon of the mech, marked selected) and starts the interior's weapon-change
// animation with the weapon's selection sound; the visible gun models follow only when that
// animation reaches its swap frame, so the swap is hidden by the panel's dip. MarkWeapon moves the
// mark alone, for the firing and reload logics.
#include "cockpit/cockpit_records.h"

namespace game {

class CockpitSetWeaponLogic : public platform::Component {
  public:
    void OnCreate() override;

    // No check that the weapon is already the current one or is reloading: the caller decides.
    void SetWeapon(CockpitWeaponRef* panel);
    // Shows every weapon of the current weapon's kind (a pair of guns shares one preset) and hides
    // the rest.
    void ChangeModelWeapon();
    // Sets or clears the mark alone; the current weapon stays as it is.
    void MarkWeapon(WeaponObject* weapon, bool selected);

    static void Describe(platform::TypeBuilder<CockpitSetWeaponLogic>& t);

  private:
    void Select(WeaponObject* weapon);

    platform::Ref<CockpitWeaponRef> _currentCockpitWeaponRef; // kept for the records; unused
};

} // namespace game
