/*
 * Reads objects, components and fields in one pass without keeping a pointer or wording errors.
 * The first value it does not accept makes it return false all the way up, after which the caller
 * discards the result and reads again with the checking reader; false therefore does not prove the
 * file wrong. Object calls itself for children and Component for components, and Component sends
 * plain fields to Field, which hands uncommon kinds to the general JSON reader. Local ids go into
 * the shared context and are checked by the caller afterwards.
 */
#include "platform/assets/quick_reader.h"

#include "platform/math/math.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace platform::assets_detail {
namespace {
using json::ArrayView;
using json::ObjectView;
using json::Value;

// A number as the checking reader takes it for a float: any number within float range.
[[gnu::always_inline]] inline bool FloatOf(Value v, float& out) {
    double d;
    // Written as a negated <= so that NaN fails too. The bound is tested on the double, before
    // narrowing: 1e39 is a valid double but too large for a float, and is refused.
    if (!v.GetDouble(d) || !(std::fabs(d) <= double(json::Reader::FloatMax))) return false;
    out = float(d);
    return true;
}

// A fresh description's name or a prototype's default text: appending to an empty string skips
// the general replace's checks, which cost more than copying a short name.
[[gnu::always_inline]] inline void SetText(std::string& dst, std::string_view s) {
    if (dst.empty())
        dst.append(s);
    else
        dst.assign(s);
}

// An array of exactly `count` numbers. A number is two tape words, so element i is at 2i.
[[gnu::always_inline]] inline bool FloatsOf(Value v, int count, float* out) {
    // The size is checked first, then the elements are reached by position instead of by walking.
    // For an array at tape index 10, element 2 sits at 10 + 1 + 4 = 15. The step of two holds only
    // for numbers, but a different element makes FloatOf fail before the next position is used.
    if (!v.IsArray() || !ArrayView(v).SizeIs(std::size_t(count))) return false;
    for (int i = 0; i < count; ++i)
        if (!FloatOf(Value(v.tape(), v.index() + 1 + 2 * std::size_t(i)), out[i])) return false;
    return true;
}

// Every element of `a` a number (N = 1) or an array of N numbers, into `out` one after the other.
template <int N> bool FloatElements(ArrayView a, float* out) {
    for (Value x : a) {
        if (!(N == 1 ? FloatOf(x, *out) : FloatsOf(x, N, out))) return false;
        out += N;
    }
    return true;
}

// Tries GetInt64 first, then GetInteger, the test the checking reader uses, so an id that only the
// second accepts does not end the quick read.
[[gnu::always_inline]] inline bool LocalIdOf(Value v, uint32_t& id) {
    int64_t i;
    if (!(v.GetInt64(i) || json::Reader::GetInteger(v, i)) || i < 1 ||
        i > std::numeric_limits<uint32_t>::max())
        return false;
    id = uint32_t(i);
    return true;
}

// Bytes between elements of a std::vector of this kind, 0 where the element type is not fixed by
// its kind (enums, records, containers, references).
std::size_t StrideOf(ValueKind kind) {
    switch (kind) {
    case ValueKind::Int32:
    case ValueKind::UInt32:
        return sizeof(int32_t);
    case ValueKind::Int64:
        return sizeof(int64_t);
    case ValueKind::Float:
        return sizeof(float);
    case ValueKind::Double:
        return sizeof(double);
    case ValueKind::String:
        return sizeof(std::string);
    case ValueKind::Vec2:
        return sizeof(Vec2);
    case ValueKind::Vec3:
        return sizeof(Vec3);
    case ValueKind::Vec4:
        return sizeof(Vec4);
    case ValueKind::Quat:
        return sizeof(Quat);
    default:
        // Vector then asks for the address of each element. Bool ends here as well:
        // std::vector<bool> packs its elements, so they have no byte stride.
        return 0;
    }
}
} // namespace

