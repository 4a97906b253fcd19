#include "platform/assets/object_reader.h"

#include <limits>
#include <unordered_map>

namespace platform::assets_detail {
namespace {
using simdjson::dom::element;

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
std::string Quoted(std::string_view s) {
    std::string q;
    q.reserve(s.size() + 2);
    q += '"';
    q += s;
    q += '"';
    return q;
}

const char* KindName(TypeKind k) {
    switch (k) {
    case TypeKind::Record: return "a record type";
    case TypeKind::Component: return "a component type";
    case TypeKind::Asset: return "an asset type";
    case TypeKind::Enum: return "an enum type";
    }
    return "a type";
}

// Local ids of one file: declared by objects and components, used by reference fields anywhere in
// the file (before or after the declaration), checked once the whole file is read.
class FileContext : public DatabaseContext {
public:
    using DatabaseContext::DatabaseContext;

    bool LocalRef(int64_t id, const TypeInfo* componentType, std::string_view pointer, Handle& out,
                  std::string& error) override {
        if (id < 1 || id > std::numeric_limits<uint32_t>::max()) {
            error = "expected a local id of 1 or more, found " + std::to_string(id);
            return false;
        }
        _uses.push_back({uint32_t(id), componentType, std::string(pointer)});
        out = LocalHandle(uint32_t(id));
        return true;
    }

    bool Declare(json::Reader& r, uint32_t id, const TypeInfo* componentType, const std::string& pointer) {
        auto [it, added] = _ids.emplace(id, Target{componentType, pointer});
        if (!added)
            return r.FailAt(pointer + "/id", "id " + std::to_string(id) + " is already used by " +
                                                 (it->second.pointer.empty() ? "another" : it->second.pointer));
        return true;
    }

    bool Check(json::Reader& r) const {
        for (const Use& u : _uses) {
            auto it = _ids.find(u.id);
            std::string wanted = u.componentType ? "the id of a " + u.componentType->name + " component"
                                                 : std::string("the id of an object");
            if (it == _ids.end())
                return r.FailAt(u.pointer, "expected " + wanted + ", found " + std::to_string(u.id) +
                                               ", which no object or component in this file has");
            const Target& t = it->second;
            bool ok = u.componentType ? t.type && t.type->IsA(*u.componentType) : t.type == nullptr;
            if (!ok)
                return r.FailAt(u.pointer, "expected " + wanted + ", found " + std::to_string(u.id) + ", which is " +
                                               (t.type ? "a " + t.type->name + " component" : std::string("an object")));
        }
        return true;
    }

private:
    struct Target {
        const TypeInfo* type; // null: an object
        std::string pointer;
    };
    struct Use {
        uint32_t id;
        const TypeInfo* componentType;
        std::string pointer;
    };
    std::unordered_map<uint32_t, Target> _ids;
    std::vector<Use> _uses;
};

class FileReader {
public:
    FileReader(AssetDatabase& db, const LoadRequest& request)
        : _db(db), _context(db), _reader(request.displayName, &_context) {}

    json::Reader& reader() { return _reader; }
    FileContext& context() { return _context; }

    bool ReadId(element v, uint32_t& id) {
        int64_t i;
        if (!json::Reader::GetInteger(v, i) || i < 1 || i > std::numeric_limits<uint32_t>::max())
            return _reader.Expected("a local id of 1 or more", v);
        id = uint32_t(i);
        return true;
    }

    bool ReadComponent(element v, ComponentDesc& out) {
        simdjson::dom::object o;
        if (v.get_object().get(o)) return _reader.Expected("a component object with \"$type\"", v);
        element typeValue;
        std::string_view typeName;
        if (o["$type"].get(typeValue)) return _reader.FailAt(_reader.pointer() + "/$type", "missing: expected a component type name");
        _reader.Push("$type");
        if (typeValue.get_string().get(typeName)) return _reader.Expected("a component type name", typeValue);
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) return _reader.Fail("unknown component type " + Quoted(typeName));
        if (type->kind != TypeKind::Component)
            return _reader.Fail("expected a component type, found " + Quoted(typeName) + " (" + KindName(type->kind) + ")");
        if (!type->create || !type->createComponent)
            return _reader.Fail("component type " + Quoted(typeName) + " cannot be created (no default constructor)");
        _reader.Pop();

        out.type = type;
        out.prototype = std::unique_ptr<void, ComponentDesc::Deleter>(type->create(), ComponentDesc::Deleter{type});
        element x;
        if (!o["id"].get(x)) {
            _reader.Push("id");
            bool ok = ReadId(x, out.id);
            _reader.Pop();
            if (!ok || !_context.Declare(_reader, out.id, type, _reader.pointer())) return false;
        }
        if (!o["enabled"].get(x)) {
            _reader.Push("enabled");
            bool ok = !x.get_bool().get(out.enabled) || _reader.Expected("true or false", x);
            _reader.Pop();
            if (!ok) return false;
        }
        return _reader.ReadFields(*type, o, out.prototype.get(), {"$type", "id", "enabled"});
    }

