/*
 * Formats the two counts as text such as "3 / 5" and leaves quietly when the cockpit, its interior
 * or the label is absent.
 */
#include "cockpit/cockpit_target_counter.h"

#include "cockpit/cockpit_records.h"

#include <string>

namespace game {

void SetTargetCounter(int alive, int total) {
    CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get();
    CockpitRef* inner = cockpit ? cockpit->RefInner.Get() : nullptr;
    if (platform::TextLabel3D* label = inner ? inner->LabelAmountTargets.Get() : nullptr)
        label->text = std::to_string(alive) + " / " + std::to_string(total);
}

} // namespace game
