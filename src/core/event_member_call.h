#pragma once
// The address of the function a member-function pointer names, when calling it needs nothing but
// that address and the object: neither virtual nor moving `this` to a base class inside the object.
//
// Under the Itanium C++ ABI (GCC and Clang on x86-64 and AArch64) a member function is called as a
// free function whose first parameter is `this`, and a member pointer is two words, {ptr, adj}:
// - x86-64: a virtual function has ptr = 1 + its vtable offset (functions are at least 2-aligned, so
//   a real address is even); adj is the adjustment of `this`.
// - AArch64: the virtual flag is adj's low bit and the adjustment is adj / 2.
// On both, adj == 0 with an even ptr is exactly "non-virtual, `this` unadjusted", and ptr is then
// the function's address. An event list calls that address directly: one indirect call per handler,
// as a std::function costs, instead of a stub that calls through the member pointer (two).
//
// Elsewhere, or for any other member pointer, it answers nullptr and the caller keeps the portable
// call through the member pointer.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace game::detail {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
inline constexpr bool kDirectMemberCalls = true;
#else
inline constexpr bool kDirectMemberCalls = false;
#endif

// Clang's -fsanitize=function checks the static type of an indirect call against the callee's; a
// member function called by its address is the one call it cannot match, so the call site opts out.
#if defined(__clang__)
#define IRONSTRIDE_DIRECT_MEMBER_CALL __attribute__((no_sanitize("function")))
#else
#define IRONSTRIDE_DIRECT_MEMBER_CALL
#endif

// GCC's -fsanitize=alignment,vptr check a call through a member pointer of class C against the
// `this` already moved to the base that declares the function, so a handler of a base at an offset
// inside C (well-defined C++) reads as a call on a misaligned or foreign C. Clang checks the object.
#if defined(__GNUC__) && !defined(__clang__)
#define IRONSTRIDE_BOUND_MEMBER_CALL __attribute__((no_sanitize("alignment", "vptr")))
#else
#define IRONSTRIDE_BOUND_MEMBER_CALL
#endif

template <class Method> void* DirectMemberAddress(Method method) {
    if constexpr (!kDirectMemberCalls) {
        return nullptr;
    } else {
        struct Itanium {
            std::uintptr_t ptr;
            std::ptrdiff_t adj;
        };
        static_assert(sizeof(Method) == sizeof(Itanium));
        Itanium rep;
        std::memcpy(&rep, &method, sizeof rep);
        if (rep.adj != 0 || (rep.ptr & 1) != 0 || rep.ptr == 0) return nullptr;
        return reinterpret_cast<void*>(rep.ptr);
    }
}

} // namespace game::detail
