#pragma once
// Field value types. Each member type maps to one FieldCodec: a kind plus, for containers,
// references and enums, a few functions made from the template. The JSON reader and writer and the
// field copier switch on the kind, so none of them is a template and no JSON library shows here.
#include "platform/math/math_types.h"
#include "platform/reflect/asset.h"
#include "platform/scene/handle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

struct TypeInfo;
class Component;
class Object;
template <class T> const TypeInfo& TypeOf();

enum class ValueKind : uint8_t {
    Bool,
    Int32,
    UInt32,
    Int64,
    Float,
    Double,
    String,
    Vec2,
    Vec3,
    Vec4, // also Color (the same C++ type): [r,g,b], [r,g,b,a], "#RRGGBB" or "#RRGGBBAA" are read
    Quat, // JSON: Euler degrees [pitch, yaw, roll]
    Enum,
    Record,       // nested record by value
    Vector,       // std::vector<element>
    Map,          // std::map<std::string, element>
    AssetRef,     // AssetRef<T>: path text or null
    ObjectRef,    // Ref<Object>: local id or null
    ComponentRef, // Ref<T>, T a component type: local id or null
};

struct FieldCodec {
    ValueKind kind;
    const TypeInfo& (*type)() = nullptr; // Enum, Record, AssetRef and ComponentRef: the value's type
    const FieldCodec* element = nullptr; // Vector and Map
    void (*assign)(void* dst, const void* src) = nullptr;

    // Enum
    int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int64_t) = nullptr;
    // Vector
    std::size_t (*count)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;
    // Map
    void (*clear)(void*) = nullptr;
    void* (*insert)(void*, const std::string& key) = nullptr; // the (new or existing) value
    void (*forEach)(const void*, void* ctx, void (*fn)(void* ctx, const std::string&, const void*)) = nullptr;
    // AssetRef
    const Asset* (*getAsset)(const void*) = nullptr;
    bool (*setAsset)(void*, const std::shared_ptr<const Asset>&) = nullptr; // false: not a T
    // ObjectRef / ComponentRef
    Handle (*getHandle)(const void*) = nullptr;
    void (*setHandle)(void*, Handle) = nullptr;
};

// True when values of this codec hold object or component references (copies must remap them).
bool CodecHasRefs(const FieldCodec& codec);

namespace codec_detail {
template <class M> void Assign(void* d, const void* s) {
    *static_cast<M*>(d) = *static_cast<const M*>(s);
}

template <class M> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Element = E; };
template <class M> struct IsMap : std::false_type {};
template <class V, class C, class A> struct IsMap<std::map<std::string, V, C, A>> : std::true_type {
    using Element = V;
};
template <class M> struct IsAssetRef : std::false_type {};
template <class T> struct IsAssetRef<std::shared_ptr<const T>> : std::true_type { using Target = T; };
template <class M> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

template <ValueKind K> const FieldCodec* Plain(void (*assign)(void*, const void*)) {
    static const FieldCodec c{K, nullptr, nullptr, assign};
    return &c;
}
} // namespace codec_detail

