#pragma once
// Records as JSON texts in the persistent key-value store. The app installs the store it opened in
// the data folder; until then (and in tests) a store in memory answers, so nothing here ever fails
// for want of a store.
#include "core/record.h"
#include "platform/reflect/json.h"
#include "platform/reflect/type.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class KeyValueStore;
}

namespace game::Tools {

// `store` must outlive its use; nullptr goes back to the in-memory store.
void SetPrefsStore(platform::KeyValueStore* store);
platform::KeyValueStore& PrefsStore();

// The record's public fields in declared order, field names as member names.
std::string ObjectToJson(const AnyRecord& data);
template <class T> std::string ObjectToJson(const T& data) {
    return platform::ToJson(data);
}

// A new record of the prototype's type, or nothing for an empty or unreadable text, one of the wrong
// shape, or one whose values are outside the ranges the record states (its `Problem`). Silent:
// callers decide whether an unreadable text is worth a log line.
AnyRecord JsonToObject(std::string_view json, const AnyRecord& prototype, std::string* error = nullptr);
template <class T> std::optional<T> JsonToObject(std::string_view json) {
    AnyRecord value = JsonToObject(json, AnyRecord::Of(T{}));
    if (const T* record = value.As<T>()) return *record;
    return std::nullopt;
}

// False when the store could not commit the text (the store logs why).
bool SetDataToPrefs(std::string_view key, const AnyRecord& data);
// The record under `key`, or nothing when the key is absent or its text unreadable. An unreadable
// text is logged once per read, naming the key; the caller then applies its defaults and its next
// save overwrites the bad text.
AnyRecord GetDataFromPrefs(std::string_view key, const AnyRecord& prototype);

// GetDataFromPrefs with what a later save needs to know: the text the store holds (empty when the key
// is absent), and whether the store could read the key at all. A key the store could not read (an
// I/O error, a file it cannot open) gives nothing, like an absent one, but must not be saved over.
struct StoredRecord {
    AnyRecord record;
    std::string text;
    bool readable = true;
};
StoredRecord ReadFromPrefs(std::string_view key, const AnyRecord& prototype);

} // namespace game::Tools
