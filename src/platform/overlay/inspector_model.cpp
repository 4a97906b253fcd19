/*
 * Turns a scene and its selected object into two flat lists of rows, where depth alone carries the
 * nesting. Refresh empties both lists, walks the object tree, then adds the selection's transform
 * and components. Registered fields pass through AddFields and AddValue, which call each other to
 * open nested records, vectors and maps. FormatFieldValue supplies the text, choosing its cast by
 * the codec's kind. Rows of component fields also keep raw pointers into the live components, so
 * after the scene or a container changes Refresh must run before those pointers are used.
 */
#include "platform/overlay/inspector_model.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <type_traits>

namespace platform {
namespace {

// Records may nest records; a self-containing chain is impossible by value, but a deep one would
// push the field list off the screen long before this.
constexpr int MaxDepth = 8;

// std::to_chars ignores the locale, so the decimal point is a dot everywhere. The buffer exceeds
// the longest 64-bit integer or shortest-form double, so the question mark is only a fallback.
template <class T> std::string Number(T v) {
    if constexpr (std::is_floating_point_v<T>)
        if (v == 0) v = 0; // no "-0"
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// Reads n floats in a row from v. Callers pass the address of x, which relies on the vector's
// members lying next to each other.
std::string Tuple(const float* v, int n) {
    std::string s = "(";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += Number(v[i]);
    }
    return s + ")";
}

// Euler angles come out of a quaternion with rounding noise (89.99999); thousandths of a degree are
// all a reader can use.
std::string Degrees(Quat q) {
    Vec3 e = EulerAngles(q);
    // 89.99999 is scaled to about 89999.99, rounded to 90000 and ends as 90. A tiny negative angle
    // rounds to minus zero, which Number prints as 0.
    for (int i = 0; i < 3; ++i)
        e[i] = std::round(e[i] * 1000.0f) / 1000.0f;
    return Tuple(&e.x, 3);
}

// Tells a reference that was never set from one whose target is gone: both lack an object, but
// only the first has a null handle.
std::string ObjectName(Handle h) {
    if (!h) return "none";
    const Object* o = Ref<Object>::FromHandle(h).Get();
    return o ? o->name() : "(destroyed)";
}

// Leaves address, component and enabled at their defaults; callers set them on the rows that need
// them.
InspectorFieldRow Row(InspectorFieldRow::Kind kind, int depth, std::string label, std::string value,
                      ValueKind valueKind) {
    InspectorFieldRow r;
    r.kind = kind;
    r.depth = depth;
    r.label = std::move(label);
    r.value = std::move(value);
    r.valueKind = valueKind;
    return r;
}

// The kinds AddValue opens into child rows. Its last branch takes whatever is neither Record nor
// Vector for a Map, so a kind added here needs a branch there.
bool IsGroup(ValueKind k) {
    return k == ValueKind::Record || k == ValueKind::Vector || k == ValueKind::Map;
}

} // namespace

// value must point at a live object of exactly the type codec.kind names, since the casts below
// are unchecked.
std::string FormatFieldValue(const FieldCodec& codec, const void* value) {
    switch (codec.kind) {
    case ValueKind::Bool:
        return *static_cast<const bool*>(value) ? "true" : "false";
    case ValueKind::Int32:
        return Number(*static_cast<const int32_t*>(value));
    case ValueKind::UInt32:
        return Number(*static_cast<const uint32_t*>(value));
    case ValueKind::Int64:
        return Number(*static_cast<const int64_t*>(value));
    case ValueKind::Float:
        return Number(*static_cast<const float*>(value));
    case ValueKind::Double:
        return Number(*static_cast<const double*>(value));
    case ValueKind::String:
        return "\"" + *static_cast<const std::string*>(value) + "\"";
    case ValueKind::Vec2:
        return Tuple(&static_cast<const Vec2*>(value)->x, 2);
    case ValueKind::Vec3:
        return Tuple(&static_cast<const Vec3*>(value)->x, 3);
    case ValueKind::Vec4:
        return Tuple(&static_cast<const Vec4*>(value)->x, 4);
    case ValueKind::Quat:
        return Degrees(*static_cast<const Quat*>(value));
    case ValueKind::Enum: {
        // The codec widens the enum to int64_t whatever its stored size. A value without a name,
        // or a codec without a type, is shown as its number.
        int64_t v = codec.getEnum(value);
        const char* name = codec.type ? codec.type().EnumName(v) : nullptr;
        return name ? std::string(name) : Number(v);
    }
    case ValueKind::AssetRef: {
        const Asset* a = codec.getAsset(value);
        if (!a) return "none";
        return a->path.empty() ? std::string("(in memory)") : a->path;
    }
    case ValueKind::ObjectRef:
        return ObjectName(codec.getHandle(value));
    case ValueKind::ComponentRef: {
        Handle h = codec.getHandle(value);
        if (!h) return "none";
        const Component* c = Ref<Component>::FromHandle(h).Get();
        return c ? c->object().name() + " (" + c->type().name + ")" : std::string("(destroyed)");
    }
    case ValueKind::Vector:
        return Number(codec.count(value)) + " entries";
    case ValueKind::Map: {
        std::size_t n = 0;
        // The entries are counted by visiting them. The callback captures nothing, so the counter
        // goes through the context pointer.
        codec.forEach(value, &n,
                      [](void* ctx, const std::string&, const void*) { ++*static_cast<std::size_t*>(ctx); });
        return Number(n) + " entries";
    }
    case ValueKind::Record:
        return codec.type ? codec.type().name : std::string();
    }
    return "?";
}

void InspectorModel::Refresh(const Scene& scene) {
    _objects.clear();
    _fields.clear();

    // A std::function so that the lambda can call itself. Parents are added before their children,
    // so a subtree is the run of deeper rows right after its root; the text output and the tree
    // view both depend on that order.
    std::function<void(const Object&, int)> visit = [&](const Object& o, int depth) {
        // Positional initialisation: the values must follow the member order of
        // InspectorObjectRow.
        _objects.push_back({o.handle(), depth, o.name(), o.activeSelf(), o.activeInHierarchy(),
                            o.destroyMarked(), !o.children().empty()});
        for (const Object* c : o.children())
            visit(*c, depth + 1);
    };
    for (const Object* root : scene.roots())
        visit(*root, 0);

    Object* o = _selected.Get();
    if (!o) {
        _selected = nullptr;
        return;
    }
    const Transform& t = o->transform();
    _fields.push_back(Row(InspectorFieldRow::Kind::Transform, 0, "Transform", {}, ValueKind::Record));
    // Copies of the transform's values, so these rows get no address and are shown as text without
    // an editing widget.
    Vec3 p = t.localPosition(), s = t.localScale();
    _fields.push_back(
        Row(InspectorFieldRow::Kind::Value, 1, "localPosition", Tuple(&p.x, 3), ValueKind::Vec3));
    _fields.push_back(
        Row(InspectorFieldRow::Kind::Value, 1, "localRotation", Degrees(t.localRotation()), ValueKind::Quat));
    _fields.push_back(Row(InspectorFieldRow::Kind::Value, 1, "localScale", Tuple(&s.x, 3), ValueKind::Vec3));

    for (const auto& c : o->components()) {
        const TypeInfo& type = c->type();
        InspectorFieldRow header =
            Row(InspectorFieldRow::Kind::Component, 0, type.name, {}, ValueKind::Record);
        // A handle and not a pointer, so the view can check that the component still exists before
        // it changes the enabled flag.
        header.component = c->handle();
        header.enabled = c->enabled();
        _fields.push_back(std::move(header));
        // Field offsets count from the registered type's own address, which for a component need
        // not be the Component base's.
        void* self = type.componentSelf ? type.componentSelf(c.get()) : nullptr;
        // A type without componentSelf gets its header row but no fields.
        if (self) AddFields(type, self, 1);
    }
}

// Fields without a codec are skipped. Offsets are in bytes, hence the char pointer; self must be
// the address the type's offsets count from.
void InspectorModel::AddFields(const TypeInfo& type, void* self, int depth) {
    for (const FieldInfo& f : type.AllFields())
        if (f.codec) AddValue(f.name, *f.codec, static_cast<char*>(self) + f.offset, depth);
}

// Adds the value's own row first and then, for a group, its parts one level deeper.
void InspectorModel::AddValue(std::string label, const FieldCodec& codec, void* value, int depth) {
    const bool group = IsGroup(codec.kind);
    InspectorFieldRow row = Row(group ? InspectorFieldRow::Kind::Group : InspectorFieldRow::Kind::Value,
                                depth, std::move(label), FormatFieldValue(codec, value), codec.kind);
    row.address = value;
    _fields.push_back(std::move(row));
    // A group at MaxDepth still gets its row but is not opened, so no row lies deeper than 8. This
    // also bounds the recursion.
    if (!group || depth >= MaxDepth) return;

    if (codec.kind == ValueKind::Record) {
        if (codec.type) AddFields(codec.type(), value, depth + 1);
    } else if (codec.kind == ValueKind::Vector) {
        // A vector of 40 gives rows [0] to [31] and then a row saying "8 more"; one of exactly 32
        // gets no extra row.
        const std::size_t n = codec.count(value);
        for (std::size_t i = 0; i < n && i < MaxListEntries; ++i)
            AddValue("[" + Number(i) + "]", *codec.element, codec.at(value, i), depth + 1);
        if (n > MaxListEntries)
            _fields.push_back(Row(InspectorFieldRow::Kind::Value, depth + 1, "...",
                                  Number(n - MaxListEntries) + " more", ValueKind::String));
    } else {
        // State for the map callback, which cannot capture. element and depth are the same for
        // each entry.
        struct Ctx {
            InspectorModel* model;
            const FieldCodec* element;
            int depth;
            int shown = 0, skipped = 0;
        } ctx{this, codec.element, depth + 1};
        codec.forEach(value, &ctx, [](void* p, const std::string& key, const void* v) {
            auto& c = *static_cast<Ctx*>(p);
            // The callback returns nothing and so cannot end the walk; entries past the limit are
            // only counted for the closing row.
            if (c.shown == MaxListEntries) {
                ++c.skipped;
                return;
            }
            ++c.shown;
            // forEach hands out const values; the map itself is the component's, so editing in place
            // is as safe as editing any other field.
            c.model->AddValue(key, *c.element, const_cast<void*>(v), c.depth);
        });
        if (ctx.skipped)
            _fields.push_back(Row(InspectorFieldRow::Kind::Value, depth + 1, "...",
                                  Number(ctx.skipped) + " more", ValueKind::String));
    }
}

std::string InspectorModel::ObjectsText() const {
    std::string s;
    for (const InspectorObjectRow& r : _objects) {
        s.append(static_cast<std::size_t>(r.depth) * 2, ' ');
        s += r.name;
        // Tests the object's own flag, so an active child of an inactive parent carries no mark.
        if (!r.activeSelf) s += " [inactive]";
        if (r.destroyMarked) s += " [destroyed]";
        s += '\n';
    }
    return s;
}

std::string InspectorModel::FieldsText() const {
    std::string s;
    for (const InspectorFieldRow& r : _fields) {
        s.append(static_cast<std::size_t>(r.depth) * 2, ' ');
        s += r.label;
        if (r.kind == InspectorFieldRow::Kind::Component && !r.enabled) s += " [disabled]";
        // Headers have no value and so no colon. An empty string field still prints, because its
        // value includes the quotes.
        if (!r.value.empty()) s += ": " + r.value;
        s += '\n';
    }
    return s;
}

} // namespace platform
