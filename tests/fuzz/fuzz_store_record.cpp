// Any text as a stored record, read as the store feature reads it; the first byte picks the record.
// What reads must write and read back.
#include "core/prefs.h"
#include "core/store_feature.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const platform::TypeInfo* types[] = {&platform::TypeOf<game::LevelStore>(),
                                         &platform::TypeOf<game::SoundStore>(),
                                         &platform::TypeOf<game::VibrationStore>()};
    const platform::TypeInfo& type = *types[data[0] % 3];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    game::AnyRecord prototype = game::AnyRecord::Make(type);
    game::AnyRecord value = game::Tools::JsonToObject(text, prototype);
    if (!value) return 0;
    std::string written = game::Tools::ObjectToJson(value);
    if (!game::Tools::JsonToObject(written, prototype)) std::abort();
    return 0;
}
