#pragma once
// How a type describes itself (TypeBuilder / EnumBuilder) and how TypeOf<T>() builds the TypeInfo
// from that description. Included by type.h; include "platform/reflect/reflect.h" to use.
#include "platform/reflect/codec.h"
#include "platform/reflect/type.h"

#include <new>
#include <string>
#include <typeinfo>
#include <utility>

namespace platform {

// The class name without namespaces or enclosing classes ("platform::Scene" -> "Scene").
std::string ShortTypeName(const std::type_info& type);

namespace reflect_detail {
// Byte offset of a member inside T, also for members declared in a base of T. The storage is never
// constructed: only addresses inside it are taken.
template <class T, class C, class M> std::size_t OffsetOf(M C::*member) {
    alignas(T) static unsigned char storage[sizeof(T)];
    T* p = reinterpret_cast<T*>(storage);
    return std::size_t(reinterpret_cast<const unsigned char*>(&(p->*member)) - storage);
}
template <class T, class B> std::size_t BaseOffset() {
    alignas(T) static unsigned char storage[sizeof(T)];
    T* p = reinterpret_cast<T*>(storage);
    return std::size_t(reinterpret_cast<const unsigned char*>(static_cast<B*>(p)) - storage);
}
} // namespace reflect_detail

template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    class FieldOptions {
      public:
        FieldOptions(TypeInfo& info, std::size_t index) : _info(info), _index(index) {}
        // Copied with the object but never written to or read from JSON.
        FieldOptions& RuntimeOnly() {
            _info.fields[_index].serialized = false;
            return *this;
        }
        // The sane span of every number in the field, inclusive; a value outside is a load error.
        FieldOptions& Range(double min, double max) {
            FieldInfo& f = _info.fields[_index];
            f.ranged = true;
            f.min = min;
            f.max = max;
            return *this;
        }
        // A reference the content must provide: null or absent is a load error naming the field.
        FieldOptions& Required() {
            _info.fields[_index].required = true;
            return *this;
        }

      private:
        TypeInfo& _info;
        std::size_t _index;
    };

    // A stored field; its default is the member initialiser. `member` may belong to a base of T.
    template <class C, class M> FieldOptions Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the described type");
        _info.fields.push_back(
            {std::move(name), reflect_detail::OffsetOf<T, C, M>(member), CodecFor<M>(), true});
        return FieldOptions(_info, _info.fields.size() - 1);
    }
    template <class C, class M> FieldOptions RuntimeField(std::string name, M C::*member) {
        return Field(std::move(name), member).RuntimeOnly();
    }

    // A named operation (animation events, button bindings, editor commands).
    template <class C> void Operation(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        _info.operations.push_back({std::move(name), [fn](void* self) { (static_cast<T*>(self)->*fn)(); }});
    }

    // Fields and operations of B come first and IsA(B) holds. B must be a C++ base of T.
    template <class B> void Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        _info.base = &TypeOf<B>();
        _baseOffset = reflect_detail::BaseOffset<T, B>();
    }

    // Overrides the registered name (the default is the class name without namespaces).
    void Name(std::string name) { _info.name = std::move(name); }

    // An event member: never stored or copied; each new instance gets the trace name
    // "TypeName.EventName" through the member's SetName(std::string), when it has one.
    template <class C, class E> void Event(std::string name, E C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        const TypeInfo* info = &_info;
        _info.instanceInit.push_back([member, info, name = std::move(name)](void* self) {
            auto& e = static_cast<T*>(self)->*member;
            if constexpr (requires { e.SetName(std::string()); }) e.SetName(info->name + "." + name);
        });
    }

    // Any other per-instance set-up that must run on every new instance.
    void OnInstance(std::function<void(T&)> fn) {
        _info.instanceInit.push_back([fn = std::move(fn)](void* self) { fn(*static_cast<T*>(self)); });
    }

    TypeInfo& info() { return _info; }
    std::size_t baseOffset() const { return _baseOffset; }

  private:
    TypeInfo& _info;
    std::size_t _baseOffset = 0;
};

