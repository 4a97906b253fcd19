/*
 * Fills Template and SceneFile descriptions from parsed JSON, with their lists and prototypes in
 * the arena of the file. ReadFile gives the document to the quick reader first and turns to
 * FileReader for anything that one does not accept, since only FileReader produces the error line.
 * Both note local ids in a FileContext while reading, and the ids are checked once the whole
 * document is read. Asset references and nested templates go to the database through
 * DatabaseContext and InstanceTemplate.
 */
#include "platform/assets/object_reader.h"

#include "platform/assets/file_context.h"
#include "platform/assets/quick_reader.h"

#include "platform/reflect/quoted.h"
#include <atomic>
#include <limits>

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

// The checking reader. It pushes a key or index on the reader's pointer before reading the value,
// so an error names its place. An early return may leave parts pushed, which does not matter
// because nothing more is read after a failure.
class FileReader {
  public:
    // The context and the reader point at each other. _context is declared first and so is built
    // first, from a reference to a reader not yet constructed; the context's constructor may store
    // that reference but not use it.
    FileReader(AssetDatabase& db, const LoadRequest& request, Arena& arena)
        : _db(db), _arena(arena), _context(db, _reader), _reader(request.displayName, &_context) {}

    json::Reader& reader() { return _reader; }
    FileContext& context() { return _context; }

    // Accepts 1 to 4294967295; 0 stays free to mean that no id was written.
    bool ReadId(Value v, uint32_t& id) {
        int64_t i;
        if (!json::Reader::GetInteger(v, i) || i < 1 || i > std::numeric_limits<uint32_t>::max())
            return _reader.Expected("a local id of 1 or more", v);
        id = uint32_t(i);
        return true;
    }

    // Finds the type before anything else, since the other members can only be read against it,
    // then builds a default prototype and overwrites the fields the file names. Fields left out
    // keep the values that construction gave them.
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
        const TypeInfo* type = _types.Find(typeName).type;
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
                // Declared with its type, so that Check can hold a reference to the component type
                // its field asks for.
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

    // Members may come in any order, so the ban on structural members in an instance waits until
    // the loop ends. With "layer": 3 before "template", the layer is read, its key is kept in
    // structural, and the error is then placed at that key.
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
                // A null type marks the id as an object's, which only object references may use.
                if (ok) _context.Declare(out.id, nullptr);
                break;
            case ObjectKey::Active:
                ok = value.GetBool(out.active) || _reader.Expected("true or false", value);
                // The has flags tell a written value from a default; for a template instance,
                // DescBuilder applies only the written ones.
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

    // Each element is made in place and then filled through a reference to it, which the reserve
    // keeps valid because the list does not move while it is read. The index is pushed as a
    // pointer part: the third component of the root object is /root/components/2. A list that
    // already has room is kept and added to.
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
    bool ReadTemplateInstance(Value value, ObjectDesc& out) {
        std::string_view path;
        if (!value.GetString(path)) return _reader.Expected("a template path", value);
        out.instanceOf = InstanceTemplate(_db, path, _reader);
        return out.instanceOf != nullptr;
    }

    AssetDatabase& _db;
    Arena& _arena; // the file's: prototypes live as long as the file
    FileContext _context;
    json::Reader _reader;
    TypeCache _types;
};

// Reads `member` of a template or scene file into `out`, then checks its local ids.
std::atomic<bool> gQuickReading{true};

void Clear(Template& t) {
    t.root = ObjectDesc();
}
void Clear(SceneFile& file) {
    file.objects = DescList<ObjectDesc>();
}

