#pragma once
// Shared, read-only content loaded from the asset folders (settings, presets, templates, clips,
// meshes…). Assets are compared by identity: the same path always yields the same object.
#include <memory>
#include <string>

namespace platform {

struct TypeInfo;

class Asset {
  public:
    virtual ~Asset() = default;
    // Path relative to the asset root ("presets/mech.json"); empty for assets made in memory.
    std::string path;
    // The registered type it was loaded as (set by the asset database; null for in-memory assets).
    const TypeInfo* type = nullptr;
};

// A field holding another asset. In JSON: the asset's path text, or null.
template <class T> using AssetRef = std::shared_ptr<const T>;

} // namespace platform
