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
#include "core/trace_format.h"
#include "platform/scene/handle.h"

#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace game {

namespace detail {
// The subscribers of one event or query, in subscription order. A component's member handler is
// stored as plain data: its owner's handle, the object, the member pointer and a call stub made for
// its class, so a raise costs a liveness check and a call through the stub per subscriber, and
// subscribing allocates nothing per handler. Plain callables live in a deque, which never moves them.
template <class R, class... Args> class Subscribers {
public:
    template <class C> void Add(C* owner, R (C::*handler)(Args...)) {
        using Method = R (C::*)(Args...);
        static_assert(sizeof(Method) <= kMethodBytes);
        Entry e;
        e.owner = owner->handle();
        e.target = static_cast<void*>(owner);
        e.call = [](void* target, const unsigned char* method, Args... args) -> R {
            Method m;
            std::memcpy(&m, method, sizeof m);
            return (static_cast<C*>(target)->*m)(args...);
        };
        std::memcpy(e.method, &handler, sizeof handler);
        _entries.push_back(e);
    }
    void Add(std::function<R(Args...)> fn) {
        _plain.push_back(std::move(fn));
        Entry e;
        e.target = &_plain.back(); // no stub: called as the std::function it is
        _entries.push_back(e);
    }

    // Calls every live subscriber that was there when the call began; `answer` (non-void R) gets
    // each result in turn.
    template <class Answer> void CallAll(Answer&& answer, Args... args) const {
        const std::size_t n = _entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            // A handler that subscribes may move the list: the stub reads what it needs from the
            // entry before it calls, and the entry is looked up afresh for each subscriber.
            const Entry& e = _entries[i];
            if (e.owner && !platform::handles::Resolve(e.owner)) continue;
            if constexpr (std::is_void_v<R>) {
                if (e.call)
                    e.call(e.target, e.method, args...);
                else
                    (*static_cast<const std::function<R(Args...)>*>(e.target))(args...);
            } else {
                answer(e.call ? e.call(e.target, e.method, args...)
                              : (*static_cast<const std::function<R(Args...)>*>(e.target))(args...));
            }
        }
    }

    bool empty() const { return _entries.empty(); }
    std::size_t size() const { return _entries.size(); }

private:
    static constexpr std::size_t kMethodBytes = 2 * sizeof(void*); // a member pointer on common ABIs
    struct Entry {
        platform::Handle owner; // null: not bound to a component
        void* target = nullptr;
        R (*call)(void* target, const unsigned char* method, Args... args) = nullptr; // null: plain
        alignas(void*) unsigned char method[kMethodBytes] = {};
    };
    std::vector<Entry> _entries;
    std::deque<std::function<R(Args...)>> _plain;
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

    void Raise(Args... args) {
        if (_name && platform::trace::Enabled()) WriteTrace(_name, args...);
        _subs.CallAll(0, args...);
    }
    void operator()(Args... args) { Raise(args...); }

    bool HasSubscribers() const { return !_subs.empty(); }
    std::size_t subscriberCount() const { return _subs.size(); }
    const char* name() const { return _name; }

private:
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
    std::optional<R> Raise(Args... args) {
        if (platform::trace::Enabled()) WriteTrace(_name, args...);
        std::optional<R> answer;
        _subs.CallAll([&answer](R&& r) { answer = std::move(r); }, args...);
        return answer;
    }
    std::optional<R> operator()(Args... args) { return Raise(args...); }

    bool HasSubscribers() const { return !_subs.empty(); }
    const char* name() const { return _name; }

private:
    const char* _name;
    mutable detail::Subscribers<R, Args...> _subs;
};

} // namespace game
