#pragma once
// Multicast callbacks of the feature framework.
//
// Event<Args...>: subscribers run synchronously in subscription order; raising without subscribers
// does nothing; an event raised inside a handler runs all of its subscribers before the outer raise
// goes on; a subscription made during a raise does not disturb it (it is called from the next raise).
// Query<R(Args...)>: the same, and the caller gets the last subscriber's answer, or none.
//
// Components subscribe once, at creation, and never unsubscribe: a subscription bound to a
// component is skipped once that component is gone, so a destroyed subscriber is never called.
//
// Subscribing works on a const event and raising does not: a const record is the subscribe-only
// view every feature gets (`CockpitSystem::Events().SetWeapon.Subscribe(this, &X::SetWeapon)`),
// and raising needs the raise side (`CockpitSystem::Raise().SetWeapon(panel)`).
#include "core/event_member_call.h"
#include "core/trace_format.h"
#include "platform/scene/handle.h"

#include <cstring>
#include <forward_list>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace game {

namespace detail {
// The subscribers of one event or query, in subscription order, each an entry of 32 bytes: the
// callee, how to call it and its owner's handle. A component's member handler is called at the
// function's own address with the component as `this` (event_member_call.h), the same single
// indirect call a std::function makes; a virtual handler, or one of a base class that sits inside
// the component at an offset, goes through a stub made for its class instead. Subscribing a
// non-virtual member handler allocates nothing; stubs' member pointers and plain callables live in
// singly linked lists, which never move them. (A deque per signature cost every file that includes
// the events records over a second of compile time, instantiating each one's destructor.) The record
// that holds the event stays small (the list, two pointers and a count), since a frame reads many
// records.
//
// Liveness: handles only die through a release, which the handle table counts. Owners are resolved
// again only when that count has moved since the last check, and a dead owner is marked in its entry
// (it never comes back); so in a frame where nothing was destroyed a raise costs a compare and a
// call per subscriber, with no walk into the handle table. Arguments go to the handlers by
// reference: each handler's own parameters are the only copies.
template <class R, class... Args> class Subscribers {
public:
    Subscribers() = default;
    // Entries of stubs and plain callables point into their list's own nodes, so a copy could only
    // call the original's: records are never copied.
    Subscribers(const Subscribers&) = delete;
    Subscribers& operator=(const Subscribers&) = delete;

    template <class C> void Add(C* owner, R (C::*handler)(Args...)) {
        using Method = R (C::*)(Args...);
        Entry e;
        e.owner = owner->handle();
        if (void* address = DirectMemberAddress(handler)) {
            e.kind = Kind::Member;
            e.target = static_cast<void*>(owner);
            e.fn = reinterpret_cast<void (*)()>(reinterpret_cast<Direct>(address));
        } else {
            static_assert(sizeof(Method) <= kMethodBytes);
            Bound& b = _bound.emplace_front();
            b.object = static_cast<void*>(owner);
            std::memcpy(b.method, &handler, sizeof handler);
            Stub stub = &CallBound<C>;
            e.kind = Kind::Stub;
            e.target = &b;
            e.fn = reinterpret_cast<void (*)()>(stub);
        }
        _entries.push_back(e);
    }
    void Add(std::function<R(Args...)> fn) {
        _plain.push_front(std::move(fn));
        Entry e;
        e.kind = Kind::Plain;
        e.target = &_plain.front(); // called as the std::function it is
        _entries.push_back(e);
    }

    // Calls every live subscriber that was there when the call began; `answer` (non-void R) gets
    // each result in turn.
    template <class Answer> void CallAll(Answer&& answer, const Args&... args) const {
        const std::size_t n = _entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            // A handler that subscribes may move the list, and one that destroys a component at once
            // releases its handle: the entry is looked up afresh and the release count read again
            // for each subscriber (two loads from the first-level cache). Call reads what it needs
            // from the entry before it calls.
            if (_checkedAt != platform::handles::g_table.releases) [[unlikely]]
                MarkGone();
            const Entry& e = _entries[i];
            if (e.kind == Kind::Member) {
                if constexpr (std::is_void_v<R>)
                    CallMember(e, args...);
                else
                    answer(CallMember(e, args...));
            } else if (e.kind != Kind::Gone) {
                if constexpr (std::is_void_v<R>)
                    CallOther(e, args...);
                else
                    answer(CallOther(e, args...));
            }
        }
    }

