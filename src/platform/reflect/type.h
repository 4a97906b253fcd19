#pragma once
// The type registry: every component, record and asset type describes its fields once. JSON
// read/write, cloning, field copying and the asset checker all work from these descriptions.
//
//   struct MechPreset : platform::Asset {
//       float Health = 100;
//       static void Describe(platform::TypeBuilder<MechPreset>& t) { t.Field("Health", &MechPreset::Health);
//       }
//   };
//   platform::TypeOf<MechPreset>();    // in its library's one registration call (RegisterMechTypes)
//
// Defaults come from member initialisers: a default-constructed instance is the default record.
// TypeOf<T>() works for any class or enum: without a Describe it has no fields and its name is the
// class name without namespaces.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {

class Asset;
class Component;
struct FieldCodec; // per value type: how JSON reads, writes and copies it (reflect/codec.h)

struct FieldInfo {
    std::string name;
    std::size_t offset = 0;            // byte offset of the member inside the owning type
    const FieldCodec* codec = nullptr; // how values of this member are read, written and copied
    bool serialized = true;            // false: runtime-only (not in JSON, still copied)
    // Content checks, enforced wherever JSON is read (the asset checker and the loader alike).
    // Range: every number the field holds (each element of a vector, each component of a vector
    // type) lies in [min, max]. Required: a reference (or a list of them) that content must set;
    // null, absent or an empty list is an error.
    bool ranged = false;
    bool required = false;
    double min = 0, max = 0;
};

struct OperationInfo {
    std::string name;
    std::function<void(void* self)> invoke; // animation events, button bindings, editor commands
};

enum class TypeKind : uint8_t { Record, Component, Asset, Enum };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::size_t size = 0;
    std::size_t align = 1;
    const TypeInfo* base = nullptr; // registered base type, if any
    std::function<void*()> create;  // new default instance as a T* (owned by the caller); events named
    std::function<void(void*)> destroy;
    // The same in storage the caller owns (`size` bytes aligned to `align`): a default instance, events
    // named, and its destructor run without freeing. Plain function pointers: loaders place
    // thousands of prototypes in one block per file and the call is on their hot path.
    void (*construct)(void* at) = nullptr;
    void (*destruct)(void* self) = nullptr;
    std::function<void(void* dst, const void* src)> assign; // plain C++ copy (copyable types only)
    // Components (filled by the scene's ExtraTypeInit): a new instance, and the T* inside one, which
    // is what field offsets are relative to.
    Component* (*createComponent)() = nullptr;
    void* (*componentSelf)(Component*) = nullptr;
    // Assets: the Asset inside an instance made by `create`.
    Asset* (*assetSelf)(void*) = nullptr;
    uint8_t hookMask = 0;          // components: which frame hooks the type overrides
    // Components: where the type's frame, late-frame and physics hooks run in their passes, lower
    // first; equal orders run in the order the components joined. A type declares it as
    // `static constexpr int FrameOrder = N;` (default 0).
    int frameOrder = 0;
    std::vector<FieldInfo> fields; // own fields, declared order (base fields not repeated)
    std::vector<OperationInfo> operations;
    std::vector<std::pair<std::string, int64_t>> enumerators; // enums: name -> value, declared order
    // Run on every new instance made through `create` (and by InitInstance): names event members.
    std::vector<std::function<void(void* self)>> instanceInit;
    // Checks across fields that a type states itself (a `bool Validate(std::string&) const` or a
    // `std::string Problem() const`), run by the asset database after reading a file: on failure
    // `error` reads "/pointer: expected …". Null when the type has no such check.
    std::function<bool(const void* self, std::string& error)> validate;

    // Fields including the base types', base first; offsets relative to this type. Built once when
    // the type is described, so reading it costs nothing.
    const std::vector<FieldInfo>& AllFields() const { return _allFields; }
    const FieldInfo* FindField(std::string_view fieldName) const;      // linear: types have few fields
    const OperationInfo* FindOperation(std::string_view opName) const; // own first, then base's
    bool IsA(const TypeInfo& other) const;
    const char* EnumName(int64_t value) const; // nullptr when not an enumerator
    bool EnumValue(std::string_view enumeratorName, int64_t& value) const;
    // True when some field (at any depth) holds object or component references, which copying must
    // remap. Computed on first use.
    bool HasRefs() const;
    // True when some field (at any depth, through records) is Required. Computed on first use.
    bool HasRequired() const;

    // Called once by the builder after Describe: fills AllFields from the base's.
    void Finish(std::size_t baseOffset);

  private:
    std::vector<FieldInfo> _allFields;
    mutable std::atomic<int8_t> _hasRefs{-1};
    mutable std::atomic<int8_t> _hasRequired{-1};
};

// Runs the type's instance initialisers (event names) on an instance made without `create`.
void InitInstance(const TypeInfo& type, void* self);

class TypeRegistry {
  public:
    static TypeRegistry& Get();
    void Add(const TypeInfo* type); // types are owned by TypeOf<T>'s storage and live forever
    // First type registered under this name; nullptr when none. Thread-safe.
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;

  private:
    mutable std::mutex _mutex;
    std::vector<const TypeInfo*> _types;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, const TypeInfo*, NameHash, std::equal_to<>> _byName;
};

// The TypeInfo of T, created on first use from T::Describe (or a Describe(EnumBuilder<E>&) found by
// argument-dependent lookup for enums) and added to the registry. Defined in type_builder.h.
template <class T> const TypeInfo& TypeOf();

// Customisation point for other modules: the scene fills `hookMask` for component types by
// specialising this for every T derived from its Component (see scene/component.h).
template <class T, class Enable = void> struct ExtraTypeInit {
    static void Apply(TypeInfo&) {}
};

} // namespace platform

#include "platform/reflect/type_builder.h"
