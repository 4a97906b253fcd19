#include "core/prefs.h"

#include "platform/app/log.h"
#include "platform/store/store.h"

namespace game::Tools {

namespace {
platform::KeyValueStore* g_store = nullptr;

platform::KeyValueStore& MemoryStore() {
    static platform::KeyValueStore store =
        platform::KeyValueStore::OpenInMemory([](std::string_view line) { platform::log::Error(line); });
    return store;
}
} // namespace

void SetPrefsStore(platform::KeyValueStore* store) {
    g_store = store;
}

platform::KeyValueStore& PrefsStore() {
    return g_store ? *g_store : MemoryStore();
}

std::string ObjectToJson(const AnyRecord& data) {
    if (!data) return {};
    return platform::ToJson(*data.type(), data.data());
}

AnyRecord JsonToObject(std::string_view json, const AnyRecord& prototype, std::string* error) {
    if (json.empty() || !prototype) return {};
    AnyRecord value = AnyRecord::Make(*prototype.type());
    if (!value || !platform::FromJson(json, *value.type(), value.data(), error)) return {};
    return value;
}

bool SetDataToPrefs(std::string_view key, const AnyRecord& data) {
    if (!data) return false;
    return PrefsStore().SetString(key, ObjectToJson(data));
}

AnyRecord GetDataFromPrefs(std::string_view key, const AnyRecord& prototype) {
    std::string text = PrefsStore().GetString(key);
    if (text.empty()) return {};
    std::string error;
    AnyRecord value = JsonToObject(text, prototype, &error);
    if (!value)
        platform::log::Error("Stored " + (prototype ? prototype.type()->name : std::string("record")) +
                             " under \"" + std::string(key) + "\" is unreadable (" + error +
                             "); using defaults");
    return value;
}

} // namespace game::Tools