// Handles the common kinds directly. A break passes the value to the reader's general ReadValue,
// while return false ends the quick read of the whole file. An Int32 given 3000000000 is above
// 2147483647, so it takes the break and ReadValue decides.
bool QuickReader::Field(const FieldCodec& c, Value v, void* dst) {
    switch (c.kind) {
    case ValueKind::Float:
        return FloatOf(v, *static_cast<float*>(dst));
    case ValueKind::Bool:
        return v.GetBool(*static_cast<bool*>(dst));
    case ValueKind::Int32: {
        int64_t i;
        if (!v.GetInt64(i) || i < std::numeric_limits<int32_t>::min() ||
            i > std::numeric_limits<int32_t>::max())
            break;
        *static_cast<int32_t*>(dst) = int32_t(i);
        return true;
    }
    case ValueKind::Double:
        return v.GetDouble(*static_cast<double*>(dst));
    case ValueKind::String: {
        std::string_view s;
        if (!v.GetString(s)) return false;
        SetText(*static_cast<std::string*>(dst), s);
        return true;
    }
    case ValueKind::Vec2:
        return FloatsOf(v, 2, &static_cast<Vec2*>(dst)->x);
    case ValueKind::Vec3:
        return FloatsOf(v, 3, &static_cast<Vec3*>(dst)->x);
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
        if (v.IsNull()) {
            c.setHandle(dst, {});
            return true;
        }
        int64_t id;
        if (!v.GetInt64(id)) break;
        Handle h;
        // The target may be declared later in the file, so this only records the use and gets a
        // handle holding the local id; Check tests it at the end and instantiation replaces it.
        if (!_context.LocalRef(id, c.kind == ValueKind::ComponentRef ? &c.type() : nullptr, h, _refError))
            return false;
        c.setHandle(dst, h);
        return true;
    }
    case ValueKind::Vector:
        return Vector(c, v, dst);
    default:
        break;
    }
    return _reader.ReadValue(c, v, dst);
}

bool QuickReader::Vector(const FieldCodec& c, Value v, void* dst) {
    if (!v.IsArray()) return false;
    ArrayView a(v);
    std::size_t n = a.size();
    // Resized before any address is taken, since growing could move the storage; the early return
    // keeps at(dst, 0) from being asked of an empty list.
    c.resize(dst, n);
    if (n == 0) return true;
    const FieldCodec& element = *c.element;
    // Numbers and fixed-length arrays of them (routes, curves) straight into the storage.
    switch (element.kind) {
    case ValueKind::Float:
        return FloatElements<1>(a, static_cast<float*>(c.at(dst, 0)));
    case ValueKind::Vec2:
        // The elements are written as one run of floats, which relies on Vec2 and Vec3 being
        // nothing but their floats in order.
        return FloatElements<2>(a, &static_cast<Vec2*>(c.at(dst, 0))->x);
    case ValueKind::Vec3:
        return FloatElements<3>(a, &static_cast<Vec3*>(c.at(dst, 0))->x);
    default:
        break;
    }
    std::size_t i = 0;
    if (std::size_t stride = StrideOf(element.kind)) {
        auto* at = static_cast<char*>(c.at(dst, 0)); // the elements are contiguous
        for (Value x : a)
            if (!Field(element, x, at + stride * i++)) return false;
    } else {
        for (Value x : a)
            if (!Field(element, x, c.at(dst, i++))) return false;
    }
    return true;
}

bool QuickReader::Component(Value v, ComponentDesc& out) {
    if (!v.IsObject()) return false;
    ObjectView o(v);
    Value typeValue;
    auto first = o.begin();
    if (first != o.end() && Is((*first).key, "$type"))
        typeValue = (*first).value;
    else if (!o.Find("$type", typeValue))
        return false;
    std::string_view typeName;
    if (!typeValue.GetString(typeName)) return false;
    const TypeCache::Entry& entry = _types.Find(typeName);
    const TypeInfo* type = entry.type;
    if (!type || type->kind != TypeKind::Component || !type->create || !type->createComponent) return false;

    out.type = type;
    void* self = _arena.Allocate(type->size, type->align);
    type->construct(self);
    out.prototype = std::unique_ptr<void, ComponentDesc::Deleter>(self, ComponentDesc::Deleter{type, true});
    const std::vector<FieldInfo>& fields = type->AllFields();
    // Index of the field expected next. With fields a, b, c and a file that writes a and c, a
    // matches at 0; c fails against b, is found by name at 2, and the cursor moves on to 3. A type
    // with a field called "id" or the like skips this shortcut, since that name means the
    // component's own member.
    std::size_t cursor = 0;
    for (ObjectView::Member member : o) {
        std::string_view key = member.key;
        const FieldInfo* f;
        // Members written in declared order cost one comparison each.
        if (cursor < fields.size() && fields[cursor].name.size() == key.size() &&
            json::SameBytes(fields[cursor].name.data(), key.data(), key.size()) && !entry.fieldLikeMember) {
            f = &fields[cursor];
        } else {
            switch (ComponentKeyOf(key)) {
            case ComponentKey::Type:
                // The continue also skips ++cursor, so the component's own members between fields
                // do not upset the expected order.
                continue;
            case ComponentKey::Id:
                if (!LocalIdOf(member.value, out.id)) return false;
                _context.Declare(out.id, type);
                continue;
            case ComponentKey::Enabled:
                if (!member.value.GetBool(out.enabled)) return false;
                continue;
            case ComponentKey::Field:
                f = type->FindField(key);
                if (!f) return false;
                // Relies on FindField returning a pointer into the same vector that AllFields
                // gives.
                cursor = std::size_t(f - fields.data());
                break;
            }
        }
        ++cursor;
        if (!f->serialized) return false;
        bool ok = f->ranged ? _reader.ReadField(*f, member.value, self)
                            : Field(*f->codec, member.value, static_cast<char*>(self) + f->offset);
        if (!ok) return false;
    }
    return !entry.hasRequired || _reader.CheckRequired(*type, self);
}

