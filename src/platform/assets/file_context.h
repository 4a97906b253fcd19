#pragma once
// Private to the assets module: what both readers of template and scene files share — the file's
// local ids, its component types, and the templates its instances name.
#include "platform/assets/object_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::assets_detail {

// Members of objects and components, told apart by length first: one comparison per member, inline.
template <std::size_t N> [[gnu::always_inline]] inline bool Is(std::string_view key, const char (&word)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), word, N - 1) == 0;
}
enum class ObjectKey {
    Template,
    Name,
    Id,
    Active,
    Position,
    Rotation,
    Scale,
    Layer,
    Components,
    Children,
    Unknown
};
[[gnu::always_inline]] inline ObjectKey ObjectKeyOf(std::string_view k) {
    switch (k.size()) {
    case 2:
        if (Is(k, "id")) return ObjectKey::Id;
        break;
    case 4:
        if (Is(k, "name")) return ObjectKey::Name;
        break;
    case 5:
        if (Is(k, "scale")) return ObjectKey::Scale;
        if (Is(k, "layer")) return ObjectKey::Layer;
        break;
    case 6:
        if (Is(k, "active")) return ObjectKey::Active;
        break;
    case 8:
        if (Is(k, "position")) return ObjectKey::Position;
        if (Is(k, "rotation")) return ObjectKey::Rotation;
        if (Is(k, "children")) return ObjectKey::Children;
        if (Is(k, "template")) return ObjectKey::Template;
        break;
    case 10:
        if (Is(k, "components")) return ObjectKey::Components;
        break;
    }
    return ObjectKey::Unknown;
}

enum class ComponentKey { Type, Id, Enabled, Field };
[[gnu::always_inline]] inline ComponentKey ComponentKeyOf(std::string_view k) {
    if (Is(k, "$type")) return ComponentKey::Type;
    if (Is(k, "id")) return ComponentKey::Id;
    if (Is(k, "enabled")) return ComponentKey::Enabled;
    return ComponentKey::Field;
}

// Local ids of one file: declared by objects and components, used by reference fields anywhere in
// the file (before or after the declaration), checked once the whole file is read. Declarations and
// uses are numbered in reading order ("events"); JSON pointers are spelled out only for an error, by
// reading the file a second time and recording the pointers of the events involved.
class FileContext final : public DatabaseContext {
  public:
    FileContext(AssetDatabase& db, const json::Reader& reader) : DatabaseContext(db), _reader(reader) {}

    // Room for the ids of a file whose parse is `tapeWords` long: a declaration or a use per 32 words
    // is more than scene files have (an object with a component and a reference takes about 40), so
    // the lists are not copied as they grow. Untouched room costs address space only.
    void Expect(std::size_t tapeWords) {
        _decls.reserve(tapeWords / 32);
        _uses.reserve(tapeWords / 32);
    }

    bool LocalRef(int64_t id, const TypeInfo* componentType, Handle& out, std::string& error) override {
        if (id < 1 || id > std::numeric_limits<uint32_t>::max()) {
            error = "expected a local id of 1 or more, found " + std::to_string(id);
            return false;
        }
        _uses.push_back({uint32_t(id), componentType, NextEvent()});
        out = LocalHandle(uint32_t(id));
        return true;
    }
    void Declare(uint32_t id, const TypeInfo* componentType) {
        _decls.push_back({id, componentType, NextEvent()});
    }

