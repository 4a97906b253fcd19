#pragma once
// Private to the assets module: reading template and scene files (simdjson underneath).
#include "platform/assets/asset_database.h"
#include "platform/assets/template.h"
#include "platform/reflect/json_reader.h"

namespace platform::assets_detail {

// A context for files without local ids: asset references go to the database.
class DatabaseContext : public JsonReadContext {
  public:
    explicit DatabaseContext(AssetDatabase& db) : _db(db) {}
    AssetResult LoadAsset(std::string_view path, const TypeInfo& expected) override;
    bool LocalRef(int64_t id, const TypeInfo* componentType, Handle& out, std::string& error) override;

  protected:
    AssetDatabase& _db;
};

// Fill a Template or SceneFile from the root object of its file.
// False with `error` (one line) set.
bool ReadTemplate(AssetDatabase& db, const LoadRequest& request, json::ObjectView root, Template& out,
                  std::string& error);
bool ReadSceneFile(AssetDatabase& db, const LoadRequest& request, json::ObjectView root, SceneFile& out,
                   std::string& error);

// Whether files are read by the quick reader first (the default; see quick_reader.h). Off, the
// checking reader reads every file alone: for comparing the two.
void SetQuickReading(bool on);

// A local id stored in a prototype's reference field until instantiation remaps it.
inline Handle LocalHandle(uint32_t id) {
    return Handle{id, 0};
}

} // namespace platform::assets_detail