// Enumerators by name:  void Describe(platform::EnumBuilder<MechStatus>& e) { e.Value("None",
// MechStatus::None); … } declared in the enum's namespace (found by argument-dependent lookup).
template <class E> class EnumBuilder {
  public:
    explicit EnumBuilder(TypeInfo& info) : _info(info) {}
    EnumBuilder& Value(std::string name, E value) {
        _info.enumerators.emplace_back(std::move(name), int64_t(value));
        return *this;
    }
    void Name(std::string name) { _info.name = std::move(name); }

  private:
    TypeInfo& _info;
};

namespace reflect_detail {
template <class T>
concept HasDescribe = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};
template <class E>
concept HasEnumDescribe = requires(EnumBuilder<E>& b) {
    Describe(b);
};

template <class T> const TypeInfo* BuildType() {
    auto* info = new TypeInfo(); // lives for the process: the registry and every codec point at it
    info->name = ShortTypeName(typeid(T));
    info->size = sizeof(T);
    info->align = alignof(T);
    std::size_t baseOffset = 0;
    if constexpr (std::is_enum_v<T>) {
        info->kind = TypeKind::Enum;
        if constexpr (HasEnumDescribe<T>) {
            EnumBuilder<T> b(*info);
            Describe(b);
        }
    } else {
        if constexpr (std::is_base_of_v<Asset, T>) {
            info->kind = TypeKind::Asset;
            info->assetSelf = [](void* p) -> Asset* { return static_cast<T*>(p); };
        }
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->create = [info]() -> void* {
                T* p = new T();
                InitInstance(*info, p);
                return p;
            };
            info->destroy = [](void* p) { delete static_cast<T*>(p); };
            info->construct = [](void* at) { InitInstance(TypeOf<T>(), ::new (at) T()); };
            info->destruct = [](void* p) { static_cast<T*>(p)->~T(); };
        }
        if constexpr (std::is_copy_assignable_v<T>)
            info->assign = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
        ExtraTypeInit<T>::Apply(*info);
        if constexpr (HasDescribe<T>) {
            TypeBuilder<T> b(*info);
            T::Describe(b);
            baseOffset = b.baseOffset();
        }
        if constexpr (requires(const T& t, std::string& e) { { t.Validate(e) } -> std::convertible_to<bool>; }) {
            info->validate = [](const void* self, std::string& e) { return static_cast<const T*>(self)->Validate(e); };
        } else if constexpr (requires(const T& t) { { t.Problem() } -> std::convertible_to<std::string>; }) {
            info->validate = [](const void* self, std::string& e) {
                e = static_cast<const T*>(self)->Problem();
                return e.empty();
            };
        }
        // Components and assets always descend from their root type, so a Ref<Component> or an
        // AssetRef<Asset> accepts any of them.
        if (!info->base) {
            if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>)
                info->base = &TypeOf<Component>(), baseOffset = BaseOffset<T, Component>();
            else if constexpr (std::is_base_of_v<Asset, T> && !std::is_same_v<Asset, T>)
                info->base = &TypeOf<Asset>(), baseOffset = BaseOffset<T, Asset>();
        }
    }
    info->Finish(baseOffset);
    TypeRegistry::Get().Add(info);
    return info;
}
} // namespace reflect_detail

template <class T> const TypeInfo& TypeOf() {
    using U = std::remove_cv_t<T>;
    static const TypeInfo* info = reflect_detail::BuildType<U>();
    return *info;
}

#define IRONSTRIDE_CONCAT_INNER(a, b) a##b
#define IRONSTRIDE_CONCAT(a, b) IRONSTRIDE_CONCAT_INNER(a, b)
// Makes T findable by name before main, for types of a program's own sources (tests). A library's
// types are registered by its one registration call instead: a static initialiser inside an archive
// runs only when the linker happens to keep its object file.
#define IRONSTRIDE_REGISTER(T)                                                                               \
    namespace {                                                                                              \
    [[maybe_unused]] const ::platform::TypeInfo& IRONSTRIDE_CONCAT(ironstrideRegistered_,                    \
                                                                   __COUNTER__) = ::platform::TypeOf<T>();   \
    }                                                                                                        \
    static_assert(true)

} // namespace platform