    struct Problem {
        std::size_t at = 0;                    // the event whose pointer the error line carries
        std::size_t other = std::string::npos; // an event whose pointer ends the message
        std::string message;
    };
    bool Check(Problem& problem) const {
        uint32_t maxId = 0;
        for (const Decl& d : _decls)
            maxId = std::max(maxId, d.id);
        // Ids are usually small and dense: a table indexed by id; otherwise a sorted list.
        bool dense = maxId <= 4 * _decls.size() + 1024;
        std::vector<const Decl*> table;
        std::vector<const Decl*> sorted;
        if (dense) {
            table.assign(std::size_t(maxId) + 1, nullptr);
            for (const Decl& d : _decls) {
                if (table[d.id]) return Duplicate(d, *table[d.id], problem);
                table[d.id] = &d;
            }
        } else {
            for (const Decl& d : _decls)
                sorted.push_back(&d);
            std::sort(sorted.begin(), sorted.end(), [](const Decl* a, const Decl* b) {
                return a->id != b->id ? a->id < b->id : a->event < b->event;
            });
            for (std::size_t i = 1; i < sorted.size(); ++i)
                if (sorted[i]->id == sorted[i - 1]->id) return Duplicate(*sorted[i], *sorted[i - 1], problem);
        }
        auto find = [&](uint32_t id) -> const Decl* {
            if (dense) return id < table.size() ? table[id] : nullptr;
            auto it = std::lower_bound(sorted.begin(), sorted.end(), id,
                                       [](const Decl* d, uint32_t v) { return d->id < v; });
            return it != sorted.end() && (*it)->id == id ? *it : nullptr;
        };
        for (const Use& u : _uses) {
            const Decl* d = find(u.id);
            bool ok = d && (u.componentType ? d->type && d->type->IsA(*u.componentType) : !d->type);
            if (ok) continue;
            std::string wanted = u.componentType ? "the id of a " + u.componentType->name + " component"
                                                 : std::string("the id of an object");
            std::string found = !d         ? ", which no object or component in this file has"
                                : !d->type ? ", which is an object"
                                           : ", which is a " + d->type->name + " component";
            problem = {u.event, std::string::npos,
                       "expected " + wanted + ", found " + std::to_string(u.id) + found};
            return false;
        }
        return true;
    }

    // Second reading: record the pointers of these events.
    void Capture(std::size_t a, std::size_t b) { _wanted = {a, b}; }
    std::string Captured(std::size_t event) const {
        auto it = _captured.find(event);
        return it == _captured.end() ? std::string() : it->second;
    }

  private:
    struct Decl {
        uint32_t id;
        const TypeInfo* type; // null for objects
        std::size_t event;
    };
    struct Use {
        uint32_t id;
        const TypeInfo* componentType;
        std::size_t event;
    };
    static bool Duplicate(const Decl& again, const Decl& first, Problem& problem) {
        problem = {again.event, first.event, "id " + std::to_string(again.id) + " is already used at "};
        return false;
    }
    std::size_t NextEvent() {
        std::size_t e = _events++;
        if (e == _wanted.first || e == _wanted.second) _captured[e] = _reader.pointer();
        return e;
    }

    const json::Reader& _reader;
    std::vector<Decl> _decls;
    std::vector<Use> _uses;
    std::size_t _events = 0;
    std::pair<std::size_t, std::size_t> _wanted{std::string::npos, std::string::npos};
    std::unordered_map<std::size_t, std::string> _captured;
};

// Files use few component types many times: remember them and what the readers ask of them
// (names are views into the document).
class TypeCache {
  public:
    TypeCache() { _types.reserve(32); } // entries stay where they are: Find hands out references
    struct Entry {
        const TypeInfo* type = nullptr;
        bool hasRequired = false;
        // A field named as a component's own member ("$type", "id", "enabled"), which the file's
        // member means instead.
        bool fieldLikeMember = false;
    };
    // Null `type` when no type has the name.
    const Entry& Find(std::string_view name) {
        for (auto& [n, e] : _types)
            if (n.size() == name.size() && json::SameBytes(n.data(), name.data(), n.size())) return e;
        _scratch = {TypeRegistry::Get().Find(name)};
        if (_scratch.type) {
            _scratch.hasRequired = _scratch.type->HasRequired();
            for (const FieldInfo& f : _scratch.type->AllFields())
                _scratch.fieldLikeMember |= ComponentKeyOf(f.name) != ComponentKey::Field;
            if (_types.size() < 32) _types.emplace_back(name, _scratch);
        }
        return _scratch;
    }

  private:
    std::vector<std::pair<std::string_view, Entry>> _types;
    Entry _scratch;
};

// The template a "template" member names, or null with the error on `reader` (at its pointer).
std::shared_ptr<const Template> InstanceTemplate(AssetDatabase& db, std::string_view path,
                                                 json::Reader& reader);

} // namespace platform::assets_detail