// Reads `member` of a template or scene file into `out`, then checks its local ids: by the quick
// reader, and where it gives up, by the checking reader from the start, for the first problem.
template <class Target, class Quick, class Fn>
bool ReadFile(AssetDatabase& db, const LoadRequest& request, ObjectView root, std::string_view member,
              Target& out, Quick&& quick, Fn&& read, std::string& error) {
    if (gQuickReading.load(std::memory_order_relaxed)) {
        QuickReader q(db, out.arena);
        q.context().Expect(root.after());
        // The quick pass only needs a yes or no; an id problem is found again and worded by the
        // checking reader below.
        FileContext::Problem unused;
        if (q.Top(root, member, [&](Value v) { return quick(q, v, out); }) && q.context().Check(unused))
            return true;
        Clear(out); // what was read stays in the arena until the file goes, which it now will
    }
    // Starts with an empty context, so ids declared in the quick attempt do not count as
    // duplicates.
    FileReader f(db, request, out.arena);
    if (!f.ReadTop(root, member, [&](Value v) { return read(f, v, out); })) {
        error = f.reader().error();
        return false;
    }
    FileContext::Problem problem;
    if (f.context().Check(problem)) return true;
    // Rare: read again into a scratch copy to learn where the events involved are.
    Target scratch;
    // Both passes run the same reading code over the same document, so an event gets the same
    // number in each. Suppose events 0 and 4 both declare id 5: the first pass returns at = 4 and
    // other = 0, and this pass notes the pointers where those two numbers come up.
    FileReader again(db, request, scratch.arena);
    // Must come before ReadTop, because a pointer can be taken only at the moment its event is
    // numbered.
    again.context().Capture(problem.at, problem.other);
    again.ReadTop(root, member, [&](Value v) { return read(again, v, scratch); });
    std::string message = problem.message;
    // Ends the message for a duplicate, as in "id 5 is already used at /root/id"; a bad reference
    // has no second event.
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

// Looks for a cycle before loading: if template A names B and B names A, A is still loading when B
// is read, and the error lands on the "template" member in B. A path that does not resolve goes on
// to LoadForReference, which settles the result.
std::shared_ptr<const Template> InstanceTemplate(AssetDatabase& db, std::string_view path,
                                                 json::Reader& reader) {
    std::string normalised, error;
    std::filesystem::path file;
    if (db.Resolve(path, normalised, file, error) && db.IsLoading(normalised)) {
        reader.Fail("template " + Quoted(path) + " contains itself");
        return nullptr;
    }
    auto r = db.LoadForReference(path, TypeOf<Template>());
    if (!r.asset) {
        // A complete error is already a whole line and passes through as it is; otherwise Fail
        // adds the place in this file.
        if (r.errorIsComplete)
            reader.FailLine(std::move(r.error));
        else
            reader.Fail(r.error);
        return nullptr;
    }
    // The cast relies on having asked for Template as the expected type.
    return std::static_pointer_cast<const Template>(r.asset);
}

bool DatabaseContext::LocalRef(int64_t, const TypeInfo*, Handle&, std::string& error) {
    error = "object and component references are only possible in scene and template files";
    return false;
}

// ReadFile looks at the flag once as it begins, so a file already being read is not affected.
void SetQuickReading(bool on) {
    gQuickReading.store(on, std::memory_order_relaxed);
}

// Whatever the quick lambda accepts, the checking one must read to the same result, or the outcome
// would depend on SetQuickReading.
bool ReadTemplate(AssetDatabase& db, const LoadRequest& request, ObjectView root, Template& out,
                  std::string& error) {
    return ReadFile(
        db, request, root, "root", out,
        [](QuickReader& q, Value v, Template& t) { return q.Object(v, t.root); },
        [](FileReader& f, Value v, Template& t) { return f.ReadObject(v, t.root); }, error);
}

// Works like a template, except that the target is an array: file.objects holds the roots, and
// their ids share one context, so references may cross from one root to another.
bool ReadSceneFile(AssetDatabase& db, const LoadRequest& request, ObjectView root, SceneFile& out,
                   std::string& error) {
    return ReadFile(
        db, request, root, "objects", out,
        [](QuickReader& q, Value v, SceneFile& file) { return q.Objects(v, file.objects); },
        [](FileReader& f, Value v, SceneFile& file) {
            return f.ReadArray(v, file.objects, [&](Value e, ObjectDesc& o) { return f.ReadObject(e, o); });
        },
        error);
}

} // namespace platform::assets_detail
