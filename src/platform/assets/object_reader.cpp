#include "platform/assets/object_reader.h"

#include "platform/reflect/quoted.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace platform::assets_detail {
namespace {
using json::ArrayView;
using json::ObjectView;
using json::Value;

const char* KindName(TypeKind k) {
    switch (k) {
    case TypeKind::Record:
        return "a record type";
    case TypeKind::Component:
        return "a component type";
    case TypeKind::Asset:
        return "an asset type";
    case TypeKind::Enum:
        return "an enum type";
    }
    return "a type";
}

// Members of objects and components, told apart by length first: one comparison per member, inline.
template <std::size_t N> bool Is(std::string_view key, const char (&word)[N]) {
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
ObjectKey ObjectKeyOf(std::string_view k) {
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
ComponentKey ComponentKeyOf(std::string_view k) {
    if (Is(k, "$type")) return ComponentKey::Type;
    if (Is(k, "id")) return ComponentKey::Id;
    if (Is(k, "enabled")) return ComponentKey::Enabled;
    return ComponentKey::Field;
}

// Local ids of one file: declared by objects and components, used by reference fields anywhere in
// the file (before or after the declaration), checked once the whole file is read. Declarations and
// uses are numbered in reading order ("events"); JSON pointers are spelled out only for an error, by
// reading the file a second time and recording the pointers of the events involved.
class FileContext : public DatabaseContext {
  public:
    FileContext(AssetDatabase& db, const json::Reader& reader) : DatabaseContext(db), _reader(reader) {}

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
        _decls.push_back({id, componentType ? componentType : ObjectMarker(), NextEvent()});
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
            bool ok = d && (u.componentType ? d->type != ObjectMarker() && d->type->IsA(*u.componentType)
                                            : d->type == ObjectMarker());
            if (ok) continue;
            std::string wanted = u.componentType ? "the id of a " + u.componentType->name + " component"
                                                 : std::string("the id of an object");
            std::string found = !d ? ", which no object or component in this file has"
                                : d->type == ObjectMarker() ? ", which is an object"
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
        const TypeInfo* type; // ObjectMarker() for objects
        std::size_t event;
    };
    struct Use {
        uint32_t id;
        const TypeInfo* componentType;
        std::size_t event;
    };
    static const TypeInfo* ObjectMarker() {
        static const TypeInfo marker;
        return &marker;
    }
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

class FileReader {
  public:
    FileReader(AssetDatabase& db, const LoadRequest& request, Arena& arena)
        : _db(db), _arena(arena), _context(db, _reader), _reader(request.displayName, &_context) {}

    json::Reader& reader() { return _reader; }
    FileContext& context() { return _context; }

    bool ReadId(Value v, uint32_t& id) {
        int64_t i;
        if (!json::Reader::GetInteger(v, i) || i < 1 || i > std::numeric_limits<uint32_t>::max())
            return _reader.Expected("a local id of 1 or more", v);
        id = uint32_t(i);
        return true;
    }

    bool ReadComponent(Value v, ComponentDesc& out) {
        ObjectView o;
        if (!v.GetObject(o)) return _reader.Expected("a component object with \"$type\"", v);
        // "$type" is nearly always written first: look there before searching.
        Value typeValue;
        auto first = o.begin();
        bool hasType = first != o.end() && Is((*first).key, "$type");
        if (hasType)
            typeValue = (*first).value;
        else
            hasType = o.Find("$type", typeValue);
        if (!hasType)
            return _reader.FailAt(_reader.pointer() + "/$type", "missing: expected a component type name");
        std::string_view typeName;
        _reader.Push("$type");
        if (!typeValue.GetString(typeName)) return _reader.Expected("a component type name", typeValue);
        const TypeInfo* type = FindType(typeName);
        if (!type) return _reader.Fail("unknown component type " + Quoted(typeName));
        if (type->kind != TypeKind::Component)
            return _reader.Fail("expected a component type, found " + Quoted(typeName) + " (" +
                                KindName(type->kind) + ")");
        if (!type->create || !type->createComponent)
            return _reader.Fail("component type " + Quoted(typeName) +
                                " cannot be created (no default constructor)");
        _reader.Pop();

        out.type = type;
        void* at = _arena.Allocate(type->size, type->align);
        type->construct(at);
        out.prototype = std::unique_ptr<void, ComponentDesc::Deleter>(at, ComponentDesc::Deleter{type, true});
        std::size_t cursor = 0;
        for (ObjectView::Member member : o) {
            std::string_view key = member.key;
            bool ok;
            switch (ComponentKeyOf(key)) {
            case ComponentKey::Type:
                continue;
            case ComponentKey::Id:
                _reader.Push(key);
                ok = ReadId(member.value, out.id);
                if (ok) _context.Declare(out.id, type);
                _reader.Pop();
                break;
            case ComponentKey::Enabled:
                _reader.Push(key);
                ok = member.value.GetBool(out.enabled) || _reader.Expected("true or false", member.value);
                _reader.Pop();
                break;
            default:
                ok = _reader.ReadMember(*type, key, member.value, out.prototype.get(), cursor);
            }
            if (!ok) return false;
        }
        return _reader.CheckRequired(*type, out.prototype.get());
    }

    bool ReadObject(Value v, ObjectDesc& out) {
        ObjectView o;
        if (!v.GetObject(o)) return _reader.Expected("an object", v);
        bool instance = false;
        std::string_view structural; // the first member a template instance may not have
        for (ObjectView::Member member : o) {
            std::string_view key = member.key;
            Value value = member.value;
            _reader.Push(key);
            bool ok = true;
            switch (ObjectKeyOf(key)) {
            case ObjectKey::Template:
                instance = true;
                ok = ReadTemplateInstance(value, out);
                break;
            case ObjectKey::Name: {
                std::string_view s;
                ok = value.GetString(s) || _reader.Expected("a string", value);
                if (ok) out.name.assign(s), out.hasName = true;
                break;
            }
            case ObjectKey::Id:
                ok = ReadId(value, out.id);
                if (ok) _context.Declare(out.id, nullptr);
                break;
            case ObjectKey::Active:
                ok = value.GetBool(out.active) || _reader.Expected("true or false", value);
                out.hasActive = true;
                break;
            case ObjectKey::Position:
                ok = _reader.ReadNumbers(value, 3, &out.position.x, "an array of 3 numbers");
                out.hasPosition = true;
                break;
            case ObjectKey::Rotation: {
                Vec3 degrees;
                ok = _reader.ReadNumbers(value, 3, &degrees.x, "Euler angles [pitch, yaw, roll] in degrees");
                out.rotation = Euler(degrees);
                out.hasRotation = true;
                break;
            }
            case ObjectKey::Scale:
                ok = _reader.ReadNumbers(value, 3, &out.scale.x, "an array of 3 numbers");
                out.hasScale = true;
                break;
            case ObjectKey::Layer: {
                if (structural.empty()) structural = key;
                int64_t layer = 0;
                ok = (json::Reader::GetInteger(value, layer) && layer >= 0 && layer <= 31) ||
                     _reader.Expected("a layer number from 0 to 31", value);
                if (ok) out.layer = int(layer);
                break;
            }
            case ObjectKey::Components:
                if (structural.empty()) structural = key;
                ok = ReadArray(value, out.components,
                               [&](Value e, ComponentDesc& c) { return ReadComponent(e, c); });
                break;
            case ObjectKey::Children:
                if (structural.empty()) structural = key;
                ok = ReadArray(value, out.children, [&](Value e, ObjectDesc& c) { return ReadObject(e, c); });
                break;
            case ObjectKey::Unknown:
                ok = _reader.Fail(
                    "unknown member of an object (expected name, id, active, layer, position, rotation, "
                    "scale, components, children or template)");
                break;
            }
            _reader.Pop();
            if (!ok) return false;
        }
        if (instance && !structural.empty()) {
            _reader.Push(structural);
            return _reader.Fail(
                "a template instance sets only name, id, active, position, rotation and scale");
        }
        return true;
    }

    template <class T, class Fn> bool ReadArray(Value v, DescList<T>& out, Fn&& each) {
        ArrayView a;
        if (!v.GetArray(a)) return _reader.Expected("an array", v);
        // Sized once from the parser's count, in the file's arena: no list grows while reading.
        if (out.capacity() == 0) out = DescList<T>(ArenaAllocator<T>(&_arena));
        out.reserve(out.size() + a.size());
        std::size_t i = 0;
        for (Value e : a) {
            _reader.Push(i);
            out.emplace_back();
            bool ok = each(e, out.back());
            _reader.Pop();
            if (!ok) return false;
            ++i;
        }
        return true;
    }

    // The top-level members of a template or scene file: "$type" and exactly the one named here.
    template <class Fn> bool ReadTop(ObjectView root, std::string_view member, Fn&& read) {
        bool seen = false;
        for (ObjectView::Member m : root) {
            if (m.key == "$type") continue;
            _reader.Push(m.key);
            bool ok = m.key == member ? read(m.value)
                                      : _reader.Fail("unknown member (expected " + Quoted(member) + ")");
            _reader.Pop();
            if (!ok) return false;
            seen |= m.key == member;
        }
        if (!seen) {
            std::string pointer = "/";
            pointer += member;
            return _reader.FailAt(pointer, "missing");
        }
        return true;
    }

  private:
    // Files use few component types many times: remember them (names are views into the document).
    const TypeInfo* FindType(std::string_view name) {
        for (auto& [n, t] : _typeCache)
            if (n == name) return t;
        const TypeInfo* t = TypeRegistry::Get().Find(name);
        if (t && _typeCache.size() < 32) _typeCache.emplace_back(name, t);
        return t;
    }

    bool ReadTemplateInstance(Value value, ObjectDesc& out) {
        std::string_view path;
        if (!value.GetString(path)) return _reader.Expected("a template path", value);
        std::string normalised, error;
        std::filesystem::path file;
        if (_db.Resolve(path, normalised, file, error) && _db.IsLoading(normalised))
            return _reader.Fail("template " + Quoted(path) + " contains itself");
        auto r = _db.LoadForReference(path, TypeOf<Template>());
        if (!r.asset) return r.errorIsComplete ? _reader.FailLine(std::move(r.error)) : _reader.Fail(r.error);
        out.instanceOf = std::static_pointer_cast<const Template>(r.asset);
        return true;
    }

    AssetDatabase& _db;
    Arena& _arena; // the file's: prototypes live as long as the file
    FileContext _context;
    json::Reader _reader;
    std::vector<std::pair<std::string_view, const TypeInfo*>> _typeCache;
};

// Reads `member` of a template or scene file into `out`, then checks its local ids.
template <class Target, class Fn>
bool ReadFile(AssetDatabase& db, const LoadRequest& request, ObjectView root, std::string_view member,
              Target& out, Fn&& read, std::string& error) {
    FileReader f(db, request, out.arena);
    if (!f.ReadTop(root, member, [&](Value v) { return read(f, v, out); })) {
        error = f.reader().error();
        return false;
    }
    FileContext::Problem problem;
    if (f.context().Check(problem)) return true;
    // Rare: read again into a scratch copy to learn where the events involved are.
    Target scratch;
    FileReader again(db, request, scratch.arena);
    again.context().Capture(problem.at, problem.other);
    again.ReadTop(root, member, [&](Value v) { return read(again, v, scratch); });
    std::string message = problem.message;
    if (problem.other != std::string::npos) message += again.context().Captured(problem.other);
    json::Reader line(request.displayName, nullptr);
    line.FailAt(again.context().Captured(problem.at), message);
    error = line.error();
    return false;
}

} // namespace

JsonReadContext::AssetResult DatabaseContext::LoadAsset(std::string_view path, const TypeInfo& expected) {
    auto r = _db.LoadForReference(path, expected);
    return {std::move(r.asset), std::move(r.error), r.errorIsComplete};
}

bool DatabaseContext::LocalRef(int64_t, const TypeInfo*, Handle&, std::string& error) {
    error = "object and component references are only possible in scene and template files";
    return false;
}

bool ReadTemplate(AssetDatabase& db, const LoadRequest& request, ObjectView root, Template& out,
                  std::string& error) {
    return ReadFile(
        db, request, root, "root", out,
        [](FileReader& f, Value v, Template& t) { return f.ReadObject(v, t.root); }, error);
}

bool ReadSceneFile(AssetDatabase& db, const LoadRequest& request, ObjectView root, SceneFile& out,
                   std::string& error) {
    return ReadFile(
        db, request, root, "objects", out,
        [](FileReader& f, Value v, SceneFile& file) {
            return f.ReadArray(v, file.objects, [&](Value e, ObjectDesc& o) { return f.ReadObject(e, o); });
        },
        error);
}

} // namespace platform::assets_detail