// The codec of member type M. A type with no codec fails to compile here.
template <class M> const FieldCodec* CodecFor() {
    using namespace codec_detail;
    if constexpr (std::is_same_v<M, bool>)
        return Plain<ValueKind::Bool>(&Assign<M>);
    else if constexpr (std::is_same_v<M, int32_t>)
        return Plain<ValueKind::Int32>(&Assign<M>);
    else if constexpr (std::is_same_v<M, uint32_t>)
        return Plain<ValueKind::UInt32>(&Assign<M>);
    else if constexpr (std::is_same_v<M, int64_t>)
        return Plain<ValueKind::Int64>(&Assign<M>);
    else if constexpr (std::is_same_v<M, float>)
        return Plain<ValueKind::Float>(&Assign<M>);
    else if constexpr (std::is_same_v<M, double>)
        return Plain<ValueKind::Double>(&Assign<M>);
    else if constexpr (std::is_same_v<M, std::string>)
        return Plain<ValueKind::String>(&Assign<M>);
    else if constexpr (std::is_same_v<M, Vec2>)
        return Plain<ValueKind::Vec2>(&Assign<M>);
    else if constexpr (std::is_same_v<M, Vec3>)
        return Plain<ValueKind::Vec3>(&Assign<M>);
    else if constexpr (std::is_same_v<M, Vec4>)
        return Plain<ValueKind::Vec4>(&Assign<M>);
    else if constexpr (std::is_same_v<M, Quat>)
        return Plain<ValueKind::Quat>(&Assign<M>);
    else if constexpr (std::is_enum_v<M>) {
        static const FieldCodec c = [] {
            FieldCodec f{ValueKind::Enum, &TypeOf<M>, nullptr, &Assign<M>};
            f.getEnum = [](const void* p) { return int64_t(*static_cast<const M*>(p)); };
            f.setEnum = [](void* p, int64_t v) { *static_cast<M*>(p) = static_cast<M>(v); };
            return f;
        }();
        return &c;
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        static_assert(!std::is_same_v<E, bool>,
                      "std::vector<bool> has no addressable elements: use a vector of int32_t");
        static const FieldCodec c = [] {
            FieldCodec f{ValueKind::Vector, nullptr, CodecFor<E>(), &Assign<M>};
            f.count = [](const void* p) { return static_cast<const M*>(p)->size(); };
            f.resize = [](void* p, std::size_t n) { static_cast<M*>(p)->resize(n); };
            f.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<M*>(p))[i]; };
            return f;
        }();
        return &c;
    } else if constexpr (IsMap<M>::value) {
        using E = typename IsMap<M>::Element;
        static const FieldCodec c = [] {
            FieldCodec f{ValueKind::Map, nullptr, CodecFor<E>(), &Assign<M>};
            f.clear = [](void* p) { static_cast<M*>(p)->clear(); };
            f.insert = [](void* p, const std::string& k) -> void* { return &(*static_cast<M*>(p))[k]; };
            f.forEach = [](const void* p, void* ctx, void (*fn)(void*, const std::string&, const void*)) {
                for (auto& [k, v] : *static_cast<const M*>(p))
                    fn(ctx, k, &v);
            };
            return f;
        }();
        return &c;
    } else if constexpr (IsAssetRef<M>::value) {
        using T = typename IsAssetRef<M>::Target;
        static_assert(std::is_base_of_v<Asset, T>, "AssetRef<T> needs T derived from platform::Asset");
        static const FieldCodec c = [] {
            FieldCodec f{ValueKind::AssetRef, &TypeOf<T>, nullptr, &Assign<M>};
            f.getAsset = [](const void* p) -> const Asset* { return static_cast<const M*>(p)->get(); };
            f.setAsset = [](void* p, const std::shared_ptr<const Asset>& a) {
                auto typed = std::dynamic_pointer_cast<const T>(a);
                if (a && !typed) return false;
                *static_cast<M*>(p) = std::move(typed);
                return true;
            };
            return f;
        }();
        return &c;
    } else if constexpr (IsRef<M>::value) {
        using T = typename IsRef<M>::Target;
        static const FieldCodec c = [] {
            constexpr bool toObject = std::is_same_v<T, Object>;
            FieldCodec f{toObject ? ValueKind::ObjectRef : ValueKind::ComponentRef, nullptr, nullptr,
                         &Assign<M>};
            if constexpr (!toObject) f.type = &TypeOf<T>;
            f.getHandle = [](const void* p) { return static_cast<const M*>(p)->handle(); };
            f.setHandle = [](void* p, Handle h) { *static_cast<M*>(p) = M::FromHandle(h); };
            return f;
        }();
        return &c;
    } else {
        static_assert(std::is_class_v<M>, "no field codec for this member type");
        static_assert(!std::is_base_of_v<Asset, M>, "assets are held through AssetRef<T>, not by value");
        static_assert(!std::is_base_of_v<Component, M>, "components are held through Ref<T>, not by value");
        static const FieldCodec c = [] {
            FieldCodec f{ValueKind::Record, &TypeOf<M>, nullptr, nullptr};
            if constexpr (std::is_copy_assignable_v<M>) f.assign = &Assign<M>;
            return f;
        }();
        return &c;
    }
}

} // namespace platform