    bool empty() const { return _entries.empty(); }
    std::size_t size() const { return _entries.size(); }

private:
    using Plain = std::function<R(Args...)>;
    using Direct = R (*)(void* self, Args... args);             // a member function at its address
    using Stub = R (*)(void* bound, const Args&... args);       // calls through a Bound's member pointer
    static constexpr std::size_t kMethodBytes = 2 * sizeof(void*); // a member pointer on common ABIs
    // Gone: the owner was destroyed. Read first in every entry, so a live member handler costs one
    // compare before its call.
    enum class Kind : uint8_t { Member, Stub, Plain, Gone };
    struct Bound {
        void* object = nullptr;
        alignas(void*) unsigned char method[kMethodBytes] = {};
    };
    struct Entry {
        void* target = nullptr; // the component, a Bound or a Plain
        void (*fn)() = nullptr; // a Direct or a Stub, as `kind` says
        platform::Handle owner; // null for a plain callable, which lives as long as its list
        Kind kind = Kind::Plain;
    };
    static_assert(sizeof(Entry) <= 4 * sizeof(void*));

    // The portable call through a stored member pointer (virtual handlers, a base at an offset).
    template <class C> IRONSTRIDE_BOUND_MEMBER_CALL static R CallBound(void* bound, const Args&... args) {
        using Method = R (C::*)(Args...);
        const Bound& b = *static_cast<const Bound*>(bound);
        Method m;
        std::memcpy(&m, b.method, sizeof m);
        return (static_cast<C*>(b.object)->*m)(args...);
    }
    IRONSTRIDE_DIRECT_MEMBER_CALL static R CallMember(const Entry& e, const Args&... args) {
        return reinterpret_cast<Direct>(e.fn)(e.target, args...);
    }
    static R CallOther(const Entry& e, const Args&... args) {
        if (e.kind == Kind::Stub) return reinterpret_cast<Stub>(e.fn)(e.target, args...);
        return (*static_cast<const Plain*>(e.target))(args...);
    }

    // Resolves every owner not yet known dead. An owner is alive when it subscribes, so entries
    // added since the last check need nothing until the next release.
    void MarkGone() const {
        for (Entry& e : _entries)
            if (e.owner.index && e.kind != Kind::Gone && !platform::handles::Resolve(e.owner))
                e.kind = Kind::Gone;
        _checkedAt = platform::handles::g_table.releases;
    }

    mutable std::vector<Entry> _entries;
    std::forward_list<Bound> _bound;
    std::forward_list<Plain> _plain;
    mutable uint64_t _checkedAt = 0; // the table's release count when every owner was last resolved
};
} // namespace detail

template <class... Args> class Event {
public:
    // `name` reads "Record.Event" in the trace; an event without a name (nullptr) is not traced.
    explicit Event(const char* name = "") : _name(name) {}

    void Subscribe(std::function<void(Args...)> fn) const { _subs.Add(std::move(fn)); }
    template <class C> void Subscribe(C* owner, void (C::*handler)(Args...)) const {
        _subs.Add(owner, handler);
    }

    void Raise(Args... args) { Send(args...); }
    void operator()(Args... args) { Send(args...); }

    bool HasSubscribers() const { return !_subs.empty(); }
    std::size_t subscriberCount() const { return _subs.size(); }
    const char* name() const { return _name; }

private:
    void Send(const Args&... args) const {
        if (_name && platform::trace::Enabled()) WriteTrace(_name, args...);
        _subs.CallAll(0, args...);
    }

    const char* _name;
    mutable detail::Subscribers<void, Args...> _subs; // the subscribe side's state
};

template <class Signature> class Query;

template <class R, class... Args> class Query<R(Args...)> {
public:
    explicit Query(const char* name = "") : _name(name) {}

    void Subscribe(std::function<R(Args...)> fn) const { _subs.Add(std::move(fn)); }
    template <class C> void Subscribe(C* owner, R (C::*handler)(Args...)) const { _subs.Add(owner, handler); }

    // Every live subscriber runs; the answer is the last one's. No subscriber: no answer.
    std::optional<R> Raise(Args... args) { return Send(args...); }
    std::optional<R> operator()(Args... args) { return Send(args...); }

    bool HasSubscribers() const { return !_subs.empty(); }
    const char* name() const { return _name; }

private:
    std::optional<R> Send(const Args&... args) const {
        if (platform::trace::Enabled()) WriteTrace(_name, args...);
        std::optional<R> answer;
        _subs.CallAll([&answer](R&& r) { answer = std::move(r); }, args...);
        return answer;
    }

    const char* _name;
    mutable detail::Subscribers<R, Args...> _subs;
};

} // namespace game