bool QuickReader::Object(Value v, ObjectDesc& out) {
    if (!v.IsObject()) return false;
    bool instance = false, structural = false; // structural: a member a template instance may not have
    for (ObjectView::Member member : ObjectView(v)) {
        Value value = member.value;
        switch (ObjectKeyOf(member.key)) {
        case ObjectKey::Template: {
            std::string_view path;
            if (!value.GetString(path)) return false;
            instance = true;
            // An error put on _reader here goes no further; the checking reader asks for the
            // template again and reports it.
            out.instanceOf = InstanceTemplate(_db, path, _reader);
            if (!out.instanceOf) return false;
            break;
        }
        case ObjectKey::Name: {
            std::string_view s;
            if (!value.GetString(s)) return false;
            SetText(out.name, s);
            out.hasName = true;
            break;
        }
        case ObjectKey::Id:
            if (!LocalIdOf(value, out.id)) return false;
            _context.Declare(out.id, nullptr);
            break;
        case ObjectKey::Active:
            if (!value.GetBool(out.active)) return false;
            out.hasActive = true;
            break;
        case ObjectKey::Position:
            if (!FloatsOf(value, 3, &out.position.x)) return false;
            out.hasPosition = true;
            break;
        case ObjectKey::Rotation: {
            Vec3 degrees;
            if (!FloatsOf(value, 3, &degrees.x)) return false;
            out.rotation = Euler(degrees);
            out.hasRotation = true;
            break;
        }
        case ObjectKey::Scale:
            if (!FloatsOf(value, 3, &out.scale.x)) return false;
            out.hasScale = true;
            break;
        case ObjectKey::Layer: {
            int64_t layer;
            if (!json::Reader::GetInteger(value, layer) || layer < 0 || layer > 31) return false;
            out.layer = int(layer);
            structural = true;
            break;
        }
        case ObjectKey::Components:
            structural = true;
            if (!Array(value, out.components, [&](Value e, ComponentDesc& c) { return Component(e, c); }))
                return false;
            break;
        case ObjectKey::Children:
            structural = true;
            if (!Array(value, out.children, [&](Value e, ObjectDesc& c) { return Object(e, c); }))
                return false;
            break;
        case ObjectKey::Unknown:
            return false;
        }
    }
    // Decided after the loop, as "template" may come after "children".
    return !(instance && structural);
}

bool QuickReader::Objects(Value v, DescList<ObjectDesc>& out) {
    return Array(v, out, [&](Value e, ObjectDesc& o) { return Object(e, o); });
}

// The callback holds a reference to the newest element while it reads nested members, so the list
// must not move: the reserve makes room for the whole array first. A list already in this arena is
// kept, and a key written twice adds to it.
template <class T, class Fn> bool QuickReader::Array(Value v, DescList<T>& out, Fn&& each) {
    if (!v.IsArray()) return false;
    ArrayView a(v);
    // Sized once from the parser's count, in the file's arena: no list grows while reading.
    if (out.get_allocator().arena() != &_arena) out = DescList<T>(ArenaAllocator<T>(&_arena));
    out.reserve(out.size() + a.size());
    for (Value e : a) {
        // Object descriptions receive the arena when made, for the lists they hold; component
        // descriptions take no arena.
        if constexpr (std::is_same_v<T, ObjectDesc>)
            out.emplace_back(&_arena);
        else
            out.emplace_back();
        if (!each(e, out.back())) return false;
    }
    return true;
}

} // namespace platform::assets_detail
