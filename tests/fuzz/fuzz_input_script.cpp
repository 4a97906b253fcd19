// Any text as an input script; what parses must format and parse back to the same events.
#include "platform/input/input.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<platform::ScriptEvent> events;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!platform::ParseInputScript(text, "fuzz", events, error)) return 0;
    std::string again;
    for (const auto& e : events)
        again += platform::FormatScriptEvent(e) + "\n";
    std::vector<platform::ScriptEvent> back;
    if (!platform::ParseInputScript(again, "again", back, error) || back.size() != events.size()) std::abort();
    for (size_t i = 0; i < events.size(); ++i)
        if (back[i].frame != events[i].frame || back[i].phase != events[i].phase ||
            back[i].position != events[i].position)
            std::abort();
    return 0;
}
