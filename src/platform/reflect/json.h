#pragma once
// JSON for described types. Records are written with their fields in declared order; runtime-only
// fields are left out. Reading fills only the members present and either succeeds whole or leaves
// the target untouched. An error is one line: "<file>: <JSON pointer>: expected …, found …".
#include "platform/reflect/asset.h"
#include "platform/reflect/type.h"
#include "platform/scene/handle.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// What a reader needs beyond the text: asset references (an asset database) and local ids of
// objects and components (a scene or template file). Without a context both must be null.
class JsonReadContext {
  public:
    virtual ~JsonReadContext() = default;
    struct AssetResult {
        std::shared_ptr<const Asset> asset;
        std::string error;            // when asset is null
        bool errorIsComplete = false; // the error is a whole line about another file: pass it on as is
    };
    virtual AssetResult LoadAsset(std::string_view path, const TypeInfo& expected) = 0;
    // The handle to store for local id `id` of an object (componentType null) or a component of
    // componentType, or false with `error` (the text after the pointer). Files may refer to ids
    // declared later, so a context typically records the use and checks it at the end.
    virtual bool LocalRef(int64_t id, const TypeInfo* componentType, Handle& out, std::string& error) = 0;
};

// indent < 0: compact.
std::string ToJson(const TypeInfo& type, const void* self, int indent = -1);
template <class T> std::string ToJson(const T& value, int indent = -1) {
    return ToJson(TypeOf<T>(), &value, indent);
}

// `file` names the source in error lines (empty: the line starts with the pointer).
bool FromJson(std::string_view json, const TypeInfo& type, void* self, std::string* error,
              JsonReadContext* context = nullptr, std::string_view file = {});
template <class T>
bool FromJson(std::string_view json, T& value, std::string* error = nullptr,
              JsonReadContext* context = nullptr) {
    return FromJson(json, TypeOf<T>(), &value, error, context);
}

// RFC 6901 escaping of one reference token ("a/b" -> "a~1b").
std::string JsonPointerToken(std::string_view key);

} // namespace platform
