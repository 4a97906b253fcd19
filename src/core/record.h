#pragma once
// A record value of any registered type, for operations that handle records they do not know
// (the store loads and saves whatever record its owners hand it).
#include "platform/reflect/type.h"

#include <memory>

namespace game {

class AnyRecord {
public:
    AnyRecord() = default;
    template <class T> static AnyRecord Of(T value) {
        AnyRecord r;
        r._type = &platform::TypeOf<T>();
        r._value = std::make_shared<T>(std::move(value));
        return r;
    }
    // A default instance of `type` (the initial values of its fields).
    static AnyRecord Make(const platform::TypeInfo& type) {
        AnyRecord r;
        r._type = &type;
        r._value = std::shared_ptr<void>(type.create(), type.destroy);
        return r;
    }

    explicit operator bool() const { return _value != nullptr; }
    const platform::TypeInfo* type() const { return _type; }
    const void* data() const { return _value.get(); }
    void* data() { return _value.get(); }
    template <class T> const T* As() const {
        return _value && _type == &platform::TypeOf<T>() ? static_cast<const T*>(_value.get()) : nullptr;
    }

private:
    const platform::TypeInfo* _type = nullptr;
    std::shared_ptr<void> _value;
};

} // namespace game
