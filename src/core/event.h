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
#include "core/trace_format.h"
#include "platform/scene/handle.h"

#include <deque>
#include <functional>
#include <optional>

namespace game {

namespace detail {
template <class Fn> struct Subscription {
    platform::Handle owner; // null: not bound to a component
    Fn fn;
    bool Alive() const { return !owner || platform::handles::Resolve(owner) != nullptr; }
};
} // namespace detail

template <class... Args> class Event {
public:
    // `name` reads "Record.Event" in the trace.
    explicit Event(const char* name = "") : _name(name) {}

    void Subscribe(std::function<void(Args...)> fn) { _subs.push_back({{}, std::move(fn)}); }
    template <class C> void Subscribe(C* owner, void (C::*handler)(Args...)) {
        _subs.push_back({owner->handle(), [owner, handler](Args... a) { (owner->*handler)(a...); }});
    }

    void Raise(Args... args) const {
        if (platform::trace::Enabled()) WriteTrace(_name, args...);
        // std::deque keeps elements in place when subscriptions are appended during the loop.
        std::size_t n = _subs.size();
        for (std::size_t i = 0; i < n; ++i)
            if (_subs[i].Alive()) _subs[i].fn(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    bool HasSubscribers() const { return !_subs.empty(); }
    std::size_t subscriberCount() const { return _subs.size(); }
    const char* name() const { return _name; }

private:
    const char* _name;
    std::deque<detail::Subscription<std::function<void(Args...)>>> _subs;
};

template <class Signature> class Query;

template <class R, class... Args> class Query<R(Args...)> {
public:
    explicit Query(const char* name = "") : _name(name) {}

    void Subscribe(std::function<R(Args...)> fn) { _subs.push_back({{}, std::move(fn)}); }
    template <class C> void Subscribe(C* owner, R (C::*handler)(Args...)) {
        _subs.push_back({owner->handle(), [owner, handler](Args... a) { return (owner->*handler)(a...); }});
    }

    // Every live subscriber runs; the answer is the last one's. No subscriber: no answer.
    std::optional<R> Raise(Args... args) const {
        if (platform::trace::Enabled()) WriteTrace(_name, args...);
        std::optional<R> answer;
        std::size_t n = _subs.size();
        for (std::size_t i = 0; i < n; ++i)
            if (_subs[i].Alive()) answer = _subs[i].fn(args...);
        return answer;
    }
    std::optional<R> operator()(Args... args) const { return Raise(args...); }

    bool HasSubscribers() const { return !_subs.empty(); }
    const char* name() const { return _name; }

private:
    const char* _name;
    std::deque<detail::Subscription<std::function<R(Args...)>>> _subs;
};

} // namespace game
