#pragma once
// Field copying through the registry: template instantiation copies every component's fields this
// way, replacing references to objects inside the copied tree with references to their copies.
#include "platform/reflect/type.h"
#include "platform/scene/handle.h"

#include <unordered_map>

namespace platform {

// Old handle -> new handle. Handles not in the table are kept as they are.
class RemapTable {
  public:
    void Add(Handle from, Handle to) { _map[from.Packed()] = to; }
    Handle Find(Handle h) const {
        auto it = _map.find(h.Packed());
        return it == _map.end() ? h : it->second;
    }
    bool Contains(Handle h) const { return _map.count(h.Packed()) != 0; }
    void Reserve(std::size_t n) { _map.reserve(n); }
    std::size_t size() const { return _map.size(); }

  private:
    std::unordered_map<uint64_t, Handle> _map;
};

// Copies every field (runtime-only ones too) of `type` from src to dst, both pointing at the type's
// own data (for components: TypeInfo::componentSelf). Event members are not fields and stay put.
void CopyFields(const TypeInfo& type, const void* src, void* dst, const RemapTable* remap = nullptr);

} // namespace platform
