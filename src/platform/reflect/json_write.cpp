#include "platform/math/math.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {
using Json = nlohmann::ordered_json; // keeps members in insertion order: fields in declared order

// The shortest decimal that reads back as the same float, so 0.3f is written 0.3, not
// 0.30000001192092896.
double ShortFloat(float f) {
    if (!std::isfinite(f)) return 0.0; // JSON has no inf/nan
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

Json Floats(const float* v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i)
        a.push_back(ShortFloat(v[i]));
    return a;
}

Json WriteFields(const TypeInfo& type, const void* self);

Json WriteValue(const FieldCodec& c, const void* p) {
    switch (c.kind) {
    case ValueKind::Bool:
        return *static_cast<const bool*>(p);
    case ValueKind::Int32:
        return *static_cast<const int32_t*>(p);
    case ValueKind::UInt32:
        return *static_cast<const uint32_t*>(p);
    case ValueKind::Int64:
        return *static_cast<const int64_t*>(p);
    case ValueKind::Float:
        return ShortFloat(*static_cast<const float*>(p));
    case ValueKind::Double: {
        double d = *static_cast<const double*>(p);
        return std::isfinite(d) ? d : 0.0;
    }
    case ValueKind::String:
        return *static_cast<const std::string*>(p);
    case ValueKind::Vec2:
        return Floats(&static_cast<const Vec2*>(p)->x, 2);
    case ValueKind::Vec3:
        return Floats(&static_cast<const Vec3*>(p)->x, 3);
    case ValueKind::Vec4:
        return Floats(&static_cast<const Vec4*>(p)->x, 4);
    case ValueKind::Quat: {
        // Degrees rounded to 1e-4: the conversion's float noise (29.999998) is not content.
        Vec3 e = EulerAngles(*static_cast<const Quat*>(p));
        for (int i = 0; i < 3; ++i) {
            e[i] = std::round(e[i] * 1e4f) / 1e4f;
            if (e[i] >= 360.0f) e[i] -= 360.0f;
        }
        return Floats(&e.x, 3);
    }
    case ValueKind::Enum: {
        int64_t v = c.getEnum(p);
        if (const char* name = c.type().EnumName(v)) return name;
        return v;
    }
    case ValueKind::Record:
        return WriteFields(c.type(), p);
    case ValueKind::Vector: {
        Json a = Json::array();
        auto* s = const_cast<void*>(p); // `at` is shared with the reader; nothing is written through it
        for (std::size_t i = 0, n = c.count(p); i < n; ++i)
            a.push_back(WriteValue(*c.element, c.at(s, i)));
        return a;
    }
    case ValueKind::Map: {
        Json o = Json::object();
        struct Ctx {
            Json* o;
            const FieldCodec* e;
        } ctx{&o, c.element};
        c.forEach(p, &ctx, [](void* x, const std::string& k, const void* v) {
            auto& cx = *static_cast<Ctx*>(x);
            (*cx.o)[k] = WriteValue(*cx.e, v);
        });
        return o;
    }
    case ValueKind::AssetRef: {
        const Asset* a = c.getAsset(p);
        if (!a || a->path.empty()) return nullptr; // in-memory assets have no path to point at
        return a->path;
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
        return nullptr; // local ids exist only inside scene and template files
    }
    return nullptr;
}

Json WriteFields(const TypeInfo& type, const void* self) {
    Json o = Json::object();
    const auto* base = static_cast<const char*>(self);
    for (const FieldInfo& f : type.AllFields())
        if (f.serialized) o[f.name] = WriteValue(*f.codec, base + f.offset);
    return o;
}
} // namespace

std::string ToJson(const TypeInfo& type, const void* self, int indent) {
    return WriteFields(type, self).dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace platform
