/*
 * Copies a described value from one block of memory to another of the same type, using the offsets
 * and codecs in its field table. CopyFields walks the fields; CopyValue assigns a value whole
 * where it can and otherwise descends into containers and records until it reaches the handles to
 * remap. Records lead back into CopyFields.
 */
#include "platform/reflect/copy.h"

#include "platform/reflect/codec.h"

namespace platform {
namespace {

void CopyValue(const FieldCodec& c, const void* src, void* dst, const RemapTable* remap) {
    // Values without references copy as plain C++ values (one assignment for a whole vector).
    if (c.assign && (!remap || !CodecHasRefs(c))) {
        c.assign(dst, src);
        return;
    }
    switch (c.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
        Handle h = c.getHandle(src);
        c.setHandle(dst, remap ? remap->Find(h) : h);
        return;
    }
    case ValueKind::Vector: {
        std::size_t n = c.count(src);
        c.resize(dst, n);
        auto* s = const_cast<void*>(src); // `at` is shared with the reader; nothing is written through it
        for (std::size_t i = 0; i < n; ++i)
            CopyValue(*c.element, c.at(s, i), c.at(dst, i), remap);
        return;
    }
    case ValueKind::Map: {
        // Drops the keys that src lacks; src and dst must be different maps.
        c.clear(dst);
        struct Ctx {
            const FieldCodec* c;
            void* dst;
            const RemapTable* remap;
        } ctx{&c, dst, remap};
        c.forEach(src, &ctx, [](void* p, const std::string& key, const void* value) {
            auto& x = *static_cast<Ctx*>(p);
            CopyValue(*x.c->element, value, x.c->insert(x.dst, key), x.remap);
        });
        return;
    }
    // Also reached without a remap table when the record type is not copy-assignable, since its
    // codec then has no assign.
    case ValueKind::Record:
        CopyFields(c.type(), src, dst, remap);
        return;
    default:
        c.assign(dst, src);
        return;
    }
}

} // namespace

void CopyFields(const TypeInfo& type, const void* src, void* dst, const RemapTable* remap) {
    const auto* s = static_cast<const char*>(src);
    auto* d = static_cast<char*>(dst);
    for (const FieldInfo& f : type.AllFields())
        CopyValue(*f.codec, s + f.offset, d + f.offset, remap);
}

} // namespace platform
