/*
 * Turns records into JSON texts in a key-value store and back. Reads and writes go through
 * PrefsStore, which picks the installed store or the one in memory, and both ways of reading a
 * record share Parse, so they accept the same texts.
 */
#include "core/prefs.h"

#include "platform/app/log.h"
#include "platform/store/store.h"

namespace game::Tools {

namespace {
// Not owned; null selects the store in memory.
platform::KeyValueStore* g_store = nullptr;

platform::KeyValueStore& MemoryStore() {
    // Built on first use and kept until the program ends, so texts written to it can be read back
    // later in the run.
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

namespace {
// Parses and range-checks; `outOfRange` tells the two failures apart for the log.
AnyRecord Parse(std::string_view json, const AnyRecord& prototype, std::string* error, bool& outOfRange) {
    outOfRange = false;
    if (json.empty() || !prototype) return {};
    // Parsing fills a new instance, so the prototype stays unchanged and a failed parse hands out
    // nothing half-filled.
    AnyRecord value = AnyRecord::Make(*prototype.type());
    if (!value || !platform::FromJson(json, *value.type(), value.data(), error)) return {};
    std::string problem;
    // Runs only on a text that parsed; a type without a validate function is accepted as it is.
    if (value.type()->validate && !value.type()->validate(value.data(), problem)) {
        outOfRange = true;
        if (error) *error = problem;
        return {};
    }
    return value;
}
} // namespace

AnyRecord JsonToObject(std::string_view json, const AnyRecord& prototype, std::string* error) {
    bool outOfRange = false;
    return Parse(json, prototype, error, outOfRange);
}

bool SetDataToPrefs(std::string_view key, const AnyRecord& data) {
    if (!data) return false;
    return PrefsStore().SetString(key, ObjectToJson(data));
}

StoredRecord ReadFromPrefs(std::string_view key, const AnyRecord& prototype) {
    StoredRecord out;
    const platform::StoreRead read = PrefsStore().Read(key, out.text);
    out.readable = read != platform::StoreRead::Unreadable; // the store has said why
    // A key that is found but holds an empty text counts as having no record and is not logged
    // here.
    if (read != platform::StoreRead::Found || out.text.empty()) return out;
    std::string error;
    bool outOfRange = false;
    out.record = Parse(out.text, prototype, &error, outOfRange);
    // The rejected text stays in out.text and readable stays true, so StoreLogic sees that the
    // next save differs from it and writes over it.
    if (!out.record)
        platform::log::Error("Stored " + (prototype ? prototype.type()->name : std::string("record")) +
                             " under \"" + std::string(key) + "\" is " + (outOfRange ? "out of range" : "unreadable") +
                             " (" + error + "); using defaults");
    return out;
}

AnyRecord GetDataFromPrefs(std::string_view key, const AnyRecord& prototype) {
    return ReadFromPrefs(key, prototype).record;
}

} // namespace game::Tools
