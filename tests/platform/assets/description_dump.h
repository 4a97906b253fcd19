/*
 * Walks a loaded description from its outermost objects down and appends what it finds to one
 * string. Each Of overload starts the walk; Object writes an object's own line, then its
 * components, then its children, while Fields and Value call each other to go through nested
 * records. The helpers append and never clear, so the order of the calls is the order of the text.
 * Dumps are compared whole, so a change in order or spacing here must apply to both sides.
 */
#pragma once
// Every value a template or scene file's description holds, as text: two descriptions are the same
// when their dumps are. Numbers are written exactly (hexadecimal floats), references as the local ids
// they hold, assets as their paths.
#include "platform/assets/assets.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/reflect.h"

#include <cstdio>
#include <string>

namespace description_dump {
using namespace platform;

// "%a" loses no digits, so two different finite values never give the same text, as rounded
// decimals might. A float is widened to double first, which is exact.
inline void Number(std::string& out, double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a ", d);
    out += buf;
}
// Callers pass the address of x and rely on the members that follow it lying next to each other in
// memory.
inline void Floats(std::string& out, const float* f, int n) {
    for (int i = 0; i < n; ++i)
        Number(out, f[i]);
}

// Declared ahead because Value needs it for records, and it needs Value for each field.
void Fields(std::string& out, const TypeInfo& type, const void* self);

// The codec's kind decides what `p` is cast to, so it must match the type actually stored there.
// Scalars end in a space, which keeps neighbours apart: 1 and 2 never read as 12.
inline void Value(std::string& out, const FieldCodec& c, const void* p) {
    switch (c.kind) {
    case ValueKind::Bool:
        out += *static_cast<const bool*>(p) ? "true " : "false ";
        return;
    case ValueKind::Int32:
        out += std::to_string(*static_cast<const int32_t*>(p)) + " ";
        return;
    case ValueKind::UInt32:
        out += std::to_string(*static_cast<const uint32_t*>(p)) + " ";
        return;
    case ValueKind::Int64:
        out += std::to_string(*static_cast<const int64_t*>(p)) + " ";
        return;
    case ValueKind::Float:
        return Number(out, *static_cast<const float*>(p));
    case ValueKind::Double:
        return Number(out, *static_cast<const double*>(p));
    case ValueKind::String:
        out += "\"" + *static_cast<const std::string*>(p) + "\" ";
        return;
    case ValueKind::Vec2:
        return Floats(out, &static_cast<const Vec2*>(p)->x, 2);
    case ValueKind::Vec3:
        return Floats(out, &static_cast<const Vec3*>(p)->x, 3);
    case ValueKind::Vec4:
        return Floats(out, &static_cast<const Vec4*>(p)->x, 4);
    // Copied out by name, w first, so the text does not depend on how Quat lays out its members.
    case ValueKind::Quat: {
        const Quat& q = *static_cast<const Quat*>(p);
        const float f[4] = {q.w, q.x, q.y, q.z};
        return Floats(out, f, 4);
    }
    // Read through the codec because the storage size of an enum depends on its type; the number
    // is written, not the name.
    case ValueKind::Enum:
        out += std::to_string(c.getEnum(p)) + " ";
        return;
    case ValueKind::Record:
        out += "{ ";
        Fields(out, c.type(), p);
        out += "} ";
        return;
    case ValueKind::Vector: {
        out += "[ ";
        void* v = const_cast<void*>(p); // `at` hands out mutable elements; nothing is written
        for (std::size_t i = 0, n = c.count(p); i < n; ++i)
            Value(out, *c.element, c.at(v, i));
        out += "] ";
        return;
    }
    // The callback captures nothing and gets its state through a void pointer, so the string and
    // the element codec travel in Ctx.
    case ValueKind::Map: {
        struct Ctx {
            std::string* out;
            const FieldCodec* element;
        } ctx{&out, c.element};
        out += "{ ";
        c.forEach(p, &ctx, [](void* x, const std::string& key, const void* value) {
            auto& k = *static_cast<Ctx*>(x);
            *k.out += key + ": ";
            Value(*k.out, *k.element, value);
        });
        out += "} ";
        return;
    }
    // The path is written and not the address, since two databases hold separate objects for the
    // same file.
    case ValueKind::AssetRef: {
        const Asset* a = c.getAsset(p);
        out += a ? "asset:" + a->path + " " : "null ";
        return;
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
        Handle h = c.getHandle(p);
        out += "ref:" + std::to_string(h.index) + "/" + std::to_string(h.generation) + " ";
        return;
    }
    }
}

inline void Fields(std::string& out, const TypeInfo& type, const void* self) {
    // Offsets count bytes from the start of the object, hence the cast to a char pointer before
    // adding.
    for (const FieldInfo& f : type.AllFields()) {
        out += f.name + "=";
        Value(out, *f.codec, static_cast<const char*>(self) + f.offset);
    }
}

// The five digits after "has=" stand for name, active, position, rotation and scale in that order:
// 10100 means name and position. Descriptions with equal values but different flags therefore
// still differ.
inline void Object(std::string& out, const ObjectDesc& o, int depth) {
    std::string indent(std::size_t(depth) * 2, ' ');
    out += indent + "object \"" + o.name + "\" id=" + std::to_string(o.id) +
           " active=" + (o.active ? "1" : "0") + " layer=" + std::to_string(o.layer) +
           " has=" + std::to_string(o.hasName) + std::to_string(o.hasActive) + std::to_string(o.hasPosition) +
           std::to_string(o.hasRotation) + std::to_string(o.hasScale) + " at ";
    Floats(out, &o.position.x, 3);
    const float r[4] = {o.rotation.w, o.rotation.x, o.rotation.y, o.rotation.z};
    Floats(out, r, 4);
    Floats(out, &o.scale.x, 3);
    // Only the template's path is written; its content is not followed.
    out += o.instanceOf ? "instance of " + o.instanceOf->path + "\n" : "\n";
    for (const ComponentDesc& c : o.components) {
        out += indent + "  " + c.type->name + " id=" + std::to_string(c.id) +
               " enabled=" + (c.enabled ? "1 " : "0 ");
        Fields(out, *c.type, c.prototype.get());
        out += "\n";
    }
    // Each level indents by two more spaces, so a child moved to another depth changes the dump.
    for (const ObjectDesc& child : o.children)
        Object(out, child, depth + 1);
}

inline std::string Of(const Template& t) {
    std::string out;
    Object(out, t.root, 0);
    return out;
}
// Outermost objects follow one another in file order at depth 0; a scene without objects gives an
// empty string.
inline std::string Of(const SceneFile& file) {
    std::string out;
    for (const ObjectDesc& o : file.objects)
        Object(out, o, 0);
    return out;
}

} // namespace description_dump