    bool ReadObject(element v, ObjectDesc& out) {
        simdjson::dom::object o;
        if (v.get_object().get(o)) return _reader.Expected("an object", v);
        element ignored;
        bool instance = !o["template"].get(ignored);
        std::string objectPointer = _reader.pointer();
        for (auto member : o) {
            std::string_view key = member.key;
            element value = member.value;
            _reader.Push(key);
            bool ok = true;
            if (key == "template") {
                ok = ReadTemplateInstance(value, out);
            } else if (key == "name") {
                std::string_view s;
                ok = !value.get_string().get(s) || _reader.Expected("a string", value);
                if (ok) out.name.assign(s), out.hasName = true;
            } else if (key == "id") {
                ok = ReadId(value, out.id);
            } else if (key == "active") {
                ok = !value.get_bool().get(out.active) || _reader.Expected("true or false", value);
                out.hasActive = true;
            } else if (key == "position") {
                ok = _reader.ReadNumbers(value, 3, &out.position.x, "an array of 3 numbers");
                out.hasPosition = true;
            } else if (key == "rotation") {
                Vec3 degrees;
                ok = _reader.ReadNumbers(value, 3, &degrees.x, "Euler angles [pitch, yaw, roll] in degrees");
                out.rotation = Euler(degrees);
                out.hasRotation = true;
            } else if (key == "scale") {
                ok = _reader.ReadNumbers(value, 3, &out.scale.x, "an array of 3 numbers");
                out.hasScale = true;
            } else if (instance && (key == "layer" || key == "components" || key == "children")) {
                ok = _reader.Fail("a template instance sets only name, id, active, position, rotation and scale");
            } else if (key == "layer") {
                int64_t layer;
                ok = (json::Reader::GetInteger(value, layer) && layer >= 0 && layer <= 31) ||
                     _reader.Expected("a layer number from 0 to 31", value);
                if (ok) out.layer = int(layer);
            } else if (key == "components") {
                ok = ReadArray(value, [&](element e, std::size_t) {
                    out.components.emplace_back();
                    return ReadComponent(e, out.components.back());
                });
            } else if (key == "children") {
                ok = ReadArray(value, [&](element e, std::size_t) {
                    out.children.emplace_back();
                    return ReadObject(e, out.children.back());
                });
            } else {
                ok = _reader.Fail("unknown member of an object (expected name, id, active, layer, position, rotation, "
                                  "scale, components, children or template)");
            }
            _reader.Pop();
            if (!ok) return false;
        }
        if (out.id && !_context.Declare(_reader, out.id, nullptr, objectPointer)) return false;
        return true;
    }

    template <class Fn> bool ReadArray(element v, Fn&& each) {
        simdjson::dom::array a;
        if (v.get_array().get(a)) return _reader.Expected("an array", v);
        std::size_t i = 0;
        for (element e : a) {
            _reader.Push(i);
            bool ok = each(e, i);
            _reader.Pop();
            if (!ok) return false;
            ++i;
        }
        return true;
    }

    // The top-level members of a template or scene file: "$type" and exactly the one named here.
    template <class Fn> bool ReadTop(simdjson::dom::object root, std::string_view member, Fn&& read) {
        bool seen = false;
        for (auto m : root) {
            if (m.key == "$type") continue;
            _reader.Push(m.key);
            bool ok = m.key == member ? read(m.value) : _reader.Fail("unknown member (expected " + Quoted(member) + ")");
            _reader.Pop();
            if (!ok) return false;
            seen |= m.key == member;
        }
        if (!seen) {
            std::string pointer = "/";
            pointer += member;
            return _reader.FailAt(pointer, "missing");
        }
        return _context.Check(_reader);
    }

private:
    bool ReadTemplateInstance(element value, ObjectDesc& out) {
        std::string_view path;
        if (value.get_string().get(path)) return _reader.Expected("a template path", value);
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
    FileContext _context;
    json::Reader _reader;
};
} // namespace

JsonReadContext::AssetResult DatabaseContext::LoadAsset(std::string_view path, const TypeInfo& expected) {
    auto r = _db.LoadForReference(path, expected);
    return {std::move(r.asset), std::move(r.error), r.errorIsComplete};
}

bool DatabaseContext::LocalRef(int64_t, const TypeInfo*, std::string_view, Handle&, std::string& error) {
    error = "object and component references are only possible in scene and template files";
    return false;
}

bool ReadTemplate(AssetDatabase& db, const LoadRequest& request, simdjson::dom::object root, Template& out,
                  std::string& error) {
    FileReader f(db, request);
    bool ok = f.ReadTop(root, "root", [&](element v) { return f.ReadObject(v, out.root); });
    if (!ok) error = f.reader().error();
    return ok;
}

bool ReadSceneFile(AssetDatabase& db, const LoadRequest& request, simdjson::dom::object root, SceneFile& out,
                   std::string& error) {
    FileReader f(db, request);
    bool ok = f.ReadTop(root, "objects", [&](element v) {
        return f.ReadArray(v, [&](element e, std::size_t) {
            out.objects.emplace_back();
            return f.ReadObject(e, out.objects.back());
        });
    });
    if (!ok) error = f.reader().error();
    return ok;
}

} // namespace platform::assets_detail
