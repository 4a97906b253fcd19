#include "platform/app/optional_reference.h"

#include "platform/app/log.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <set>
#include <string>
#include <utility>

namespace platform::detail {

void LogAbsentReference(const Component& owner, const char* field) {
    // A handle is never reused with the same generation, so a destroyed component's entries only
    // cost memory: a few bytes per component that ever missed a reference.
    static std::set<std::pair<uint64_t, const char*>> logged;
    if (!logged.emplace(owner.handle().Packed(), field).second) return;
    log::Error(std::string(owner.type().name) + " on " + owner.object().name() + ": optional reference " +
               field + " is not set");
}

} // namespace platform::detail
