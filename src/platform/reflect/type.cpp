/*
 * Works out the facts about described types that the JSON reader and writer ask for: short names,
 * flattened field lists, lookups by name, and whether a type holds references or required fields.
 * Finish merges a base type into a derived one, and FindField and the two Has queries then work on
 * the merged list, while FindOperation and IsA climb the base chain instead. The Has answers are
 * cached per type through Once. The registry at the end maps names to types under a mutex.
 */
#include "platform/reflect/type.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

// Keeps template arguments whole: for "a::Box<b::Item>" the "::" after a sets cut to 3, the one
// inside <> is at depth 1 and ignored, and the result is "Box<b::Item>". Without a usable
// demangled name it works on the raw type.name().
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates this buffer with malloc, so it is freed here once copied; free
    // accepts null.
    std::free(demangled);
    // Cut at the last "::" outside template arguments.
    std::size_t cut = 0;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (depth == 0 && c == ':' && full[i + 1] == ':')
            cut = i + 2, ++i;
    }
    return full.substr(cut);
}

// The base must be finished first, since its flattened list is copied as it stands now. Call once
// per type: the field list is rebuilt, but the inherited initialisers would be prepended again.
void TypeInfo::Finish(std::size_t baseOffset) {
    _allFields.clear();
    if (base) {
        for (const FieldInfo& f : base->AllFields()) {
            _allFields.push_back(f);
            // Offsets become relative to the derived object: a field at 8 in a base that sits at
            // 16 ends up at 24.
            _allFields.back().offset += baseOffset;
        }
    }
    _allFields.insert(_allFields.end(), fields.begin(), fields.end());
    if (base) {
        // Base initialisers (event names) run on the base part of the instance.
        std::vector<std::function<void(void*)>> inherited;
        for (auto& init : base->instanceInit)
            inherited.push_back(
                [init, baseOffset](void* self) { init(static_cast<char*>(self) + baseOffset); });
        // Placed in front so that base initialisers run before the type's own.
        instanceInit.insert(instanceInit.begin(), inherited.begin(), inherited.end());
    }
}

// Base fields come first in the list, so a base field wins over a derived one of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : _allFields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// Starts at the type itself, so a derived operation hides a base one of the same name.
const OperationInfo* TypeInfo::FindOperation(std::string_view opName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OperationInfo& op : t->operations)
            if (op.name == opName) return &op;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The pointer is into the enumerator's own string. Null tells the JSON writer to write the number
// instead.
const char* TypeInfo::EnumName(int64_t value) const {
    for (auto& [n, v] : enumerators)
        if (v == value) return n.c_str();
    return nullptr;
}

bool TypeInfo::EnumValue(std::string_view enumeratorName, int64_t& value) const {
    for (auto& [n, v] : enumerators)
        if (n == enumeratorName) {
            value = v;
            return true;
        }
    return false;
}

bool CodecHasRefs(const FieldCodec& c) {
    switch (c.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
        return true;
    case ValueKind::Vector:
    case ValueKind::Map:
        return CodecHasRefs(*c.element);
    case ValueKind::Record:
        return c.type().HasRefs();
    default:
        return false;
    }
}

namespace {
// A property of a type over its fields, worked out once: `of` runs on this thread with `cached` still
// unknown to others (several threads may ask at once while a large file is read, and none may take a
// half-worked-out answer); a record that contains itself (through a vector) adds nothing to its own.
template <class Fn> bool Once(const TypeInfo* type, std::atomic<int8_t>& cached, Fn&& of) {
    int8_t known = cached.load(std::memory_order_acquire);
    if (known >= 0) return known == 1;
    thread_local std::vector<const std::atomic<int8_t>*> open;
    // Already being worked out further up this thread's stack: answer false without caching it,
    // which ends the recursion.
    if (std::find(open.begin(), open.end(), &cached) != open.end()) return false;
    open.push_back(&cached);
    bool any = false;
    for (const FieldInfo& f : type->AllFields())
        if (of(f)) any = true;
    open.pop_back();
    cached.store(any ? 1 : 0, std::memory_order_release);
    return any;
}
} // namespace

bool TypeInfo::HasRefs() const {
    return Once(this, _hasRefs, [](const FieldInfo& f) { return CodecHasRefs(*f.codec); });
}

namespace {
bool CodecHasRequired(const FieldCodec& c) {
    switch (c.kind) {
    case ValueKind::Vector:
    case ValueKind::Map:
        return CodecHasRequired(*c.element);
    case ValueKind::Record:
        return c.type().HasRequired();
    default:
        return false;
    }
}
} // namespace

bool TypeInfo::HasRequired() const {
    return Once(this, _hasRequired,
                [](const FieldInfo& f) { return f.serialized && (f.required || CodecHasRequired(*f.codec)); });
}

void InitInstance(const TypeInfo& type, void* self) {
    for (auto& init : type.instanceInit)
        init(self);
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(const TypeInfo* type) {
    std::lock_guard lock(_mutex);
    // Only the pointer is kept, so the type must outlive its use through the registry.
    _types.push_back(type);
    _byName.emplace(type->name, type); // the first of two same-named types keeps the name
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    std::lock_guard lock(_mutex);
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, so callers can iterate without holding the lock.
    return _types;
}

} // namespace platform
